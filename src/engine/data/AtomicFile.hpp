#pragma once
// AtomicFile: whole-file reads and crash-safe whole-file replacement. Anyone may call it;
// calls on different paths may run on different threads.
//
// replace() writes a temporary file beside the target, flushes and fsyncs it, renames it over
// the target and fsyncs the directory, so after a crash or kill at any moment the target holds
// either its old or its new content, never a mix. A temporary file left by a killed writer
// keeps the name ".<target>.tmp-<pid>-<n>" and is never read; read_file() deletes those of
// writers that are gone (remove_stale_temporaries()).
//
// Tests make a step of replace() fail as a full or broken disk would with set_fault(); the
// hook is process-wide and is meant to be set while no other thread writes files.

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

    // The whole file; a missing file fails with ErrorKind::NotFound. Clears the temporaries
    // that killed writers left beside it first.
    static Result<std::string> read_file(const std::filesystem::path& path);

    // Removes a file; a missing file is no failure.
    static Result<void> remove(const std::filesystem::path& path);

    // Removes the temporary files that killed writers left in `dir` (and below it when
    // `recursive`): every ".<target>.tmp-<pid>-<n>" but those of another process still running.
    // Only while this process writes nothing there. Returns how many went.
    static int remove_stale_temporaries(const std::filesystem::path& dir, bool recursive);
    // Whether a file name is one replace() gives its temporary files.
    static bool is_temporary_name(const std::string& name);
    // Deletes the temporary files that replace() left beside `path` when its process was killed:
    // those of this process (none is in flight while the caller reads or replaces `path`) and
    // those of processes that no longer run. Returns how many went.
    static int remove_stale_temporaries_of(const std::filesystem::path& path);

    // The steps of replace(), in order.
    enum class Step { Create, Write, Flush, Close, Rename, FlushDirectory };
    // Called before each step with the target path; a non-zero errno makes the step fail with
    // it (a failing Write writes half the bytes first, as a disk that fills up does). Null,
    // the default, injects nothing.
    using FaultHook = int (*)(Step step, const std::filesystem::path& target);
    static void set_fault(FaultHook hook);
};

}  // namespace engine::data
