#pragma once
// Opens a web page in the desktop's browser or a mail link in its mail program, through
// the desktop's URL handler (xdg-open). Only http, https, mailto and local .html page
// addresses are passed on; the address goes to the handler as one argument, never through
// a shell. Any thread may call it; a launcher given in the constructor replaces the spawn
// (tests record with it).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Result.hpp"

namespace engine::platform {

class OpenUrl {
  public:
    // Starts argv[0] (looked up on PATH) with the rest as its arguments, and does not wait.
    using Launcher = std::function<data::Result<void>(const std::vector<std::string>& argv)>;

    OpenUrl();
    explicit OpenUrl(Launcher launcher) : launcher_(std::move(launcher)) {}

    // Fails without launching anything when the address is not allowed.
    data::Result<void> open(std::string_view url) const;

    // http:// or https:// with a host, mailto: with a recipient, or file:// of an absolute
    // path to an .html page (the pages shipped with the game); no control characters.
    static bool is_allowed(std::string_view url);

    // The real launcher: posix_spawnp with standard output and input on /dev/null; the
    // child is reaped in the background. The default OpenUrl uses it, and fails at once when
    // no desktop session (X11 or Wayland) is there to open anything in.
    static data::Result<void> spawn_detached(const std::vector<std::string>& argv);

    static bool has_desktop_session();

  private:
    Launcher launcher_;
};

}  // namespace engine::platform
