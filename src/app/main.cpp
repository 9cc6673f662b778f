// The `wisp` program: the game in a window, or headless with a scenario script.

#include <cstdio>

#include "app/Options.hpp"
#include "app/WispApp.hpp"

#ifndef WISP_VERSION
#define WISP_VERSION "0.1.0"
#endif

int main(int argc, char** argv) {
    auto options = app::ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "wisp: %s\n%s", options.error().c_str(), app::kUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(app::kUsage, stdout);
        return 0;
    }
    if (options->version) {
        std::printf("wisp %s\n", WISP_VERSION);
        return 0;
    }
    app::WispApp wisp(*options);
    return wisp.Run();
}
