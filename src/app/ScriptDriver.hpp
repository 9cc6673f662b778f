#pragma once
// The automation driver: runs a scenario script against the live engine, one command a line,
// with the virtual clock at 60 frames a second. Used by `wisp --headless --script FILE`, the
// headless demo and the scene tests. Scripts address widgets by node name or by a path of
// names; the first controller on the node that is Automatable does the work.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/Result.hpp"
#include "engine/core/Engine.hpp"

namespace engine::core {
class Automatable;
}

namespace app {

struct ScriptCommand {
    int line = 0;
    std::string verb;               // "wait", "tap", "expect", ...
    std::vector<std::string> args;  // words after the verb
    std::string rest;               // the text after the verb's fixed arguments (type, expect text)
};

struct ScriptHooks {
    std::function<void(bool online)> set_online;
    std::function<void(const std::string& key, const std::string& value)> push;
    // Runs one frame (the app's frame step: HTTP settles, then engine.run_frame()).
    std::function<void()> frame;
};

class ScriptDriver {
public:
    enum Status { Passed = 0, Failed = 1, Malformed = 2 };

    ScriptDriver(engine::core::Engine& engine, ScriptHooks hooks);

    // Parses the whole script first; a malformed line stops before anything runs.
    static engine::data::Result<std::vector<ScriptCommand>> Parse(const std::string& text);
    Status RunFile(const std::string& path);
    Status Run(const std::string& text);

    // The first-failure message ("FAIL line N: ...") or the parse error.
    const std::string& message() const { return message_; }

    // Finds the topmost active node named `name_or_path` (or any node, with include_inactive).
    engine::core::Node* Find(const std::string& name_or_path, bool include_inactive = false);
    // The scene tree as JSON.
    std::string Dump();

private:
    bool Execute(const ScriptCommand& c);  // false: an expectation failed
    bool Fail(const ScriptCommand& c, const std::string& why);
    void Frames(int n);
    engine::core::Automatable* Widget(engine::core::Node* node);

    engine::core::Engine& engine_;
    ScriptHooks hooks_;
    std::string message_;
    engine::render::Vec2 pointer_;
};

}  // namespace app
