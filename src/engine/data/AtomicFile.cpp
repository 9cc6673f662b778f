/*
 * Replaces, reads and deletes whole files through POSIX calls and turns errno into Result errors.
 * A replacement runs through fixed steps, each of which first asks the process-wide fault hook
 * whether to fail. Reading starts by sweeping away temporaries beside the target, and since the
 * sweep counts this process's own as abandoned, it must not overlap a replacement of the same path
 * here. The temporary's name links writer and sweepers, which parse the pid out of it and probe
 * that process.
 */
#include "engine/data/AtomicFile.hpp"

#include <signal.h>

#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace engine::data {

namespace {

std::string describe(const char* what, const std::filesystem::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// Closes the descriptor on every path out of a function.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // For the one place where the result of close matters, since the destructor discards it. fd_
    // becomes -1 even when close fails, so the destructor cannot close a number that another
    // thread was given meanwhile.
    int release_and_close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

// One write may take fewer bytes than asked: with 10 left and a return of 4, the next call starts
// 4 further on with 6 left. An interrupted call is repeated; other failures leave errno for the
// caller.
bool write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::atomic<unsigned> g_counter{0};
std::atomic<AtomicFile::FaultHook> g_fault{nullptr};

// The errno a test injects into this step, or 0.
int injected(AtomicFile::Step step, const std::filesystem::path& path) {
    const AtomicFile::FaultHook hook = g_fault.load(std::memory_order_relaxed);
    return hook ? hook(step, path) : 0;
}

// Carries out one step, or fails it with the injected errno.
template <class Call>
bool step(AtomicFile::Step which, const std::filesystem::path& path, Call call) {
    // An injected failure skips the call altogether and sets errno, so the caller's error path
    // runs as it would after a failing system call.
    if (const int error = injected(which, path)) {
        errno = error;
        return false;
    }
    return call();
}

}  // namespace

Result<void> AtomicFile::replace(const std::filesystem::path& path, std::string_view bytes,
                                 mode_t mode) {
    // A path such as "saves/" ends in an empty file name and is refused before anything is
    // created.
    if (path.filename().empty()) return Error::failed("no file name in " + path.string());
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    // Target saves/a.json in process 42 with the counter at 0 gives saves/.a.json.tmp-42-0. The
    // counter separates threads, the pid separates processes, and the shared directory is needed
    // because rename cannot cross file systems.
    const std::filesystem::path temp =
        dir / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
               std::to_string(g_counter.fetch_add(1)));

    using S = AtomicFile::Step;
    const int create_fault = injected(S::Create, path);
    // O_EXCL makes an existing name an error instead of opening that file. A failure here returns
    // without unlink, as this call has created nothing.
    Fd fd(create_fault ? -1
                       : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                mode));
    if (fd.get() < 0)
        return Error::failed(describe("cannot create", temp, create_fault ? create_fault : errno));
    auto fail = [&](const char* what) {
        // Saved first because unlink may overwrite errno.
        const int error = errno;
        ::unlink(temp.c_str());
        return Error::failed(describe(what, path, error));
    };
    // open applies the umask to mode, so the exact bits are set again on the descriptor.
    if (::fchmod(fd.get(), mode) != 0) return fail("cannot set the mode of");
    if (const int error = injected(S::Write, path)) {
        (void)write_all(fd.get(), bytes.substr(0, bytes.size() / 2));
        errno = error;
        return fail("cannot write");
    }
    if (!write_all(fd.get(), bytes)) return fail("cannot write");
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on incomplete content.
    if (!step(S::Flush, path, [&] { return ::fsync(fd.get()) == 0; })) return fail("cannot flush");
    // Some file systems report a failed write only at close, so the result is checked while the
    // old target is still in place.
    if (!step(S::Close, path, [&] { return fd.release_and_close() == 0; }))
        return fail("cannot close");
    if (!step(S::Rename, path, [&] { return ::rename(temp.c_str(), path.c_str()) == 0; }))
        return fail("cannot replace");

    // The rename itself becomes durable only once the directory entry is on disk.
    Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir_fd.get() < 0) return Error::failed(describe("cannot open directory", dir, errno));
    // EINVAL counts as success because some file systems do not support fsync on a directory. An
    // error from here on leaves only durability in doubt: the target already has the new content.
    if (!step(S::FlushDirectory, path, [&] { return ::fsync(dir_fd.get()) == 0 || errno == EINVAL; }))
        return Error::failed(describe("cannot flush directory", dir, errno));
    return {};
}

