/*
 * Turns the command line into an Options value, or into an error that names what was refused.
 * ParseOptions walks argv once from left to right and checks the base URL after the walk, through
 * IsAcceptableBaseUrl. Nothing here acts on the options: help and version come back as flags for
 * the caller.
 */
#include "app/Options.hpp"

#include <string_view>

#include "engine/platform/NetlinkConnectivity.hpp"

namespace app {

const char* const kUsage =
    "usage: wisp [--headless] [--script FILE] [--data-dir DIR] [--base-url URL] [--offline]\n"
    "            [--verbose] [--help] [--version]\n"
    "  --headless      no window: a virtual clock at 60 frames a second\n"
    "  --script FILE   run a scenario script (see scripts/demo.wisp) and exit with its status\n"
    "  --data-dir DIR  where the user's files live (default $XDG_DATA_HOME/wisp)\n"
    "  --base-url URL  the service, https://host/api/ (default: a built-in service on loopback)\n"
    "  --offline       start with the network reported as disconnected\n"
    "  --verbose       write the game's diagnostic lines to standard error\n";

engine::data::Result<Options> ParseOptions(int argc, const char* const* argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Takes the next word as the value and moves i past it, so the loop does not read it as an
        // option. The word is taken as it stands: `--script --offline` names a script "--offline".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--headless") o.headless = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--script") ok = value(o.script);
        else if (a == "--data-dir") ok = value(o.dataDir);
        else if (a == "--base-url") ok = value(o.baseUrl);
        else return engine::data::Error::failed("unknown argument " + std::string(a));
        if (!ok) return engine::data::Error::failed(std::string(a) + " needs a value");
    }
    if (!o.baseUrl.empty() && !IsAcceptableBaseUrl(o.baseUrl))
        return engine::data::Error::failed("the base URL must be https://…/api/ (or http:// to a loopback host): " +
                                           o.baseUrl);
    return o;
}

bool IsAcceptableBaseUrl(const std::string& url) {
    auto ends_with = [&](std::string_view s) {
        return url.size() >= s.size() && url.compare(url.size() - s.size(), s.size(), s) == 0;
    };
    if (!ends_with("/api/")) return false;
    // The cast keeps bytes above 127, negative where char is signed, from being refused along with
    // blanks and control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ') return false;
    const std::string host = engine::platform::NetlinkConnectivity::host_of_url(url);
    if (host.empty()) return false;
    if (url.rfind("https://", 0) == 0) return true;
    return url.rfind("http://", 0) == 0 && engine::platform::NetlinkConnectivity::is_loopback_host(host);
}

}  // namespace app
