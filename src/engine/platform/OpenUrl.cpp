/*
 * Hands a link to the desktop's URL handler in two steps: is_allowed checks the text, then the
 * launcher starts the program. A refusal or a failure to start comes back to the caller of open,
 * while the way the handler fares afterwards does not. The default launcher asks
 * has_desktop_session before it goes on to spawn_detached, which leaves the waiting for the child
 * to a detached thread.
 */
#include "engine/platform/OpenUrl.hpp"

#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace engine::platform {

namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is defined only for unsigned char values and EOF, so a negative char has
               // to be cast first.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool OpenUrl::has_desktop_session() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no session.
    return (x11 && *x11) || (wayland && *wayland);
}

OpenUrl::OpenUrl()
    : launcher_([](const std::vector<std::string>& argv) -> data::Result<void> {
          // Without a desktop session the handler has nowhere to open anything.
          if (!has_desktop_session()) return data::Error::failed("no desktop session to open it in");
          return spawn_detached(argv);
      }) {}

bool OpenUrl::is_allowed(std::string_view url) {
    bool control =
        std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (control) return false;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (starts_with_nocase(url, scheme)) {
            std::string_view rest = url.substr(scheme.size());
            return !rest.empty() && rest.front() != '/';
        }
    }
    if (starts_with_nocase(url, "mailto:")) return url.size() > 7;
    // A page shipped with the game: an absolute path to an .html file, nothing else local.
    if (starts_with_nocase(url, "file:///")) {
        std::string_view path = url.substr(7);
        const bool html = path.size() > 5 && (path.ends_with(".html") || path.ends_with(".HTML"));
        return html && path.find("/../") == std::string_view::npos &&
               path.find_first_of("?#") == std::string_view::npos;
    }
    return false;
}

data::Result<void> OpenUrl::open(std::string_view url) const {
    if (!is_allowed(url)) {
        return data::Error::failed("refused to open an address that is not http, https, mailto or a local page");
    }
    return launcher_({"xdg-open", std::string(url)});
}

data::Result<void> OpenUrl::spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return data::Error::failed("nothing to start");
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which must stay unchanged until posix_spawnp
    // returns.
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The handler's chatter stays off the game's own output.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so strerror takes it from here and not from
    // errno.
    if (error != 0) {
        return data::Error::failed("cannot start " + argv[0] + ": " + std::strerror(error));
    }
    // The browser may outlive the request by far; a waiting thread keeps it from lingering
    // as a zombie without blocking the caller.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child ends, so only EINTR repeats it; the
        // exit status is discarded.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}

}  // namespace engine::platform
