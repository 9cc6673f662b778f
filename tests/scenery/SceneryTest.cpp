// The guide's behaviour and the scenery components, driven by the real frame loop on the
// virtual clock (1/60 s frames, 1/50 s fixed steps).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "art/wisp/WispClips.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "scenery/BackgroundScroller.hpp"
#include "scenery/CameraFollower.hpp"
#include "scenery/MaterialRenderer.hpp"
#include "scenery/MaterialScroller.hpp"
#include "scenery/WispAnimator.hpp"

namespace {

using engine::core::Engine;
using engine::core::Node;
using engine::core::Vec3;

// Each test gets its own engine, and the helpers leave raw pointers to what they built in its live
// scene. The pointers are usable as long as that scene is; the destination test repoints two of
// them at an engine that ends with each case.
class Scenery : public ::testing::Test {
protected:
    // Builds a one-node scene with `build` and makes it live.
    template <class Build>
    Node& scene(Build build) {
        // The scene function holds a copy of the builder. The builders capture test locals by
        // reference, which works because the scene is built before this method returns, while
        // those locals are alive.
        engine.scenes().add("Test", [this, build](Node& root) {
            node = &root.add_child("View");
            build(*node);
        });
        engine.load_scene("Test");
        // The components have started once this frame is over, so tests can read their state at
        // once. The frame also counts towards elapsed time.
        engine.run_frame();
        return *node;
    }
    // The idle flag and the state are set while the scene is being built, before the first frame
    // starts the component. The fixed seed is there so that the random holds repeat from run to
    // run.
    Node& wisp_scene(bool idle, int state = 0) {
        return scene([&](Node& n) {
            animator = &n.add<engine::anim::Animator>();
            art::WispClips::install(*animator);
            wisp = &n.add<WispAnimator>();
            wisp->setIdleState = idle;
            wisp->currentState = state;
            wisp->seed(7);
        });
    }
    int state() const { return animator->get_integer("State"); }

