/*
 * Checks how scenes replace one another and what outlives the change. The fixture registers two
 * small scenes whose markers carry different ids, so a test can tell which scene an object came
 * from. Loads are requests that a later run_frame applies, which is why checks follow a frame.
 * Other tests cover persistent nodes, pause messages and the rate of fixed steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.hpp"

using namespace engine::core;

namespace {

struct Marker : Controller {
    // Static, so it is shared by the tests in this process and outlives each test's engine. A
    // remembered marker may therefore be long gone, and the lookup has to cope with that.
    static InstanceSlot<Marker> slot;
    static Marker* Instance() { return slot.get(); }
    int scene_id = 0;
    explicit Marker(int id) : scene_id(id) {}
};
InstanceSlot<Marker> Marker::slot;

struct Keeper : Controller {
    int paused_calls = 0;
    bool last = false;
    void on_application_pause(bool p) override {
        ++paused_calls;
        last = p;
    }
};

struct SceneFixture : ::testing::Test {
    Engine engine;
    void SetUp() override {
        engine.scenes().add("One", [](Node& root) { root.add_child("m").add<Marker>(1); });
        engine.scenes().add("Two", [](Node& root) { root.add_child("m").add<Marker>(2); });
    }
};

TEST_F(SceneFixture, BlockingLoadsApplyBeforeTheNextFrameAndNonBlockingOneFrameLater) {
    engine.load_scene("One");
    engine.run_frame();
    EXPECT_EQ(engine.active_scene_name(), "One");
    engine.load_scene("Two", LoadMode::NonBlocking);
    // The first frame after a non-blocking request still runs the old scene and leaves the load
    // pending; the second one makes the switch.
    engine.run_frame();
    EXPECT_EQ(engine.active_scene_name(), "One");
    EXPECT_TRUE(engine.scene_load_pending());
    engine.run_frame();
    EXPECT_EQ(engine.active_scene_name(), "Two");
    engine.load_scene("NoSuchScene");
    // An unknown name must leave nothing queued, or a later frame would try to load a scene that
    // does not exist.
    EXPECT_FALSE(engine.scene_load_pending());
}

TEST_F(SceneFixture, InstanceLookupFindsTheLiveObjectAgainAfterItsSceneWasUnloaded) {
    engine.load_scene("One");
    engine.run_frame();
    // This lookup also makes the slot find the first scene's marker, so the check after the second
    // load proves that it does not return the destroyed one.
    ASSERT_NE(Marker::Instance(), nullptr);
    EXPECT_EQ(Marker::Instance()->scene_id, 1);
    engine.load_scene("Two");
    engine.run_frame();
    ASSERT_NE(Marker::Instance(), nullptr);
    EXPECT_EQ(Marker::Instance()->scene_id, 2);
}

TEST_F(SceneFixture, PersistentNodesSurviveSceneLoadsAndHearPauses) {
    Keeper* keeper = nullptr;
    engine.scenes().add("Boot", [&](Node& root) {
        Node& k = root.add_child("keeper");
        keeper = &k.add<Keeper>();
        Engine::current()->dont_destroy_on_load(k);
    });
    engine.load_scene("Boot");
    engine.run_frame();
    // Taken before the next load because the raw pointer cannot tell whether its target is still
    // alive.
    Ref<Keeper> ref(keeper);
    engine.load_scene("One");
    engine.run_frame();
    ASSERT_TRUE(ref);
    EXPECT_EQ(engine.find_object<Keeper>(), keeper);
    engine.queue_input({engine::render::InputKind::Background});
    // Queued input is handled by the frame, which turns the move to the background into a pause
    // call with true. The later set_paused call reaches the keeper directly, with no frame
    // between.
    engine.run_frame();
    EXPECT_EQ(keeper->paused_calls, 1);
    EXPECT_TRUE(keeper->last);
    engine.set_paused(false);
    EXPECT_FALSE(keeper->last);
}

// Keepers that move themselves out of the scene as they wake, side by side in a scene's
// build: every one of them wakes, and every one outlives the scene.
struct SelfKeeper : Controller {
    bool woken = false;
    void awake() override {
        woken = true;
        // Takes the node out of the list of siblings that is being woken at that moment. If "a"
        // leaves, "b" slides into its place, and a plain walk by index would go on to "c" and
        // never wake "b".
        engine().dont_destroy_on_load(node());
    }
};

TEST_F(SceneFixture, NodesThatKeepThemselvesAcrossScenesAsTheyWakeDoNotHideTheirNextSibling) {
    std::vector<SelfKeeper*> keepers;
    engine.scenes().add("Boot", [&](Node& root) {
        for (const char* name : {"a", "b", "c"}) keepers.push_back(&root.add_child(name).add<SelfKeeper>());
        // An ordinary node after the keepers: it is not kept, so the marker found after the next
        // load must be the one with id 1.
        root.add_child("plain").add<Marker>(0);
    });
    engine.load_scene("Boot");
    engine.run_frame();
    std::vector<Ref<SelfKeeper>> refs(keepers.begin(), keepers.end());
    for (auto* k : keepers) EXPECT_TRUE(k->woken) << k->node().name();
    engine.load_scene("One");
    engine.run_frame();
    for (const auto& r : refs) EXPECT_TRUE(r);
    ASSERT_NE(Marker::Instance(), nullptr);
    EXPECT_EQ(Marker::Instance()->scene_id, 1);
}

TEST_F(SceneFixture, FixedStepsFollowScaledTime) {
    int fixed = 0;
    engine.add_frame_hook(FramePhase::FixedStep, [&] { ++fixed; });
    for (int i = 0; i < 60; ++i) engine.run_frame();
    // 60 frames of 1/60 second make one second, which holds 50 steps of 0.02. A frame is shorter
    // than a step, so some frames run none.
    EXPECT_EQ(fixed, 50);
    engine.clock().set_time_scale(0);
    for (int i = 0; i < 60; ++i) engine.run_frame();
    EXPECT_EQ(fixed, 50);
}

}  // namespace
