// The message box: button forms, icons, callbacks, modality, press feedback and its look.

#include "SharedUiFixture.hpp"
#include "core/state/PressFeedback.hpp"
#include "engine/image/Image.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"

using namespace map_ui_test;

namespace {

// Kept at namespace scope because Heard takes no argument and carries no state of its own. The
// value outlives a single test, so a test that installs Heard zeroes it first.
int clicks_heard = 0;
void Heard() { ++clicks_heard; }

// Puts a button the size of the whole 1920 by 1080 screen under the shared widgets and counts its
// clicks in behind. That count tells whether a tap was stopped by the box or fell through.
// GoogleTest builds a fresh fixture for each test, so it starts from zero each time.
class PopUpScreen : public SharedUiTest {
protected:
    void Build(Node& root) override {
        Node& n = engine::ui::add_ui_node(root, "Behind");
        engine::ui::RectTransform::of(n)->place({0, 0}, {0, 0}, {1920, 1080}, {0, 0});
        n.add<engine::ui::Button>("", engine::ui::Button::Look::None).on_click.add([this] { ++behind; });
    }
    int behind = 0;
};

}  // namespace

TEST_F(PopUpScreen, EachFormShowsItsButtonsAndEachButtonReportsItsValue) {
    std::vector<int> got;
    // One list collects the answers of several boxes, so the check further down covers both their
    // values and their order.
    auto record = [&](PopUpEventType e) { got.push_back(static_cast<int>(e)); };

    popUp->ShowPopUp("Information", "Saved.", IconType::SUCCESS, PopUpType::OK, record);
    run("expect visible popUp\n"
        "expect visible OnOkPopUpClicked\n"
        "expect hidden yesNoButton\n"
        "expect text messageTitle Information\n"
        "expect text messageLabel Saved.\n"
        "tap OnOkPopUpClicked\n"
        "expect hidden popUp\n");

    popUp->ShowPopUp("Alert", "Leave?", IconType::WARNING, PopUpType::YESNO, record);
    run("expect hidden OnOkPopUpClicked\nexpect visible OnYesPopUpClicked\ntap OnYesPopUpClicked\n");
    popUp->ShowPopUp("Alert", "Leave?", IconType::WARNING, PopUpType::YESNO, record);
    run("tap OnNoPopUpClicked\n");
    // OK, Yes and No report 0, 2 and 3; the numbers are compared raw, so reordering PopUpEventType
    // breaks this line.
    EXPECT_EQ(got, (std::vector<int>{0, 2, 3}));

    // No button at all: the box stays until code hides it.
    popUp->ShowPopUp("Information", "Working", IconType::NONE, PopUpType::NONE);
    run("expect hidden OnOkPopUpClicked\nexpect hidden OnYesPopUpClicked\nexpect hidden messageIcon\nwait 2\n"
        "expect visible popUp\n");
    // Hiding from code is not an answer: the list still holds three entries afterwards.
    popUp->HidePopUp();
    EXPECT_FALSE(popUp->IsShown());
    EXPECT_EQ(got.size(), 3u);

    // The icon comes back with the error picture.
    popUp->ShowPopUp("Error", "Oops", IconType::ERROR, PopUpType::OK);
    ASSERT_TRUE(popUp->messageIcon->node().active_self());
    EXPECT_EQ(popUp->messageIcon->sprite().name, "Error");
    // Opened over the error box without closing it, so the picture has to be swapped in place.
    popUp->ShowPopUp("Success", "Yay", IconType::SUCCESS, PopUpType::OK);
    EXPECT_EQ(popUp->messageIcon->sprite().name, "Success");
}

