// The scenario-script parser and runner. The input is a script. Checks: parsing never crashes
// or throws, and a script that parses runs to its end, its first failed expectation or its
// quit against a bare headless engine without crashing or throwing. Each run gets a budget of
// frames, after which the engine is told to quit, so a long wait costs no time. Scripts that
// write out (dump, screenshot) are parsed but not run.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ScriptDriver.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/data/Console.hpp"

namespace {

constexpr int kFrameBudget = 600;

bool WritesOut(const std::vector<app::ScriptCommand>& commands) {
    for (const auto& c : commands)
        if (c.verb == "screenshot" || c.verb == "dump") return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::data::Console::set_enabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto commands = app::ScriptDriver::Parse(text);
    if (!commands || WritesOut(*commands)) return 0;

    engine::core::Engine engine;
    engine.scenes().add("First", [](engine::core::Node& root) { root.add_child("Panel"); });
    engine.scenes().add("Second", [](engine::core::Node&) {});
    engine.load_scene("First");
    engine.run_frame();
    int frames = 0;
    app::ScriptHooks hooks;
    hooks.frame = [&] {
        if (++frames > kFrameBudget) engine.quit();
        engine.run_frame();
    };
    app::ScriptDriver driver(engine, hooks);
    (void)driver.Run(text);
    return 0;
}
