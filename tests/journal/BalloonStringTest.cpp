// The balloon's string in a real Box2D world: built once as named, jointed segments; a string
// that waits for the player; and a balloon that rises with its string still joined.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "journal/BalloonString.hpp"

using engine::core::Node;
using engine::physics::HingeJoint;
using engine::physics::PhysicsWorld;
using engine::physics::RigidBody;

namespace {

// Builds a small physics scene around one BalloonString and checks when its segments appear, how
// they are joined and how they move. Build runs when the scene is loaded and copies the fixture's
// settings into the nodes, so a test changes segments, dynamic or playerTag before it calls Load.
// After that, Seconds and PlayerPasses advance the engine frame by frame, and the tests read the
// result through the raw pointers Build stored, which are null until Load. World y grows downward:
// the area at 420 lies below the balloon at 300.
class BalloonStringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = std::make_unique<engine::core::Engine>(nullptr, true);
        engine->scenes().add("World", [this](Node& root) { Build(root); });
    }
    void Build(Node& root) {
        Node& world = root.add_child("PhysicsWorld");
        world.add<PhysicsWorld>();
        Node& b = world.add_child("Balloon");
        b.local_position = {500, 300, 0};
        balloon = &b.add<RigidBody>();
        balloon->shape = RigidBody::Shape::Circle;
        balloon->width = balloon->height = 100;
        balloon->density = 0.4f;
        // Negative gravity pulls the balloon towards smaller y, which is what makes it rise.
        balloon->gravity_scale = -0.5f;
        balloon->linear_damping = 0.9f;
        balloon->collision_group = 1;
        Node& t = world.add_child("SegmentTemplate");
        segmentTemplate = &t.add<RigidBody>();
        segmentTemplate->width = 6;
        segmentTemplate->height = 20;
        segmentTemplate->density = 0.3f;
        segmentTemplate->collision_group = 1;
        t.set_active(false);
        Node& area = world.add_child("dynamicCollisionArea");
        area.local_position = {500, 420, 0};
        auto& sensor = area.add<RigidBody>();
        sensor.sensor = true;
        sensor.gravity_scale = 0;
        sensor.width = sensor.height = 80;
        // The area starts inactive, so a test that finds it active after Load knows the string
        // switched it on.
        area.set_active(false);
        Node& s = world.add_child("BalloonString");
        string = &s.add<BalloonString>();
        string->connectingPoint = balloon;
        string->segmentTemplate = segmentTemplate;
        string->dynamicCollisionArea = &area;
        string->segments = segments;
        string->isDynamicConnector = dynamic;
        Node& p = world.add_child("Player");
        p.local_position = {900, 420, 0};
        player = &p.add<RigidBody>();
        player->kind = RigidBody::Kind::Kinematic;
        player->tag = playerTag;
        player->collision_group = 1;
    }
    void Load() {
        engine->load_scene("World");
        engine->run_frame();
    }
    void Seconds(double s) {
        // One simulated second is 60 frames and a fraction of a frame is dropped: 0.2 gives 12
        // frames, 0.5 gives 30.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) engine->run_frame();
    }
    // Walks the player through the area and back out.
    void PlayerPasses() {
        // The player jumps to the area's centre and stays 12 frames, so the sensor has steps in
        // which to notice it; x 900 is then 400 away, well outside the 80-wide area.
        player->set_position(500, 420);
        Seconds(0.2);
        player->set_position(900, 420);
        Seconds(0.2);
    }
    int SegmentNodes() {
        int n = 0;
        // rfind with position 0 is a prefix test. Only the string's own children are counted, so
        // SegmentTemplate, a child of the world node, does not add to the number although its name
        // would match.
        for (const auto& c : string->node().children())
            if (c->name().rfind("Segment", 0) == 0) ++n;
        return n;
    }

    std::unique_ptr<engine::core::Engine> engine;
    RigidBody* balloon = nullptr;
    RigidBody* segmentTemplate = nullptr;
    RigidBody* player = nullptr;
    BalloonString* string = nullptr;
    int segments = 8;
    bool dynamic = false;
    std::string playerTag = "Player";
};

}  // namespace

