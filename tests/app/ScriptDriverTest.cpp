// The automation driver against a small scene of automatable widgets.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/ScriptDriver.hpp"
#include "engine/core/Automation.hpp"

using namespace engine::core;

namespace {

// Records what the driver does to it, so a test can read the effect directly. The enabled flag is
// reported through interactable() but auto_tap and auto_type ignore it and still succeed, so
// refusing a disabled widget is left to the driver.
struct FakeField : Controller, Automatable {
    std::string text;
    bool enabled = true;
    int taps = 0;
    std::string_view automation_kind() const override { return "input"; }
    bool interactable() const override { return enabled; }
    bool auto_tap() override {
        ++taps;
        return true;
    }
    bool auto_type(std::string_view t) override {
        text = t;
        return true;
    }
    std::optional<std::string> auto_text() const override { return text; }
};

// Builds two nodes called Name under different parents, one of them inactive, so that a bare name
// is ambiguous until activity is considered. The nodes own both fields; the pointers are filled in
// when the scene is built and dangle once another scene replaces it.
struct DriverFixture : ::testing::Test {
    Engine engine;
    FakeField* field = nullptr;
    FakeField* hidden = nullptr;
    void SetUp() override {
        engine.scenes().add("Panel", [this](Node& root) {
            Node& panel = root.add_child("Panel");
            field = &panel.add_child("Name").add<FakeField>();
            Node& off = root.add_child("Other");
            hidden = &off.add_child("Name").add<FakeField>();
            // Switching off the parent is enough to hide its Name, which is itself never
            // deactivated.
            off.set_active(false);
        });
        engine.scenes().add("Next", [](Node&) {});
        engine.load_scene("Panel");
        engine.run_frame();
    }
};

TEST_F(DriverFixture, RunsActionsAndExpectationsAgainstTheTopmostActiveWidget) {
    app::ScriptDriver driver(engine, {});
    // The two blanks inside "Ann  Lee" are deliberate: the text argument is the rest of the line,
    // taken as it stands and not split into words.
    const auto status = driver.Run(
        "# comment\n"
        "type Name Ann  Lee\n"
        "expect text Name Ann  Lee\n"
        "expect contains Panel/Name Lee\n"
        "tap Name\n"
        "expect visible Panel/Name\n"
        "expect hidden Other/Name\n"
        "expect interactable Name\n"
        "wait 0.5\n");
    EXPECT_EQ(status, app::ScriptDriver::Passed) << driver.message();
    EXPECT_EQ(field->text, "Ann  Lee");
    EXPECT_EQ(field->taps, 1);
    // The bare "Name" in the script also fits this field, so its empty text shows that typing went
    // to the active one alone.
    EXPECT_TRUE(hidden->text.empty());
    // Loading another scene destroys the widgets above, so they are read first.
    EXPECT_EQ(driver.Run("load Next\nexpect scene Next\n"), app::ScriptDriver::Passed) << driver.message();
}

TEST_F(DriverFixture, TheFirstFailedExpectationStopsWithItsLine) {
    app::ScriptDriver driver(engine, {});
    EXPECT_EQ(driver.Run("type Name x\nexpect text Name y\ntype Name z\n"), app::ScriptDriver::Failed);
    EXPECT_EQ(driver.message().rfind("FAIL line 2:", 0), 0u) << driver.message();
    EXPECT_EQ(field->text, "x");

    field->enabled = false;
    EXPECT_EQ(driver.Run("expect disabled Name\ntap Name\n"), app::ScriptDriver::Failed);
    EXPECT_EQ(driver.message().rfind("FAIL line 2:", 0), 0u);
    EXPECT_EQ(driver.Run("tap Nobody\n"), app::ScriptDriver::Failed);
    EXPECT_EQ(driver.Run("expect scene Elsewhere\n"), app::ScriptDriver::Failed);
}

// Puts the bad line after a valid one, so the reported number has to be counted and cannot just be
// a constant 1. A failed ASSERT leaves this helper only, and the caller's loop goes on to its next
// case.
void ExpectRefusedAtLine2(const std::string& script, const std::string& bad) {
    const auto parsed = app::ScriptDriver::Parse(script);
    ASSERT_FALSE(parsed) << bad;
    EXPECT_NE(parsed.error().find("line 2"), std::string::npos) << parsed.error();
}

TEST(ScriptParse, MalformedLinesAreRefusedBeforeAnythingRuns) {
    for (const char* bad : {"jump Name", "wait", "wait soon", "frames 1.5", "toggle T maybe",
                            "select D x", "drag 1 2 3 4", "expect", "expect colour X", "expect scene",
                            "expect contains X", "pointer 1"}) {
        ExpectRefusedAtLine2(std::string("tap A\n") + bad + "\n", bad);
    }
    // The comment and the empty line yield no step, which leaves quit as the single entry.
    auto ok = app::ScriptDriver::Parse("  # only a comment\n\nquit\n");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->size(), 1u);
}

