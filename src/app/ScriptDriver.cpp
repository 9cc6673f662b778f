/*
 * Drives the app from a text script. Parse checks the whole text and turns it into commands before
 * Run executes the first one, so a malformed line means that nothing has run. Execute turns a
 * command into queued input, a call on a widget found by its node name, a hook or an engine call,
 * and mostly lets a frame pass before the next line. The pointer position and the last message
 * stay in the driver between commands.
 */
#include "app/ScriptDriver.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Automation.hpp"
#include "engine/data/Json.hpp"
#include "engine/render/Display.hpp"

namespace app {

using engine::core::Automatable;
using engine::core::Node;
using engine::render::InputEvent;
using engine::render::InputKind;

namespace {

// The step used when no frame hook is set; `wait` and `drag` convert seconds at the same 60 frames
// a second.
constexpr double kFrame = 1.0 / 60.0;

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The text after the first `n` words of `line`, leading blanks dropped.
std::string After(const std::string& line, int n) {
    std::size_t pos = 0;
    // Each turn skips blanks and then one word, leaving pos on the blank behind it. For `type
    // Field  hi there` and n = 2 it stops after "Field", and the result is "hi there".
    for (int i = 0; i < n; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return "";
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return "";
    std::string rest = line.substr(pos);
    // Trailing blanks go too, with the carriage return that getline leaves on a line from a file
    // with Windows line ends.
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.pop_back();
    return rest;
}

// A number the driver can use: the whole word is one finite number no larger than `limit`
// either way (so no infinity, no NaN, nothing a float or a frame count cannot hold).
bool IsNumber(const std::string& s, double limit = 1e6) {
    if (s.empty() || s.find('\0') != std::string::npos) return false;
    char* end = nullptr;
    // strtod sets errno on overflow but never clears it, so an old value would fail a good number.
    // The end check refuses a number with something behind it, such as "1.5s".
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(v) && std::fabs(v) <= limit;
}

// A whole number from 0 to `limit`, the whole word.
bool IsInt(const std::string& s, long limit) {
    if (s.empty() || s.find('\0') != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    // Base 10 makes "0x10" stop at the x and fail, and "010" read as ten. A value too large for a
    // long sets errno.
    const long v = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && end == s.c_str() + s.size() && v >= 0 && v <= limit;
}

// The longest wait and the most frames one line may ask for: a day.
constexpr double kLongestWait = 24 * 60 * 60;
// 86400 seconds at 60 frames each give 5184000, which fits the int that Frames takes.
constexpr long kMostFrames = static_cast<long>(kLongestWait * 60);

// Path "A/B/C" matches a node named C whose parents are named B and then A.
bool Matches(const Node& node, const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream ss(path);
    for (std::string p; std::getline(ss, p, '/');) parts.push_back(p);
    // Compares from the last part of the path upward while climbing the parents, so "B/C" matches
    // a C directly under a B wherever that B sits. Running out of parents before running out of
    // parts is a mismatch.
    const Node* at = &node;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!at || at->name() != *it) return false;
        at = at->parent();
    }
    return true;
}

}  // namespace

ScriptDriver::ScriptDriver(engine::core::Engine& engine, ScriptHooks hooks)
    : engine_(engine), hooks_(std::move(hooks)) {}

// Checks the word count against the table and then the verb's own limits, and returns at the first
// bad line. Execute relies on this: it indexes its arguments without counting them and converts
// words already known to be numbers.
engine::data::Result<std::vector<ScriptCommand>> ScriptDriver::Parse(const std::string& text) {
    // Verb -> {minimum words after the verb, maximum (-1: any)}
    static const std::map<std::string, std::pair<int, int>> kArity = {
        {"wait", {1, 1}},     {"frames", {1, 1}},   {"tap", {1, 1}},        {"press", {1, 1}},
        {"release", {1, 1}},  {"type", {1, -1}},    {"toggle", {2, 2}},     {"select", {2, 2}},
        {"slide", {2, 2}},    {"pointer", {2, 2}},  {"down", {0, 0}},       {"up", {0, 0}},
        {"drag", {5, 5}},     {"online", {0, 0}},   {"offline", {0, 0}},    {"background", {0, 0}},
        {"foreground", {0, 0}}, {"push", {2, 2}},   {"expect", {2, -1}},    {"screenshot", {1, 1}},
        {"dump", {0, 1}},     {"load", {1, 1}},     {"quit", {0, 0}},
    };
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    int number = 0;
    auto bad = [&](const std::string& why) {
        return engine::data::Error::failed("malformed script, line " + std::to_string(number) + ": " + why);
    };
    for (std::string line; std::getline(in, line);) {
        ++number;
        const auto first = line.find_first_not_of(" \t\r");
        // Skipped lines are still counted, so the reported number matches the file. A # after the
        // first word is ordinary text, not a comment.
        if (first == std::string::npos || line[first] == '#') continue;
        // Spaces and tabs separate words; any other control character (a vertical tab, a form
        // feed, a NUL) has no place in a script.
        for (unsigned char ch : line)
            if ((ch < 0x20 && ch != '\t' && ch != '\r') || ch == 0x7f)
                return bad("a control character (code " + std::to_string(ch) + ")");
        auto words = Words(line);
        ScriptCommand c;
        c.line = number;
        c.verb = words[0];
        c.args.assign(words.begin() + 1, words.end());
        auto arity = kArity.find(c.verb);
        if (arity == kArity.end()) return bad("unknown command \"" + c.verb + "\"");
        const int n = static_cast<int>(c.args.size());
        if (n < arity->second.first || (arity->second.second >= 0 && n > arity->second.second))
            return bad("wrong number of arguments for " + c.verb);
        // IsNumber accepts both signs, so a negative wait needs its own test.
        if (c.verb == "wait" && !(IsNumber(c.args.back(), kLongestWait) && std::strtod(c.args.back().c_str(), nullptr) >= 0))
            return bad("wait takes a number of seconds from 0 to " + std::to_string(static_cast<long>(kLongestWait)));
        if (c.verb == "slide" && !IsNumber(c.args.back()))
            return bad("a number is needed");
        if (c.verb == "frames" && !IsInt(c.args.back(), kMostFrames))
            return bad("frames takes a whole number from 0 to " + std::to_string(kMostFrames));
        // The limit keeps the index well inside the int that stoi returns in Execute.
        if (c.verb == "select" && !IsInt(c.args.back(), 1'000'000))
            return bad("a whole number is needed");
        if (c.verb == "toggle" && c.args[1] != "on" && c.args[1] != "off")
            return bad("toggle takes on or off");
        if (c.verb == "pointer" && !(IsNumber(c.args[0]) && IsNumber(c.args[1])))
            return bad("pointer takes two numbers");
        if (c.verb == "drag")
            for (const auto& a : c.args)
                if (!IsNumber(a)) return bad("drag takes five numbers");
        if (c.verb == "drag" && (std::strtod(c.args[4].c_str(), nullptr) < 0 ||
                                 std::strtod(c.args[4].c_str(), nullptr) > kLongestWait))
            return bad("a drag lasts from 0 to " + std::to_string(static_cast<long>(kLongestWait)) + " seconds");
        // The text comes from the raw line rather than from args, so runs of blanks inside it
        // survive. `type Field` with nothing behind it is allowed and types an empty text.
        if (c.verb == "type") c.rest = After(line, 2);
        if (c.verb == "expect") {
            // Here 1 means exactly one name, -1 a name and a text that may be empty, and -2 a name
            // and a text that must be there. `expect text Title` alone therefore checks that Title
            // reads as empty, while `expect contains Title` is refused.
            static const std::map<std::string, int> kExpect = {
                {"scene", 1}, {"visible", 1}, {"hidden", 1},      {"text", -1},
                {"contains", -2}, {"interactable", 1}, {"disabled", 1}};
            auto kind = kExpect.find(c.args[0]);
            if (kind == kExpect.end()) return bad("unknown expectation \"" + c.args[0] + "\"");
            if (kind->second == 1 && n != 2) return bad("expect " + c.args[0] + " takes one name");
            if (kind->second == -2 && n < 3) return bad("expect contains needs a text");
            c.rest = After(line, 3);
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

// A file that cannot be opened gives Malformed, the same status as a script that does not parse;
// message_ tells the two apart.
ScriptDriver::Status ScriptDriver::RunFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message_ = "cannot read script " + path;
        return Malformed;
    }
    std::stringstream ss;
    // An empty file sets the fail bit on ss, but str() still returns the empty text, and Run then
    // passes with no commands.
    ss << in.rdbuf();
    return Run(ss.str());
}

ScriptDriver::Status ScriptDriver::Run(const std::string& text) {
    auto commands = Parse(text);
    if (!commands) {
        message_ = commands.error();
        return Malformed;
    }
    for (const auto& c : *commands) {
        // Lines after quit must still parse, since Parse has read them all, but they do not run.
        // Reaching the end of the script also passes, yet without asking the engine to quit.
        if (c.verb == "quit") {
            engine_.quit();  // the quit handlers run as when the window closes
            return Passed;
        }
        if (!Execute(c)) return Failed;
    }
    return Passed;
}

// Returns false so that a caller can record the reason and leave in one expression, as in `return
// shown || Fail(...)`.
bool ScriptDriver::Fail(const ScriptCommand& c, const std::string& why) {
    message_ = "FAIL line " + std::to_string(c.line) + ": " + why;
    return false;
}

void ScriptDriver::Frames(int n) {
    // Stops early once the engine is quitting, so a long wait does not hold up the exit. A frame
    // hook replaces run_frame altogether: when it is set, nothing else in this loop advances the
    // engine.
    for (int i = 0; i < n && !engine_.quitting(); ++i) {
        if (hooks_.frame)
            hooks_.frame();
        else
            engine_.run_frame(kFrame);
    }
}

Node* ScriptDriver::Find(const std::string& name_or_path, bool include_inactive) {
    Node* found = nullptr;
    // Without a slash rfind gives npos, and npos + 1 wraps round to 0, so the whole name is kept.
    // For "A/B/C" the leaf is "C".
    const std::string leaf = name_or_path.substr(name_or_path.rfind('/') + 1);
    engine_.for_each_node(
        [&](Node& n) {
            // The plain name is compared first because Matches splits the path anew for each node
            // it is asked about.
            if (n.name() != leaf || !Matches(n, name_or_path)) return;
            if (!include_inactive && !n.active_in_hierarchy()) return;
            // Later in drawing order is on top; an active match beats an inactive one.
            if (!found || n.active_in_hierarchy() || !found->active_in_hierarchy()) found = &n;
        },
        include_inactive);
    return found;
}

// The first Automatable among the node's controllers answers for the node, so their order matters
// when there are several. Null passes through, which lets callers hand over the result of Find
// unchecked.
Automatable* ScriptDriver::Widget(Node* node) {
    if (!node) return nullptr;
    for (const auto& c : node->controllers())
        if (auto* a = dynamic_cast<Automatable*>(c.get())) return a;
    return nullptr;
}

std::string ScriptDriver::Dump() {
    using engine::json::Json;
    // A lambda cannot name itself, so it receives itself as `self` to recurse. The return type has
    // to be written out because the recursive call comes before the return statement it would be
    // deduced from.
    auto describe = [&](auto& self, const Node& n) -> Json {
        Json entry = Json::object();
        entry["name"] = n.name();
        Automatable* widget = nullptr;
        // Makes the same choice as Widget, so the dump shows the widget that a script command
        // would reach.
        for (const auto& c : n.controllers())
            if ((widget = dynamic_cast<Automatable*>(c.get()))) break;
        entry["kind"] = widget ? std::string(widget->automation_kind()) : "node";
        entry["active"] = n.active_in_hierarchy();
        if (widget) {
            entry["interactable"] = widget->interactable();
            if (auto t = widget->auto_text()) entry["text"] = *t;
            // The widget gets the entry after the common fields are set, so it can add to them or
            // replace them; "children" is written afterwards and wins over a field of that name.
            widget->describe(entry);
        }
        Json children = Json::array();
        // A node being destroyed is left out together with everything below it.
        for (const auto& child : n.children())
            if (!child->destroying()) children.push_back(self(self, *child));
        entry["children"] = std::move(children);
        return entry;
    };
    Json root = Json::object();
    root["scene"] = engine_.active_scene_name();
    root["tree"] = engine_.scene_root() ? describe(describe, *engine_.scene_root()) : Json(nullptr);
    root["persistent"] = describe(describe, engine_.persistent_root());
    return engine::json::dump(root, 2);
}

// Each false result comes through Fail, so message_ holds the reason when Run stops. A verb added
// to the table in Parse without a branch here falls into the last one, which reads a[0] as a
// widget name.
bool ScriptDriver::Execute(const ScriptCommand& c) {
    const auto& a = c.args;
    // The event carries the position held in pointer_, so a branch that moves the pointer must set
    // it before queueing. `down` and `up` act where the last `pointer` or `drag` left it.
    auto queue = [&](InputKind kind) {
        InputEvent e;
        e.kind = kind;
        e.position = pointer_;
        engine_.queue_input(e);
    };
    if (c.verb == "wait") {
        // Rounds to the nearest frame: 0.5 seconds are 30 frames, while 0.005 seconds come to 0.3
        // and run none.
        Frames(static_cast<int>(std::lround(std::stod(a[0]) * 60.0)));
    } else if (c.verb == "frames") {
        Frames(std::stoi(a[0]));
    } else if (c.verb == "load") {
        // Checked first so that a misspelt name fails with the script's line number.
        if (!engine_.scenes().has(a[0])) return Fail(c, "no scene named " + a[0]);
        engine_.load_scene(a[0]);
        Frames(1);
    } else if (c.verb == "online" || c.verb == "offline") {
        // Without the hook the line changes nothing but still passes; `push` behaves the same way.
        if (hooks_.set_online) hooks_.set_online(c.verb == "online");
        Frames(1);
    } else if (c.verb == "background" || c.verb == "foreground") {
        queue(c.verb == "background" ? InputKind::Background : InputKind::Foreground);
        Frames(1);
    } else if (c.verb == "push") {
        if (hooks_.push) hooks_.push(a[0], a[1]);
        Frames(1);
    } else if (c.verb == "pointer") {
        pointer_ = {std::stof(a[0]), std::stof(a[1])};
        queue(InputKind::PointerMove);
        Frames(1);
    } else if (c.verb == "down" || c.verb == "up") {
        queue(c.verb == "down" ? InputKind::PointerDown : InputKind::PointerUp);
        Frames(1);
    } else if (c.verb == "drag") {
        const engine::render::Vec2 from{std::stof(a[0]), std::stof(a[1])};
        const engine::render::Vec2 to{std::stof(a[2]), std::stof(a[3])};
        // At least one step, so a drag of 0 seconds still moves to its end and does not divide by
        // zero. A drag of 0.5 seconds has 30 moves and takes 32 frames with the press and the
        // release.
        const int steps = std::max(1, static_cast<int>(std::lround(std::stod(a[4]) * 60.0)));
        pointer_ = from;
        queue(InputKind::PointerDown);
        Frames(1);
        // Starts at 1 because the press has already happened at `from`. The last step has t = 1,
        // which brings the pointer to `to` before the release is queued.
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            pointer_ = from + (to - from) * t;
            queue(InputKind::PointerMove);
            Frames(1);
        }
        queue(InputKind::PointerUp);
        Frames(1);
    } else if (c.verb == "screenshot") {
        auto* display = engine_.display();
        if (!display) return Fail(c, "no display to take a screenshot from");
        // The draw request and the frame come before the save, so that the picture shows what the
        // previous commands led to.
        engine_.request_draw();
        Frames(1);
        // An error in making the folder is not reported here; the outcome of the save decides.
        std::error_code ignored;
        const auto folder = std::filesystem::path(a[0]).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
        if (auto saved = display->save_png(a[0]); !saved) return Fail(c, "screenshot failed: " + saved.error());
    } else if (c.verb == "dump") {
        const std::string tree = Dump();
        if (a.empty()) {
            std::printf("%s\n", tree.c_str());
        } else {
            std::ofstream out(a[0], std::ios::binary);
            out << tree << '\n';
            if (!out) return Fail(c, "cannot write " + a[0]);
        }
    } else if (c.verb == "expect") {
        // Expectations run no frames: they test the state as the previous command left it, so a
        // change that takes time needs a `wait` before it.
        const std::string& what = a[0];
        if (what == "scene") {
            if (engine_.active_scene_name() != a[1])
                return Fail(c, "expected scene " + a[1] + ", the scene is " + engine_.active_scene_name());
            return true;
        }
        // Only `hidden` searches inactive nodes as well. A name that matches nothing leaves node
        // null, which counts as not shown, so `expect hidden` passes for it and `expect visible`
        // fails.
        Node* node = Find(a[1], what == "hidden");
        Automatable* widget = Widget(node);
        // A node without a widget is shown as soon as it is active in the hierarchy; a widget must
        // also report itself visible.
        const bool shown = node && node->active_in_hierarchy() && (!widget || widget->visible());
        if (what == "visible") return shown || Fail(c, a[1] + " is not visible");
        if (what == "hidden") return !shown || Fail(c, a[1] + " is visible");
        if (!node) return Fail(c, "no active widget named " + a[1]);
        if (what == "interactable" || what == "disabled") {
            // A node without a widget counts as not interactable, so `expect disabled` passes on
            // it.
            const bool on = widget ? widget->interactable() : false;
            if ((what == "interactable") != on) return Fail(c, a[1] + (on ? " is interactable" : " is not interactable"));
            return true;
        }
        auto text = widget ? widget->auto_text() : std::nullopt;
        if (!text) return Fail(c, a[1] + " has no text");
        // The expected text lost its outer blanks in Parse, so a widget text that begins or ends
        // with a space never equals it; `contains` can still match the part between.
        if (what == "text" && *text != c.rest)
            return Fail(c, a[1] + " reads \"" + *text + "\", expected \"" + c.rest + "\"");
        if (what == "contains" && text->find(c.rest) == std::string::npos)
            return Fail(c, a[1] + " reads \"" + *text + "\", which lacks \"" + c.rest + "\"");
    } else {
        // Widget actions.
        Node* node = Find(a[0]);
        Automatable* widget = Widget(node);
        if (!widget) return Fail(c, "no active widget named " + a[0]);
        // `type` goes through even when the widget is not interactable, and the result of
        // auto_type then decides whether the line passes.
        if (!widget->interactable() && c.verb != "type")
            return Fail(c, a[0] + " is not interactable");
        bool done = false;
        if (c.verb == "tap") done = widget->auto_tap();
        else if (c.verb == "press") done = widget->auto_press();
        else if (c.verb == "release") done = widget->auto_release();
        else if (c.verb == "type") done = widget->auto_type(c.rest);
        else if (c.verb == "toggle") done = widget->auto_toggle(a[1] == "on");
        else if (c.verb == "select") done = widget->auto_select(std::stoi(a[1]));
        else if (c.verb == "slide") done = widget->auto_slide(std::stof(a[1]));
        if (!done) return Fail(c, "cannot " + c.verb + " " + a[0]);
        // Gives the action one frame to take effect before the next line looks at the result.
        Frames(1);
    }
    return true;
}

}  // namespace app
