// The automation driver against a small scene of automatable widgets.

#include <gtest/gtest.h>

#include "app/ScriptDriver.hpp"
#include "engine/core/Automation.hpp"

using namespace engine::core;

namespace {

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
            off.set_active(false);
        });
        engine.scenes().add("Next", [](Node&) {});
        engine.load_scene("Panel");
        engine.run_frame();
    }
};

TEST_F(DriverFixture, RunsActionsAndExpectationsAgainstTheTopmostActiveWidget) {
    app::ScriptDriver driver(engine, {});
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

TEST(ScriptParse, MalformedLinesAreRefusedBeforeAnythingRuns) {
    for (const char* bad : {"jump Name", "wait", "wait soon", "frames 1.5", "toggle T maybe",
                            "select D x", "drag 1 2 3 4", "expect", "expect colour X", "expect scene",
                            "expect contains X", "pointer 1"}) {
        std::string error;
        EXPECT_FALSE(app::ScriptDriver::Parse(std::string("tap A\n") + bad + "\n", &error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
    std::string error;
    auto ok = app::ScriptDriver::Parse("  # only a comment\n\nquit\n", &error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->size(), 1u);
}

}  // namespace
