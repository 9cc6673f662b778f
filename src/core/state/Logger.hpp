#pragma once
// Logger: the activity tracking log. It owns the run's application record and the open module
// record, the two files they are written to in the user's directory ("log.json" and
// "moduleLog.json"), and the current module code. Scene controllers call its static
// operations; the connectivity monitor calls EndApplication() when the app goes to the
// background or quits. Records are sent through the current scene's Internet (or queued when
// offline). Main thread only; files are written synchronously and replaced atomically.

#include <optional>
#include <string>

#include "core/state/Log.hpp"

class Logger {
public:
    static inline const std::string APPLICATION_LOG_FILE_NAME = "log.json";
    static inline const std::string MODULE_LOG_FILE_NAME = "moduleLog.json";

    static inline std::string code = "application";
    static inline std::optional<ActivityLog> applicationLog;
    static inline std::optional<ActivityLog> moduleLog;
    static inline float latitude = 0;
    static inline float longitude = 0;
    static inline bool shouldRecord = true;

    // The first map of a run: sends the files a previous run left, then opens the run's
    // application record. Later calls in the same run do nothing.
    static void StartApplication();

    static void StartMapModule();
    static void StartOracleModule();
    static void StartMeditationModule();
    static void StartPaintingModule();
    static void StartShrineModule();
    static void StartShrineMeditationModule();
    static void StartShrineHallModule();
    static void StartJournalModule();
    static void StartCredentialsModule();

    // Ends, sends and drops the open module record (nothing when none is open).
    static void EndModule();
    // Makes and sends a visit event with `eventCode`.
    static void RegisterEvent(const std::string& eventCode);

    // Stamps the open module record's end and writes it to moduleLog.json.
    static void EndActivity();
    // Stamps the application record's end, ends the activity, and writes log.json. The records
    // stay open in memory.
    static void EndApplication();
    // Sends log.json and then moduleLog.json when present, deleting each once it is sent or
    // queued. A file that is not a record is deleted without holding up the other one.
    static void GetSavedActivityAndSubmit();

    // Before a sign-out is sent: ends and sends the run's records as they stand, then goes on
    // recording from now in the same session, so a sign-out the service refuses loses
    // nothing of the rest of the run.
    static void SubmitBeforeSignOut();
    // The service confirmed the sign-out: closes the records (already sent) so that a later
    // sign-in in the same process starts a fresh application record.
    static void SignOut();

    static bool SaveApplicationLog();
    static bool SaveModuleLog();
    // Deletes moduleLog.json when it holds the same module record as `al` (same code, same
    // start to the tick), so a record saved at a background is not sent again later.
    static void DeleteFileIfExists(const ActivityLog& al);

    // Puts EndApplication() on the connectivity monitor's background and quit hook. Every
    // start operation does it too; calling it again changes nothing.
    static void InstallApplicationEndHook();

    // Back to the values of a fresh process (tests simulate a restart with it).
    static void Reset();

private:
    static ActivityLog NewActivityLog();
    static void StartModule(const char* moduleCode);
    static bool SaveRecord(const std::string& fileName, const ActivityLog& log);
    static bool Send(const Log& log);
    static void FillDevice(Log& log);
};
