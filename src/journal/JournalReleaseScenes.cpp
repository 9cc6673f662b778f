/*
 * Builds two scene trees in code and wires their controllers together with plain pointers. Both
 * builders take the same path: Frame lays down the network node, the sky, the UI manager and two
 * inactive panels, the builder fills the animation panel, and Finish adds the shared widgets. The
 * component that plays each animation is given the JournalAnimationManager of its own panel. These
 * functions only create nodes and set fields, so the running scene is left to the components.
 */
#include "journal/JournalReleaseScenes.hpp"

#include "art/effects/Backdrop.hpp"
#include "core/net/Internet.hpp"
#include "core/net/RequestAPI.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "journal/BalloonFlight.hpp"
#include "journal/BalloonString.hpp"
#include "journal/BreathingGuide.hpp"
#include "journal/BurialAnimation.hpp"
#include "journal/JournalAnimationManager.hpp"
#include "journal/JournalAnimationUIManager.hpp"
#include "map/SharedWidgets.hpp"

using engine::core::Node;
using engine::physics::HingeJoint;
using engine::physics::PhysicsWorld;
using engine::physics::RigidBody;
using namespace engine::ui;

namespace {

// Keeps no animation state: each render passes on the engine clock's time, so there is nothing to
// advance or reset here.
class Sky : public engine::core::Controller {
  public:
    explicit Sky(art::Mood mood, float ground) : mood_(mood), ground_(ground) {}
    void render(engine::render::Canvas& canvas) override {
        art::Backdrop::draw(canvas, mood_, {0, 0, 1920, 1080}, ground_,
                            static_cast<float>(engine().clock().time()));
    }

  private:
    art::Mood mood_;
    float ground_;
};

void Caption(Node& parent, const std::string& name, const std::string& text) {
    const Theme& t = theme();
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->place({0.5f, 0}, {0, 110}, {1400, 80});
    n.add<Text>(text, text_style(t.font_title, t.text, engine::render::FontWeight::Bold,
                                 engine::render::HAlign::Center));
}

// The parts both scenes share; `animation` is filled by the caller.
JournalAnimationUIManager& Frame(Node& root, art::Mood mood, float ground, Node*& animation) {
    Node& internet = root.add_child("Internet");
    internet.add<RequestAPI>();
    internet.add<Internet>();
    root.add_child("Sky").add<Sky>(mood, ground);
    Node& manager = root.add_child("JournalAnimationUIManager");
    auto& ui = manager.add<JournalAnimationUIManager>();
    animation = &root.add_child("AnimationPanel");
    // Both panels start switched off and are handed to the UI manager below. The caller still adds
    // children to the animation panel while it is inactive.
    animation->set_active(false);
    Node& breathing = root.add_child("BreathingPanel");
    breathing.add<BreathingGuide>();
    Caption(breathing, "BreathingCaption", "Breathe with Wisp");
    breathing.set_active(false);
    ui.animationPanel = animation;
    ui.breathingPanel = &breathing;
    return ui;
}

// Call this after the panels are filled, so that the pop-up and the indicator become the last
// children of `root`.
void Finish(Node& root, JournalAnimationUIManager& ui) {
    ui.popUpManager = &SharedWidgets::BuildPopUp(root);
    ui.activityIndicator = &SharedWidgets::BuildActivityIndicator(root);
}

// Shape, density, damping and collision group keep their defaults unless the caller sets them on
// the returned body.
RigidBody& Body(Node& parent, const std::string& name, float x, float y, RigidBody::Kind kind,
                float w, float h) {
    Node& n = parent.add_child(name);
    n.local_position = {x, y, 0};
    auto& body = n.add<RigidBody>();
    body.kind = kind;
    body.width = w;
    body.height = h;
    return body;
}

}  // namespace

void BuildJournalReleaseScene(Node& root) {
    // Null until Frame writes the new panel through its reference parameter, so nothing may use it
    // before that call.
    Node* animation = nullptr;
    auto& ui = Frame(root, art::Mood::Dawn, 900, animation);
    Caption(*animation, "ReleaseCaption", "Watch it float away");
    auto& hook = animation->add<JournalAnimationManager>();

    Node& worldNode = animation->add_child("PhysicsWorld");
    worldNode.add<PhysicsWorld>();

    // The balloon rises by itself (a negative gravity scale) and is slowed by the air.
    RigidBody& balloon = Body(worldNode, "Balloon", 900, 360, RigidBody::Kind::Dynamic, 130, 130);
    balloon.shape = RigidBody::Shape::Circle;
    balloon.density = 0.4f;
    balloon.gravity_scale = -0.5f;
    balloon.linear_damping = 0.9f;
    balloon.angular_damping = 2.0f;
    balloon.collision_group = 1;

    // The segment template stays hidden; each segment copies it.
    RigidBody& segment =
        Body(worldNode, "SegmentTemplate", 0, -2000, RigidBody::Kind::Static, 6, 26);
    // Set the material values on the template, since the segments take theirs from it.
    segment.density = 0.3f;
    segment.linear_damping = 0.6f;
    segment.angular_damping = 1.0f;
    segment.collision_group = 1;
    segment.node().set_active(false);

    Node& stringNode = worldNode.add_child("BalloonString");
    auto& string = stringNode.add<BalloonString>();
    string.connectingPoint = &balloon;
    string.segmentTemplate = &segment;
    // This count is repeated in the hand's position. The balloon's lower edge is at 360 + 65 =
    // 425, and 14 segments of 26 units reach 364 further, so the hand sits at 789. If the count or
    // the segment height changes, the hand has to move too.
    string.segments = 14;

    // Wisp's hand, the player, holds the string's end until it lets go.
    RigidBody& hand =
        Body(worldNode, "Hand", 900, 360 + 65 + 14 * 26, RigidBody::Kind::Kinematic, 20, 20);
    hand.tag = "Player";
    hand.collision_group = 1;
    auto& grip = hand.node().add<HingeJoint>();

    // Comes after the pieces it points to. The grip joint sits on the hand's node and is not given
    // a body to connect to here.
    auto& flight = animation->add<BalloonFlight>();
    flight.balloon = &balloon;
    flight.hand = &hand;
    flight.grip = &grip;
    flight.string = &string;
    flight.animationManager = &hook;
    Finish(root, ui);
}

void BuildJournalBuryScene(Node& root) {
    Node* animation = nullptr;
    auto& ui = Frame(root, art::Mood::Night, 820, animation);
    Caption(*animation, "BuryCaption", "Put it away until next time");
    // Added first, because the burial component needs its address.
    auto& hook = animation->add<JournalAnimationManager>();
    animation->add<BurialAnimation>().animationManager = &hook;
    Finish(root, ui);
}