TEST_F(BalloonStringTest, TheStringIsBuiltOnceAsNamedSegmentsEachHingedToTheOneAbove) {
    Load();
    ASSERT_TRUE(string->ropeCreated);
    // Fatal on mismatch, because the loop below indexes eight segments.
    ASSERT_EQ(string->Segments().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        Node& n = string->Segments()[i]->node();
        EXPECT_EQ(n.name(), "Segment" + std::to_string(i + 1));
        EXPECT_EQ(n.parent(), &string->node());
        auto* hinge = n.get<HingeJoint>();
        ASSERT_NE(hinge, nullptr);
        EXPECT_TRUE(hinge->connected());
        EXPECT_EQ(hinge->connectedBody(), i == 0 ? balloon : string->Segments()[i - 1]);
        EXPECT_FLOAT_EQ(string->Segments()[i]->height, 20);
    }
    // A repeated call must leave the existing eight segments as they are.
    string->CreateRope();
    EXPECT_EQ(SegmentNodes(), 8);
}

TEST_F(BalloonStringTest, TheBalloonRisesAndTheStringStaysJoined) {
    Load();
    const float startY = balloon->y();
    Seconds(3);
    EXPECT_LT(balloon->y(), startY - 150) << "the balloon rises";
    EXPECT_NEAR(balloon->x(), 500, 40);
    // Every segment hangs within a segment's length (and a little give) of the body above it.
    const RigidBody* above = balloon;
    // Centre-to-centre distance for the first segment: the balloon's radius of 50 plus half of a
    // 20-high segment. From the second segment on it is two halves, 20, so with the slack of 4 the
    // limits are 64 and then 24.
    float reach = 50 + 10;
    for (const RigidBody* s : string->Segments()) {
        const float d = std::hypot(s->x() - above->x(), s->y() - above->y());
        EXPECT_LT(d, reach + 4) << s->node().name();
        EXPECT_GT(s->y(), above->y() - reach) << "the string hangs below the balloon";
        above = s;
        reach = 20;
    }
    // The nodes follow their bodies.
    EXPECT_NEAR(string->Segments().back()->node().world_position().y,
                string->Segments().back()->y(), 0.01);
}

TEST_F(BalloonStringTest, ADynamicStringWaitsForThePlayerAndASecondTouchBuildsNothingMore) {
    dynamic = true;
    Load();
    EXPECT_FALSE(string->ropeCreated);
    EXPECT_TRUE(string->dynamicCollisionArea->active_self()) << "the area waits for the player";
    // Thirty frames with the player far off show that time alone does not build the string.
    Seconds(0.5);
    EXPECT_EQ(SegmentNodes(), 0);
    PlayerPasses();
    EXPECT_TRUE(string->ropeCreated);
    EXPECT_FALSE(string->dynamicCollisionArea->active_self());
    EXPECT_EQ(SegmentNodes(), 8);
    string->dynamicCollisionArea->set_active(true);  // even were the area back, no second string
    PlayerPasses();
    EXPECT_EQ(SegmentNodes(), 8);
}

TEST_F(BalloonStringTest, ABodyWithAnotherTagDoesNotBuildTheString) {
    dynamic = true;
    // The body takes the same path as in the test above, so only the tag can make the difference.
    playerTag = "Cat";
    Load();
    PlayerPasses();
    EXPECT_FALSE(string->ropeCreated);
    EXPECT_EQ(SegmentNodes(), 0);
}

TEST_F(BalloonStringTest, NoSegmentsBuildsNothingAndIsMarkedBuilt) {
    segments = 0;
    Load();
    // ropeCreated records that building is done, not that any segment exists.
    EXPECT_TRUE(string->ropeCreated);
    EXPECT_EQ(SegmentNodes(), 0);
}
