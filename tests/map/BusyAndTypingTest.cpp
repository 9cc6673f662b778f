// The busy indicator and its spinner, the loading screen, the typewriter and the unlock panel,
// on the virtual clock.

#include "SharedUiFixture.hpp"
#include "engine/ui/RectTransform.hpp"
#include "map/LoadingManager.hpp"
#include "map/ModuleMessageManager.hpp"
#include "map/RotationForLoading.hpp"
#include "map/Rotator.hpp"
#include "map/TypeWritingText.hpp"

using namespace map_ui_test;

namespace {

// Puts the loading screen, the unlock panel and a typewriter label into one scene. The busy
// indicator, activity, comes from the base fixture.
class BusyScreen : public SharedUiTest {
protected:
    void Build(Node& root) override {
        loading = &SharedWidgets::BuildLoadingScreen(root);
        // Starts hidden, so that set_active(true) in the loading screen test is a real change from
        // hidden to shown.
        loading->node().set_active(false);
        unlock = &SharedWidgets::BuildModuleMessage(root);
        Node& t = engine::ui::add_ui_node(root, "Story");
        label = &t.add<engine::ui::Text>();
        typer = &t.add<TypeWritingText>();
        // Seconds per character: one step every 6 frames of 1/60 s.
        typer->typingSpeed = 0.1f;
    }
    // Set by Build and not deleted here, as the components sit on nodes of the scene.
    LoadingManager* loading = nullptr;
    ModuleMessageManager* unlock = nullptr;
    engine::ui::Text* label = nullptr;
    TypeWritingText* typer = nullptr;
};

}  // namespace

TEST_F(BusyScreen, IndicatorShowsTextSpinsWhileShownAndClearsOnHide) {
    RotationForLoading* spinner = activity->loading;
    ASSERT_NE(spinner, nullptr);
    activity->ShowIndicator("Signing in");
    frames(1);
    run("expect visible ActivityIndicator\nexpect text loadingText Signing in\n");
    const float start = spinner->node().local_rotation;
    // One second of frames turns the spinner by 2 x speed degrees; the tolerance below is the turn
    // of two frames.
    frames(60);
    // Each frame turns it by 2 x (1/60 s) x speed degrees, clockwise.
    EXPECT_NEAR(spinner->node().local_rotation - start, 60 * 2 * (1 / 60.0f) * spinner->speed, 2 * 2 * spinner->speed / 60);
    activity->ShowIndicator();  // again while shown: nothing more
    EXPECT_TRUE(activity->IsShown());

    // Shows are not counted: this single hide undoes both calls above and stops the spinner.
    activity->HideIndicator();
    EXPECT_TRUE(spinner->loading.empty());
    const float stopped = spinner->node().local_rotation;
    frames(30);
    EXPECT_FLOAT_EQ(spinner->node().local_rotation, stopped);
    run("expect hidden ActivityIndicator\n");
    activity->HideIndicator();
    EXPECT_FALSE(activity->IsShown());
}

TEST_F(BusyScreen, LoadingScreenClearsItsTextAndTurnsOnlyWhileShown) {
    loading->node().set_active(true);
    ASSERT_NE(loading->progressLabel(), nullptr);
    loading->SetText("Sending 2 of 3");
    frames(1);
    const float a = loading->rotator()->node().local_rotation;
    // Half a second, so half of _mSpeed in degrees, give or take one degree.
    frames(30);
    EXPECT_NEAR(loading->rotator()->node().local_rotation - a, 0.5f * loading->rotator()->_mSpeed, 1);
    EXPECT_EQ(loading->progressLabel()->text(), "Sending 2 of 3");
    loading->node().set_active(false);
    EXPECT_FALSE(loading->rotator()->enabled());
    // The label still held "Sending 2 of 3" before the screen was hidden; shown again, it must not
    // bring back the old progress.
    loading->node().set_active(true);
    EXPECT_EQ(loading->progressLabel()->text(), "");
}

TEST_F(BusyScreen, TypewriterAppendsOneCharacterPerStep) {
    label->set_text("Hello");
    typer->StartTypewriting();
    EXPECT_EQ(typer->story, "Hello");
    EXPECT_EQ(label->text(), "H");
    // The H is there at once and a letter follows at 0.1, 0.2 and 0.3 s, so 0.35 s falls between
    // the fourth letter and the fifth.
    frames(21);  // 0.35 s
    EXPECT_EQ(label->text(), "Hell");
    frames(30);
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_FALSE(typer->IsTyping());

    // A tag takes no step of its own: the opening one appears whole, together with the first
    // visible letter. The last character is two bytes in UTF-8, and the finished label must hold
    // both.
    label->set_text("<b>Hi</b> \xC3\xA9");
    typer->StartTypewriting();
    EXPECT_EQ(label->text(), "<b>H");
    frames(60);
    EXPECT_EQ(label->text(), "<b>Hi</b> \xC3\xA9");

    // An empty text has nothing to type, so typing is over without a frame having run.
    label->set_text("");
    typer->StartTypewriting();
    EXPECT_EQ(label->text(), "");
    EXPECT_FALSE(typer->IsTyping());
}

TEST_F(BusyScreen, UnlockPanelNamesTheModuleUntilHidden) {
    unlock->SetValues("Journal");
    run("expect text m_moduleName_Text Journal\n");
    // Hiding the panel is what clears the name, so an old one cannot show at the next unlock.
    unlock->node().set_active(false);
    EXPECT_EQ(unlock->m_moduleName_Text->text(), "");
}
