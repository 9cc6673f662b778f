/*
 * Pins down when the engine calls a controller's hooks and how nodes form a tree. Probes append
 * their id and hook name to one shared log, and the fixture empties it before each test. Tests
 * register a scene builder, request the scene, run frames and compare the log with the expected
 * sequence, so a missing, extra or reordered call fails. The node tree tests build nodes by hand
 * without an engine and check lookup, sibling order, reparenting and world transforms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"

using namespace engine::core;

namespace {

// Kept outside the fixture so that probes, which the engine owns and destroys, can write here
// without a pointer back to the test. It outlives both the engine and its probes.
std::vector<std::string> g_log;

struct Probe : Controller {
    std::string id;
    explicit Probe(std::string i) : id(std::move(i)) {}
    void awake() override { g_log.push_back(id + ":awake"); }
    void on_enable() override { g_log.push_back(id + ":enable"); }
    void start() override { g_log.push_back(id + ":start"); }
    void update() override { g_log.push_back(id + ":update"); }
    void late_update() override { g_log.push_back(id + ":late"); }
    void on_disable() override { g_log.push_back(id + ":disable"); }
    void on_destroy() override { g_log.push_back(id + ":destroy"); }
};

struct LifecycleFixture : ::testing::Test {
    Engine engine;
    void SetUp() override { g_log.clear(); }
};

TEST_F(LifecycleFixture, SceneControllersWakeAfterTheWholeSceneIsBuiltThenStartBeforeUpdate) {
    engine.scenes().add("S", [](Node& root) {
        Node& a = root.add_child("a");
        a.add<Probe>("a");
        // Logged after the probe was added but ahead of its awake in the expected list, which
        // proves that waking waits for the builder to finish.
        g_log.push_back("built a");
        Node& off = root.add_child("off");
        // Deactivated before its probe is added, so the expected log holds no "off" entry at all,
        // not even an awake.
        off.set_active(false);
        off.add<Probe>("off");
    });
    engine.load_scene("S");
    EXPECT_TRUE(g_log.empty());  // applied between frames
    engine.run_frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"built a", "a:awake", "a:enable", "a:start", "a:update",
                                               "a:late"}));
}

TEST_F(LifecycleFixture, ActivationDisablingAndDestructionFollowTheHierarchy) {
    Node* parent = nullptr;
    Probe* child_probe = nullptr;
    engine.scenes().add("S", [&](Node& root) {
        parent = &root.add_child("parent");
        Node& child = parent->add_child("child");
        child_probe = &child.add<Probe>("c");
    });
    engine.load_scene("S");
    engine.run_frame();
    g_log.clear();

    // The probe sits on the child, so this shows that switching a parent reaches its descendants,
    // and does so inside the call, before another frame runs.
    parent->set_active(false);
    EXPECT_EQ(g_log, std::vector<std::string>{"c:disable"});
    EXPECT_FALSE(child_probe->is_active_and_enabled());
    engine.run_frame();
    EXPECT_EQ(g_log.size(), 1u);  // no update while inactive
    parent->set_active(true);
    EXPECT_EQ(g_log.back(), "c:enable");

    g_log.clear();
    child_probe->set_enabled(false);
    child_probe->set_enabled(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:disable", "c:enable"}));

    g_log.clear();
    // The raw pointer dangles once the frame below has destroyed the probe; the Ref turns false
    // instead, so it is what the test may still ask.
    Ref<Probe> ref(child_probe);
    parent->destroy();
    EXPECT_TRUE(ref);  // deferred to the end of the frame
    engine.run_frame();
    EXPECT_FALSE(ref);
    // The exact match also shows that a node marked for destruction gets no further update or late
    // call in its last frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:disable", "c:destroy"}));
}

TEST_F(LifecycleFixture, AddingToALiveNodeWakesAtOnceAndStartsNextFrame) {
    Node* root_node = nullptr;
    engine.scenes().add("S", [&](Node& root) { root_node = &root; });
    engine.load_scene("S");
    engine.run_frame();
    root_node->add_child("late").add<Probe>("late");
    EXPECT_EQ(g_log, (std::vector<std::string>{"late:awake", "late:enable"}));
    engine.run_frame();
    // Entries 0 and 1 are the awake and enable from the add itself, so index 2 is the first call
    // the new frame made.
    EXPECT_EQ(g_log[2], "late:start");
}

TEST(NodeTree, FindsByNameAndPathAndKeepsSiblingOrder) {
    Node root("root");
    Node& a = root.add_child("A");
    Node& b = a.add_child("B");
    Node& c = b.add_child("C");
    root.add_child("D");
    EXPECT_EQ(root.find("A/B/C"), &c);
    EXPECT_EQ(root.find("A/X"), nullptr);
    EXPECT_EQ(root.find_descendant("C"), &c);
    EXPECT_EQ(root.find_descendant("D")->name(), "D");
    EXPECT_EQ(c.path(), "root/A/B/C");
    a.set_as_last_sibling();
    EXPECT_EQ(root.children().front()->name(), "D");
    c.set_parent(root);
    EXPECT_EQ(root.find("C"), &c);
    // Reparenting must also take the node out of its old parent's list, or it would sit in two
    // places.
    EXPECT_EQ(b.children().size(), 0u);
}

TEST(NodeTree, WorldTransformComposesScaleRotationAndPosition) {
    Node root("root");
    root.local_position = {100, 50, 0};
    root.local_scale = {2, 2, 1};
    root.local_rotation = 90;
    Node& child = root.add_child("child");
    child.local_position = {10, 0, 0};
    const Vec3 p = child.world_position();
    // The child's (10, 0) is scaled by 2 to (20, 0), turned 90 degrees to (0, 20), then moved by
    // (100, 50) to (100, 70). Another order of the three steps gives another point.
    EXPECT_NEAR(p.x, 100, 1e-4);
    EXPECT_NEAR(p.y, 70, 1e-4);
    EXPECT_FLOAT_EQ(child.world_scale().x, 2);
}

}  // namespace