Result<std::string> AtomicFile::read_file(const std::filesystem::path& path) {
    // A writer killed in an earlier run may have left its temporary file; reading is the first
    // thing a run does with a file, so that is when it goes.
    (void)remove_stale_temporaries_of(path);
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) return Error::not_found(describe("no such file", path, error));
        return Error::failed(describe("cannot open", path, error));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode))
        return Error::failed(path.string() + " is a directory");
    // The bytes the file holds now are read straight into the result; room beyond them lets a
    // parser that reads ahead (simdjson) take them in place. A file that grew meanwhile is
    // read to its end all the same.
    const std::size_t expected = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    std::string out;
    out.reserve(expected + 64);
    out.resize(expected);
    std::size_t have = 0;
    while (have < expected) {
        ssize_t n = ::read(fd.get(), out.data() + have, expected - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error::failed(describe("cannot read", path, errno));
        }
        // An early end means the file shrank after fstat; the resize below cuts off the part that
        // was never filled.
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    out.resize(have);
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error::failed(describe("cannot read", path, errno));
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

Result<void> AtomicFile::remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return Error::failed(describe("cannot remove", path, errno));
    return {};
}

bool AtomicFile::is_temporary_name(const std::string& name) {
    // "." target ".tmp-" pid "-" counter
    const auto at = name.rfind(".tmp-");
    // The test at < 2 rejects an empty target name. For ".a.tmp-12-3", at is 2 and the tail is
    // "12-3", whose parts "12" and "3" must both be plain digits.
    if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2) return false;
    const std::string tail = name.substr(at + 5);
    const auto dash = tail.find('-');
    auto digits = [](const std::string& t) {
        return !t.empty() && t.size() <= 20 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

int AtomicFile::remove_stale_temporaries(const std::filesystem::path& dir, bool recursive) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    auto consider = [&](const fs::directory_entry& entry) {
        std::error_code e;
        if (!entry.is_regular_file(e)) return;
        const std::string name = entry.path().filename().string();
        if (!is_temporary_name(name)) return;
        const std::string tail = name.substr(name.rfind(".tmp-") + 5);
        // strtol stops at the dash, so "12-3" yields 12. Signal 0 below sends nothing and just
        // tests whether the process exists; EPERM means it does, under another user.
        const long pid = std::strtol(tail.c_str(), nullptr, 10);
        // Another process that still runs may be writing it.
        if (pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) return;
        if (fs::remove(entry.path(), e)) ++removed;
    };
    if (recursive) {
        for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            consider(*it);
    } else {
        for (const auto& entry : fs::directory_iterator(dir, ec)) consider(entry);
    }
    return removed;
}

int AtomicFile::remove_stale_temporaries_of(const std::filesystem::path& path) {
    const std::string prefix = "." + path.filename().string() + ".tmp-";
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == std::string::npos || dash == 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(rest.c_str(), &end, 10);
        // The number must end exactly at the dash, so "12x-3" is left alone. Zero and negative
        // values are skipped because kill takes them as process groups.
        if (end != rest.c_str() + dash || pid <= 0) continue;
        // For another process only ESRCH proves that the writer is gone; after EPERM its file
        // stays.
        const bool gone = pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (gone && ::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

void AtomicFile::set_fault(FaultHook hook) { g_fault.store(hook); }

}  // namespace engine::data