    Engine engine;
    Node* node = nullptr;
    engine::anim::Animator* animator = nullptr;
    WispAnimator* wisp = nullptr;
};

TEST_F(Scenery, IdleLoopAlternatesBlinkAndSwishWithHoldsInRange) {
    wisp_scene(true);
    EXPECT_TRUE(wisp->playIdleAnim);
    // Record how long each state is held across a minute of frames.
    struct Hold {
        int state;
        double seconds;
    };
    std::vector<Hold> holds;
    int last = state();
    double since = engine.clock().time();
    for (int i = 0; i < 60 * 60; ++i) {
        engine.run_frame();
        if (state() != last) {
            // A hold is stored when it ends, so the one cut off by the end of the loop is not
            // checked against the lower limit.
            holds.push_back({last, engine.clock().time() - since});
            last = state();
            since = engine.clock().time();
        }
    }
    // The longest pair of holds is 4 + 2.5 s plus two frames, about 6.53 s, so 60 s has room for
    // nine pairs, or 18 holds; 12 leaves a margin.
    ASSERT_GE(holds.size(), 12u);
    const double frame = engine::core::Clock::kHeadlessFrame;
    for (std::size_t i = 0; i < holds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(holds[i].state, i % 2 == 0 ? 0 : 6);
        // A wait resumes on the first frame at or past its time, so a hold can be a frame longer.
        if (holds[i].state == 0) {
            EXPECT_GE(holds[i].seconds, 2.0 - 1e-6);
            EXPECT_LE(holds[i].seconds, 4.0 + frame + 1e-6);
        } else {
            EXPECT_GE(holds[i].seconds, 1.5 - 1e-6);
            EXPECT_LE(holds[i].seconds, 2.5 + frame + 1e-6);
        }
    }
    // The holds are drawn at random, not one fixed length.
    EXPECT_NE(std::lround(holds[0].seconds * 60), std::lround(holds[2].seconds * 60));
    // The animator follows: the tail swish clip plays while "State" is 6.
    while (state() != 6) engine.run_frame();
    for (int i = 0; i < 30; ++i) engine.run_frame();
    EXPECT_EQ(animator->current_clip_name(), "TailSwish");
}

TEST_F(Scenery, StopIdleAnimFreezesTheStateUntilAnotherOperation) {
    wisp_scene(true);
    while (state() != 6) engine.run_frame();
    wisp->StopIdleAnim();
    EXPECT_FALSE(wisp->playIdleAnim);
    // Ten seconds outlast the longest hold of 4 s, so a loop that was still running would have
    // changed the state by the end.
    for (int i = 0; i < 60 * 10; ++i) {
        engine.run_frame();
        ASSERT_EQ(state(), 6) << "frame " << i;
    }
    wisp->Sit();
    engine.run_frame();
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(wisp->currentState, 5);
    // Starting again while a loop runs leaves one loop, not two fighting over the state: every
    // hold still lasts at least the shortest random wait.
    wisp->StartIdleAnim();
    wisp->StartIdleAnim();
    EXPECT_EQ(state(), 0);
    int last = state();
    double since = engine.clock().time();
    // Two loops out of step would cut each other's holds short. Five minutes hold some 45 pairs of
    // holds even at the longest draws, so there is ample time for it to show.
    for (int i = 0; i < 60 * 300; ++i) {
        engine.run_frame();
        if (state() != last) {
            ASSERT_GE(engine.clock().time() - since, 1.5 - 1e-6) << "at " << engine.clock().time();
            last = state();
            since = engine.clock().time();
        }
    }
}

TEST_F(Scenery, WithoutIdleStateTheViewStartsInCurrentStateAndHidingSetsZero) {
    wisp_scene(false, 5);
    EXPECT_FALSE(wisp->playIdleAnim);
    EXPECT_EQ(state(), 5);
    for (int i = 0; i < 60 * 6; ++i) engine.run_frame();
    EXPECT_EQ(state(), 5);
    // Hiding acts inside this call: no frame runs before the checks.
    node->set_active(false);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(wisp->currentState, 0);
}

TEST_F(Scenery, EachOperationSetsItsState) {
    wisp_scene(false);
    const std::vector<std::pair<void (WispAnimator::*)(), int>> ops = {
        {&WispAnimator::Blink, 0}, {&WispAnimator::Breathe, 1}, {&WispAnimator::MoveTail, 2},
        {&WispAnimator::Stand, 3}, {&WispAnimator::Walk, 4},    {&WispAnimator::Sit, 5},
        {&WispAnimator::TailSwish, 6}};
    for (auto [op, expected] : ops) {
        (wisp->*op)();
        for (int i = 0; i < 30; ++i) engine.run_frame();
        EXPECT_EQ(state(), expected);
        // "State" is just the parameter; the animator's own state shows that the parameter led it
        // to the matching clip.
        EXPECT_EQ(animator->current_state(), expected) << "the clip of state " << expected;
    }
}

// Points are numbered from 1, so point n is destinationPoints[n - 1]. Before the last point the
// next one is currentPoint + 1: from 2 it is 3, although destPoint was 1. At the last point
// destPoint stays as it was, so 3 with 2 walks back to 2, and 3 with 3 has no distance to cover.
TEST_F(Scenery, SetDestinationPointPicksTheNextPointAndWalksThere) {
    struct Case {
        int currentPoint, destPointBefore, expectedDest;
    };
    for (Case c : {Case{1, 1, 2}, Case{2, 1, 3}, Case{3, 2, 2}, Case{3, 3, 3}}) {
        SCOPED_TRACE(c.currentPoint);
        Engine fresh;
        fresh.scenes().add("W", [&](Node& root) {
            Node& n = root.add_child("Wisp");
            art::WispClips::install(n.add<engine::anim::Animator>());
            wisp = &n.add<WispAnimator>();
            node = &n;
        });
        fresh.load_scene("W");
        fresh.run_frame();
        wisp->destinationPoints = {{0, 0, 0}, {300, 0, 0}, {-120, 40, 0}};
        node->local_position = wisp->destinationPoints[c.currentPoint - 1];
        wisp->currentPoint = c.currentPoint;
        wisp->destPoint = c.destPointBefore;
        wisp->SetDestinationPoint();
        EXPECT_EQ(wisp->destPoint, c.expectedDest);
        EXPECT_EQ(wisp->destination, wisp->destinationPoints[c.expectedDest - 1]);
        EXPECT_EQ(wisp->currentState, 4);
        EXPECT_TRUE(wisp->isWalking || c.expectedDest == c.currentPoint);
        // The longest leg, between (300, 0) and (-120, 40), is about 422 units, so five seconds
        // are enough at a walkSpeed of 85 or more.
        for (int i = 0; i < 60 * 5; ++i) fresh.run_frame();
        EXPECT_FALSE(wisp->isWalking);
        EXPECT_EQ(node->local_position, wisp->destination);
        EXPECT_EQ(wisp->currentPoint, c.expectedDest);
        EXPECT_EQ(wisp->currentState, 3) << "Wisp stands where it arrived";
    }
}

TEST_F(Scenery, WalkTakesTheTimeItsSpeedGives) {
    wisp_scene(false);
    wisp->destinationPoints = {{0, 0, 0}, {220, 0, 0}};
    wisp->walkSpeed = 220;
    wisp->SetDestinationPoint();
    int frames = 0;
    while (wisp->isWalking && frames < 1000) engine.run_frame(), ++frames;
    // 220 units at 220 per second take one second, which is 60 frames; the slack is one frame for
    // the step that notices the arrival.
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_FALSE(animator->get_bool("Walk"));
}

TEST_F(Scenery, CameraClampsItsXAndEasesTowardsTheTarget) {
    struct Case {
        float target_x, expected_x;
    };
    for (Case c : {Case{1000, 0.1f}, Case{-1000, -5}, Case{-2, -2}, Case{0.05f, 0.05f}}) {
        SCOPED_TRACE(c.target_x);
        Engine fresh;
        Node* camera = nullptr;
        fresh.scenes().add("C", [&](Node& root) {
            Node& target = root.add_child("Target");
            // The follower's offset adds the 1 back, so the x before clamping is target_x itself,
            // and y comes to 3 + 0.5 = 3.5.
            target.local_position = {c.target_x - 1, 3, 0};
            camera = &root.add_child("Camera");
            auto& follow = camera->add<CameraFollower>();
            follow.target = &target;
            follow.offset = {1, 0.5f, -10};
            // This is the lower limit of x, and 0.1 is the upper one: -1000 becomes -5, 1000
            // becomes 0.1, while -2 and 0.05 pass unchanged.
            follow.targetOffset = -5;
        });
        fresh.load_scene("C");
        fresh.run_frame();
        EXPECT_FLOAT_EQ(camera->get<CameraFollower>()->GetDestinationPos().x, c.expected_x);
        // The camera jumped there on start and stays (the late step moves nothing further).
        EXPECT_NEAR(camera->local_position.x, c.expected_x, 1e-5);
        EXPECT_FLOAT_EQ(camera->local_position.y, 3.5f);
        EXPECT_FLOAT_EQ(camera->local_position.z, -10);
    }
}

TEST_F(Scenery, CameraStepsAnEighthOfTheRemainingDistancePerFrame) {
    Node* target = nullptr;
    CameraFollower* follow = nullptr;
    scene([&](Node& n) {
        target = &n.parent()->add_child("Target");
        follow = &n.add<CameraFollower>();
        follow->target = target;
        // A lower limit this far away keeps clamping out of the test, so y alone shows the easing.
        follow->targetOffset = -100;
    });
    target->local_position = {0, 80, 0};
    engine.run_frame();
    EXPECT_NEAR(node->local_position.y, 10, 1e-4);  // 12.5 % of 80
    engine.run_frame();
    // 70 units remain after the first step and an eighth of them is 8.75, so the camera stands at
    // 18.75. The steps shrink with the distance.
    EXPECT_NEAR(node->local_position.y, 10 + 70 * 0.125f, 1e-4);
}

TEST_F(Scenery, BackgroundStripScrollsOnFixedStepsAndWraps) {
    BackgroundScroller* strip = nullptr;
    scene([&](Node& n) {
        n.local_position = {5, 7, 2};
        strip = &n.add<BackgroundScroller>();
        strip->speed = 10;
        strip->endPosition = 7.9f;
        strip->startPosition = {0, 99, 99};
    });
    // Start keeps the configured x and the strip's own y and z.
    EXPECT_EQ(strip->startPosition, (Vec3{0, 7, 2}));
    node->local_position = {5, 7, 2};
    // 10 units/s on 1/50 s steps: 0.2 per step; 7.9 is passed on the 15th step.
    for (int step = 1; step <= 14; ++step) {
        // Calling the step directly keeps the clock out of the count. After 14 steps x is 5 + 2.8
        // = 7.8, still short of 7.9.
        strip->fixed_update();
        EXPECT_NEAR(node->local_position.x, 5 + 0.2f * step, 1e-4);
    }
    // This step would reach 8.0, so the strip goes back to startPosition exactly; the overshoot of
    // 0.1 is not carried over.
    strip->fixed_update();
    EXPECT_EQ(node->local_position, (Vec3{0, 7, 2}));
    // Through the frame loop it moves once per fixed step: 50 steps in one second of frames.
    node->local_position = {0, 7, 2};
    strip->endPosition = 100;
    for (int i = 0; i < 60; ++i) engine.run_frame();
    // Frames and fixed steps need not line up at the ends of the second, so one step of 0.2 either
    // way is allowed around 10.
    EXPECT_NEAR(node->local_position.x, 0 + 0.2f * 50, 0.2f + 1e-3f);
}

TEST_F(Scenery, MaterialOffsetGrowsAndReachesTheRendererOnlyWhileEnabled) {
    MaterialRenderer* renderer = nullptr;
    MaterialScroller* scroller = nullptr;
    scene([&](Node& n) {
        renderer = &n.add<MaterialRenderer>();
        renderer->materials.resize(2);
        scroller = &n.add<MaterialScroller>();
        // With two materials and index 1, material 0 can show that the other one is left alone.
        scroller->materialIndex = 1;
        scroller->uvAnimationRate = {0.5f, -0.25f};
    });
    // With the frame that scene() ran this makes 120 frames, or 2 s, so x is 0.5 * 2 = 1.
    for (int i = 0; i < 119; ++i) engine.run_frame();
    EXPECT_NEAR(scroller->uvOffset.x, 0.5f * 2, 1e-3);
    EXPECT_NEAR(scroller->uvOffset.y, -0.25f * 2, 1e-3);
    EXPECT_NEAR(renderer->materials[1].GetTextureOffset("_MainTex").x, 1.0f, 1e-3);
    EXPECT_FLOAT_EQ(renderer->materials[0].GetTextureOffset("_MainTex").x, 0);
    renderer->set_enabled(false);
    // One more second takes the scroller to 0.5 * 3 = 1.5, while the material keeps the 1.0 it had
    // when the renderer was disabled.
    for (int i = 0; i < 60; ++i) engine.run_frame();
    EXPECT_NEAR(scroller->uvOffset.x, 1.5f, 1e-3) << "the offset keeps growing";
    EXPECT_NEAR(renderer->materials[1].GetTextureOffset("_MainTex").x, 1.0f, 1e-3);
}

}  // namespace
