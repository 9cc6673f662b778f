#pragma once
// The command line of the `wisp` program.

#include <optional>
#include <string>

#include "engine/data/Result.hpp"

namespace app {

struct Options {
    bool headless = false;
    bool offline = false;
    bool verbose = false;  // the diagnostic lines go to stderr; without it they stay quiet
    bool help = false;
    bool version = false;
    std::string script;
    std::string dataDir;
    std::string baseUrl;  // empty: start the embedded service
};

// Parses argv; fails with the reason when an argument is unknown or lacks its value.
engine::data::Result<Options> ParseOptions(int argc, const char* const* argv);

// A base URL must be https://host/.../api/ or http:// to a loopback host, ending in "/api/".
bool IsAcceptableBaseUrl(const std::string& url);

extern const char* const kUsage;

}  // namespace app
