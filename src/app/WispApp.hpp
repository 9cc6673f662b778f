#pragma once
// The composition root of the `wisp` program: it makes the platform services, the display and
// the engine, starts the built-in service when no base URL is given, and runs the frame loop
// (a real window, or headless with a script). Nothing else creates platform objects.

#include <memory>
#include <string>

#include "engine/data/Result.hpp"
#include "app/Options.hpp"

namespace app {

class WispApp {
public:
    explicit WispApp(Options options);
    ~WispApp();

    // Runs until the window closes or the script ends; the process exit status.
    int Run();

private:
    struct Parts;
    engine::data::Result<void> Start();
    void Frame(double seconds);
    int RunWindow();
    int RunScript();

    Options options_;
    std::unique_ptr<Parts> parts_;
    bool noDisplay_ = false;  // the window had nowhere to show: the exit status says so
};

}  // namespace app