// Numbers that no frame count, float or clock can hold, and words that only look like
// numbers, are a malformed line with its number, never a crash at run time.
TEST(ScriptParse, NumbersOutOfRangeOrNotNumbersAtAllAreMalformed) {
    // The explicit length of 6 keeps the zero byte after the blank; built from the bare literal,
    // the string would end at "wait ".
    const std::string nul("wait \0", 6);
    for (const std::string& bad : {std::string("wait 1e400"), std::string("wait nan"), std::string("wait inf"),
                                  std::string("wait -1"), std::string("wait 100000"), nul,
                                  std::string("frames 99999999999"), std::string("frames -3"),
                                  std::string("pointer 1e39 0"), std::string("pointer 0 nan"),
                                  std::string("drag 0 0 1 1 1e300"), std::string("select D 99999999999"),
                                  std::string("slide S 1e39"), std::string("wait 1x")}) {
        ExpectRefusedAtLine2("tap A\n" + bad + "\n", bad);
    }
    // The accepted side of the limits: a wait may be 0 or 86400 while 100000 is refused above, and
    // pointer and slide take negative numbers where wait and frames do not.
    for (const char* good : {"wait 0", "wait 86400", "wait 0.25", "frames 0", "pointer -20.5 1e3", "slide S -1"})
        EXPECT_TRUE(app::ScriptDriver::Parse(std::string(good) + "\n")) << good;
    // A vertical tab, a form feed or another control character is no blank but a fault.
    for (const char* bad : {"\v", "\f", " \v\f ", "tap A\x01", "wait 1\x7f"}) {
        ExpectRefusedAtLine2(std::string("quit\n") + bad + "\n", bad);
    }
}

// Random scripts made of the driver's own words, numbers at their edges and bytes of every
// kind: the parser either takes a script or names the line it refuses, and never crashes.
TEST(ScriptParse, RandomScriptsAreTakenOrRefusedWithALineNumber) {
    // The zero byte is built by count because a literal holding it would give an empty string. The
    // last bytes before "A/B" are not complete UTF-8 on their own.
    const std::vector<std::string> pieces = {
        "wait", "frames", "tap", "press", "type", "toggle", "select", "slide", "pointer", "drag", "expect",
        "text", "contains", "scene", "on", "off", "1", "-1", "0.5", "1e400", "nan", "inf", "99999999999",
        "1e39", "#", " ", "\t", "\v", "\f", "\r", std::string(1, '\0'), "\xff", "\xc3", "A/B", "screenshot"};
    // The fixed seed makes a build produce the same scripts on each run, so a failure can be
    // repeated.
    std::mt19937 random(20261224);
    for (int round = 0; round < 4000; ++round) {
        std::string script;
        const int lines = 1 + static_cast<int>(random() % 4);
        for (int l = 0; l < lines; ++l) {
            const int words = static_cast<int>(random() % 7);
            // About one word in three gets no blank after it, which glues neighbours together,
            // such as "wait" and "1" into "wait1". A line may also have no words at all.
            for (int w = 0; w < words; ++w) script += pieces[random() % pieces.size()] + (random() % 3 ? " " : "");
            script += "\n";
        }
        const auto parsed = app::ScriptDriver::Parse(script);
        if (!parsed) {
            EXPECT_NE(parsed.error().find("line "), std::string::npos) << parsed.error();
        }
    }
}

}  // namespace