TEST_F(PopUpScreen, TheStoredCallbackSurvivesABoxWithoutOneAndIsForgottenAfterUse) {
    int first = 0, second = 0;
    popUp->ShowPopUp("Alert", "One", IconType::WARNING, PopUpType::OK, [&](PopUpEventType) { ++first; });
    // Replaces box One while it is still open and passes no callback, so the tap on Two runs the
    // one stored by One and first becomes 1.
    popUp->ShowPopUp("Alert", "Two", IconType::WARNING, PopUpType::OK);
    run("expect text messageLabel Two\ntap OnOkPopUpClicked\n");
    EXPECT_EQ(first, 1);
    // The callback was used up by Two, so this tap leaves first at 1.
    popUp->ShowPopUp("Alert", "Three", IconType::WARNING, PopUpType::OK);
    run("tap OnOkPopUpClicked\n");
    EXPECT_EQ(first, 1);

    // A callback that opens the next box with its own callback keeps that one.
    popUp->ShowPopUp("Alert", "Ask", IconType::WARNING, PopUpType::YESNO, [&](PopUpEventType e) {
        // The next box opens from inside the running callback. If the box cleared its stored
        // callback or hid itself after the call, it would wipe out the Done box and second would
        // stay 0.
        if (e == PopUpEventType::YES)
            popUp->ShowPopUp("Success", "Done", IconType::SUCCESS, PopUpType::OK, [&](PopUpEventType) { ++second; });
    });
    run("tap OnYesPopUpClicked\nexpect visible popUp\nexpect text messageLabel Done\ntap OnOkPopUpClicked\n");
    EXPECT_EQ(second, 1);
}

TEST_F(PopUpScreen, TheOpenBoxIsModalAndItsButtonsGivePressFeedback) {
    popUp->ShowPopUp("Alert", "Modal", IconType::WARNING, PopUpType::OK);
    frames(20);
    run("pointer 200 200\ndown\nup\n");
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(popUp->IsShown());

    // The hook is global state, so it is set back to null below; otherwise later tests would go on
    // counting into clicks_heard.
    PressFeedback::playClick = &Heard;
    clicks_heard = 0;
    Node* ok = popUp->okButton;
    // Press and release are separate steps so that the shrunken scale, 1.0 less 0.1 on both axes,
    // can be read in between.
    run("press OnOkPopUpClicked\n");
    EXPECT_FLOAT_EQ(ok->local_scale.x, 0.9f);
    EXPECT_FLOAT_EQ(ok->local_scale.y, 0.9f);
    run("release OnOkPopUpClicked\n");
    EXPECT_FLOAT_EQ(ok->local_scale.x, 1.0f);
    EXPECT_EQ(clicks_heard, 1);
    PressFeedback::playClick = nullptr;
    EXPECT_FALSE(popUp->IsShown());

    // The same point as before now reaches the button behind, which proves that the earlier zero
    // came from the open box and not from a missed target.
    run("pointer 200 200\ndown\nup\n");
    EXPECT_EQ(behind, 1);
}

TEST_F(PopUpScreen, IconsAreDrawnInTheirOwnColours) {
    auto centre_colour = [&](IconType icon) {
        popUp->ShowPopUp("Title", "Message", icon, PopUpType::OK);
        frames(30);
        const auto r = engine::ui::RectTransform::of(popUp->messageIcon->node())->world_rect();
        engine::image::Image img;
        // Reads an 8 by 8 patch set off from the icon's middle and samples its pixel (4, 4), which
        // is 36 left of the centre and 34 further along y. EXPECT is used because ASSERT cannot
        // return from a lambda that yields a value.
        EXPECT_TRUE(display->capture({int(r.x + r.w / 2) - 40, int(r.y + r.h / 2) + 30, 8, 8}, img));
        const auto* p = img.pixel(4, 4);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto ok = centre_colour(IconType::SUCCESS);
    const auto bad = centre_colour(IconType::ERROR);
    // Comparing channels instead of exact colours lets the shade change while still catching an
    // icon drawn in one flat tint.
    EXPECT_GT(ok[1], ok[0]);   // green over red
    EXPECT_GT(bad[0], bad[1]); // red over green
}

TEST_F(PopUpScreen, ABoxOpenedWhileBusyIsDrawnAndPressedOverTheIndicator) {
    // The screen built its indicator after the box, so the indicator's veil lies above it
    // until the box is opened.
    int answered = 0;
    activity->ShowIndicator("Saving");
    popUp->ShowPopUp("Error", "Please try again.", IconType::ERROR, PopUpType::OK,
                     [&](PopUpEventType e) { answered += e == PopUpEventType::OK; });
    frames(20);
    const auto r = engine::ui::RectTransform::of(*popUp->okButton)->world_rect();
    // Presses at the button's centre by coordinates, so whatever lies on top there receives it; a
    // veil still above the box would leave answered at 0.
    run("pointer " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2) + "\ndown\nup\n");
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(popUp->IsShown());
    // Answering the box does not end the busy state; the indicator has to be hidden separately.
    EXPECT_TRUE(activity->IsShown());
}
