# Runs COMMAND (a list) and checks its exit status is STATUS and, when given, that its
# standard error holds STDERR_HAS. Usage:
#   cmake -DCOMMAND="a;b" -DSTATUS=2 [-DSTDERR_HAS=text] [-DSTDOUT_EMPTY=1] [-DSCRIPT_TEXT=...] [-DSCRIPT_FILE=...] -P ExpectExit.cmake
if(DEFINED SCRIPT_FILE)
  # Scripts with bytes a source file should not hold are written here first.
  string(ASCII 11 VT)
  string(ASCII 12 FF)
  string(REPLACE "<VT>" "${VT}" text "${SCRIPT_TEXT}")
  string(REPLACE "<FF>" "${FF}" text "${text}")
  string(REPLACE "<NL>" "\n" text "${text}")
  file(WRITE "${SCRIPT_FILE}" "${text}")
endif()
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstdout: ${out}\nstderr: ${err}")
endif()
if(DEFINED STDERR_HAS AND NOT err MATCHES "${STDERR_HAS}")
  message(FATAL_ERROR "standard error lacks \"${STDERR_HAS}\":\n${err}")
endif()
if(STDOUT_EMPTY AND NOT out STREQUAL "")
  message(FATAL_ERROR "standard output was not empty:\n${out}")
endif()
