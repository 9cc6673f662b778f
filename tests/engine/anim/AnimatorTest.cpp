// The animator's state machine: parameters select clips, triggers are used up, exit times
// wait, and a change of clip cross-fades from the pose that was showing.

#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"

namespace {

using namespace engine::anim;

// A clip that holds one value and reports its own time.
AnimClip constant(const char* name, float value, float duration = 1, bool loop = true) {
    // The pose carries the clip's own evidence: "v" tells which clip is showing, and "t" is the
    // time the animator passed in, so the tests can check clip choice, blending and clock through
    // pose() alone.
    return {name, [value](float t, const AnimParameters&, Pose& p) {
                p.set("v", value);
                p.set("t", t);
            },
            duration, loop};
}

class AnimatorTest : public ::testing::Test {
protected:
    // Builds the graph the fixture's tests walk through. Idle is added first, and the tests count
    // on the animator starting there without a call to play(). Every fade is 0, so the advance
    // that takes a transition already shows the new clip's pose unblended.
    void SetUp() override {
        idle = a.add_state(constant("Idle", 0));
        walk = a.add_state(constant("Walk", 10));
        jump = a.add_state(constant("Jump", 20, 0.5f, false));
        a.add_transition({.to = walk, .conditions = {AnimCondition::int_equals("State", 4),
                                                     AnimCondition::bool_is("Grounded", true)}, .fade = 0});
        a.add_transition({.from = walk, .to = idle, .conditions = {AnimCondition::int_not_equals("State", 4)}, .fade = 0});
        a.add_transition({.to = jump, .conditions = {AnimCondition::trigger("Hop")}, .fade = 0});
        // With no conditions, the exit time alone holds this transition back. It counts in clip
        // lengths, not seconds: 1.0 on the 0.5 s jump clip means 0.5 s.
        a.add_transition({.from = jump, .to = idle, .fade = 0, .exit_time = 1.0f});
    }
    Animator a;
    int idle = 0, walk = 0, jump = 0;
};

TEST_F(AnimatorTest, AllConditionsOfATransitionMustHold) {
    a.advance(0.1f);
    EXPECT_EQ(a.current_state(), idle);
    a.set_integer("State", 4);
    a.advance(0.1f);
    EXPECT_EQ(a.current_state(), idle) << "Grounded is still false";
    a.set_bool("Grounded", true);
    a.advance(0.1f);
    EXPECT_EQ(a.current_clip_name(), "Walk");
    EXPECT_FLOAT_EQ(a.pose().get("v"), 10);
    // The transition back is only from walking, and fires once State leaves 4.
    a.set_integer("State", 1);
    // Grounded is still true here; State leaving 4 is enough, since the way back has its own
    // single condition.
    a.advance(0.1f);
    EXPECT_EQ(a.current_state(), idle);
}

TEST_F(AnimatorTest, TriggerIsUsedUpAndExitTimeWaitsForTheClipToEnd) {
    a.set_trigger("Hop");
    a.advance(0.1f);
    EXPECT_EQ(a.current_state(), jump);
    EXPECT_FALSE(a.parameters().trigger_set("Hop"));
    // The jump clip lasts 0.5 s and does not loop: it holds its end, then leaves.
    a.advance(0.3f);
    EXPECT_EQ(a.current_state(), jump);
    // This step runs past the end of the clip, yet the pose read next is still the jump's, held at
    // 0.5. The exit is taken by the following advance, however short.
    a.advance(0.3f);
    EXPECT_FLOAT_EQ(a.pose().get("t"), 0.5f) << "a clip that does not loop stops at its end";
    a.advance(0.01f);
    EXPECT_EQ(a.current_state(), idle);
    a.advance(0.5f);
    EXPECT_EQ(a.current_state(), idle) << "the used trigger does not fire again";
}

TEST(AnimatorFade, CrossFadeBlendsFromTheRunningClipToTheNewOne) {
    Animator a;
    a.add_state(constant("A", 0));
    const int b = a.add_state(constant("B", 100));
    a.add_transition({.to = b, .conditions = {AnimCondition::bool_is("Go", true)}, .fade = 1.0f});
    a.advance(0.5f);
    a.set_bool("Go", true);
    // A zero step still evaluates transitions, so the fade begins here at weight 0: the animator
    // is in transition, but the pose is still all A.
    a.advance(0);
    EXPECT_TRUE(a.in_transition());
    EXPECT_FLOAT_EQ(a.pose().get("v"), 0);
    a.advance(0.5f);
    EXPECT_NEAR(a.pose().get("v"), 50, 1e-3) << "half way, with a symmetric ease";
    // A has run 0.5 + 0.5 = 1.0 s and B 0.5 s, so an even blend gives 0.75. A frozen A would give
    // 0.5.
    EXPECT_NEAR(a.pose().get("t"), (1.0f + 0.5f) / 2, 1e-3) << "the old clip kept running";
    a.advance(0.25f);
    // A linear fade would give exactly 75 at three quarters; the strict bound asks for an eased
    // curve.
    EXPECT_GT(a.pose().get("v"), 75);
    a.advance(0.25f);
    EXPECT_FALSE(a.in_transition());
    EXPECT_FLOAT_EQ(a.pose().get("v"), 100);
}

TEST(AnimatorFade, ClipsReadParametersAndMissingValuesFadeFromRest) {
    Animator a;
    a.add_state({"Breath", [](float, const AnimParameters& p, Pose& out) {
                     out.set("chest", p.get_bool("Breathe", true) ? 1.0f : 0.2f);
                 }});
    a.advance(0);
    EXPECT_FLOAT_EQ(a.pose().get("chest"), 1);
    a.set_bool("Breathe", false);
    a.advance(0.1f);
    EXPECT_FLOAT_EQ(a.pose().get("chest"), 0.2f);

    Pose from, to;
    from.set("x", 4);
    to.set("y", 8);
    // A value held by just one pose is blended against 0: x is 4 * 0.75 = 3 and y is 8 * 0.25 = 2.
    const Pose mid = Pose::blend(from, to, 0.25f);
    EXPECT_FLOAT_EQ(mid.get("x"), 3);
    EXPECT_FLOAT_EQ(mid.get("y"), 2);
}

TEST(AnimatorFade, InterruptingAFadeStartsFromWhatWasShowing) {
    Animator a;
    a.add_state(constant("A", 0));
    a.add_state(constant("B", 100));
    a.add_state(constant("C", -100));
    a.advance(0);
    // States are numbered from 0 in the order they were added, so 1 is B and 2 is C.
    a.play(1, 1.0f);
    a.advance(0.5f);
    const float shown = a.pose().get("v");
    // The pose is read again with no advance in between, so play() itself must leave the visible
    // value alone. The new fade starts from the mixed A and B value, not from either clip.
    a.play(2, 1.0f);
    EXPECT_FLOAT_EQ(a.pose().get("v"), shown) << "no jump when a fade is interrupted";
    a.advance(1.0f);
    EXPECT_FLOAT_EQ(a.pose().get("v"), -100);
}

}  // namespace
