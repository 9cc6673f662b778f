#pragma once
// AtomicFile: whole-file reads and crash-safe whole-file replacement. Anyone may call it;
// calls on different paths may run on different threads.
//
// replace() writes a temporary file beside the target, flushes and fsyncs it, renames it over
// the target and fsyncs the directory, so after a crash or kill at any moment the target holds
// either its old or its new content, never a mix. A temporary file left by a killed writer
// keeps the name ".<target>.tmp-<pid>-<n>" and is never read.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/data/Result.hpp"

namespace engine::data {

class AtomicFile {
  public:
    // The new file gets `mode` exactly (the umask does not widen or narrow it). User data lives
    // in a private directory, so the default keeps it to the owner.
    static Result<void> replace(const std::filesystem::path& path, std::string_view bytes,
                                mode_t mode = 0600);

    // The whole file; a missing file fails with ErrorKind::NotFound.
    static Result<std::string> read_file(const std::filesystem::path& path);

    // Removes a file; a missing file is no failure.
    static Result<void> remove(const std::filesystem::path& path);

    // Removes the temporary files that killed writers left in `dir` (and below it when
    // `recursive`): every ".<target>.tmp-<pid>-<n>" but those of another process still running.
    // Only while this process writes nothing there. Returns how many went.
    static int remove_stale_temporaries(const std::filesystem::path& dir, bool recursive);
    // Whether a file name is one replace() gives its temporary files.
    static bool is_temporary_name(const std::string& name);
};

}  // namespace engine::data
