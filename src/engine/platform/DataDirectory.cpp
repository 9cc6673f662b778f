/*
 * Resolves the one directory that holds the app's files and creates it on demand. A choice made
 * through set() or the command line sits in process-wide state behind a mutex; while there is
 * none, the path is worked out from the environment on each call. path() and ensure() share
 * create(), but path() logs a failure and still returns the path, while ensure() hands the error
 * to its caller.
 */
#include "engine/platform/DataDirectory.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/data/Console.hpp"

namespace engine::platform {

namespace {

struct State {
    std::mutex mutex;
    std::filesystem::path chosen;
    // Keeps path() from logging the same failure on every call; set() clears it, so a newly chosen
    // directory gets its own report.
    bool failure_logged = false;
};

State& state() {
    static State s;
    return s;
}

std::filesystem::path home_directory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::current_path();
}

engine::data::Result<void> create(const std::filesystem::path& dir) {
    std::error_code ec;
    // An existing directory returns here and keeps the mode it has; the chmod below is reached
    // only after a creation.
    if (std::filesystem::is_directory(dir, ec)) return {};
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return engine::data::Error::failed("cannot create " + dir.string() + ": " + ec.message());
    // Only the owner may look into the app's private files.
    ::chmod(dir.c_str(), 0700);
    return {};
}

}  // namespace

void DataDirectory::set(std::filesystem::path dir) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.chosen = std::move(dir);
    s.failure_logged = false;
}

// The first match wins. A last argument of "--data-dir" with no value after it is ignored.
void DataDirectory::set_from_args(int argc, const char* const* argv) {
    constexpr std::string_view flag = "--data-dir";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == flag && i + 1 < argc) {
            set(argv[i + 1]);
            return;
        }
        // For "--data-dir=/tmp/x" the flag is 10 characters, arg[10] is '=' and the path starts at
        // 11. An empty value selects the default again.
        if (arg.starts_with(flag) && arg.size() > flag.size() && arg[flag.size()] == '=') {
            set(std::string(arg.substr(flag.size() + 1)));
            return;
        }
    }
}

std::filesystem::path DataDirectory::default_path() {
    // XDG says relative values are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "wisp";
    return home_directory() / ".local" / "share" / "wisp";
}

std::filesystem::path DataDirectory::path() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::filesystem::path dir = s.chosen.empty() ? default_path() : s.chosen;
    // Checked on every use (one stat), so a directory removed while running comes back.
    if (auto made = create(dir); !made && !s.failure_logged) {
        s.failure_logged = true;
        engine::data::Console::error(made.error());
    }
    return dir;
}

std::filesystem::path DataDirectory::file(std::string_view name) {
    return path() / name;
}

engine::data::Result<void> DataDirectory::ensure() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return create(s.chosen.empty() ? default_path() : s.chosen);
}

}  // namespace engine::platform
