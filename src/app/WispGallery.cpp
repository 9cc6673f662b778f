// The "WispGallery" scene: Wisp in every state of the guide over the night and dawn skies,
// with the particle looks, for screenshots and for judging the art by eye.

#include <string>

#include "art/effects/Backdrop.hpp"
#include "art/effects/ParticlePresets.hpp"
#include "art/wisp/WispClips.hpp"
#include "art/wisp/WispView.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ParticleEmitter.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/SceneRegistry.hpp"
#include "engine/render/Canvas.hpp"
#include "scenery/WispAnimator.hpp"

namespace app {

using engine::core::Node;
using engine::render::Canvas;
using engine::render::Rect;

namespace {

// Half of the 1080-high picture. The night row of Wisps hangs from this value, at 540 - 70 = 470,
// while the dawn row is placed from the bottom edge, at 1010.
constexpr float kSplit = 540;  // night above, dawn below

// Indexed by state number, so the order must follow the states; AddWisp does no range check and
// needs a state from 0 to 6.
const char* const kStateLabels[] = {"0  Blink", "1  Breathe", "2  MoveTail", "3  Stand",
                                    "4  Walk",  "5  Sit",     "6  TailSwish"};

class GallerySky : public engine::core::Controller {
public:
    void render(Canvas& c) override {
        const float t = static_cast<float>(engine().clock().time());
        // The ground lines lie 40 above the bottom of each half, at 500 and 1040, so a Wisp's node
        // sits 30 above the line in both.
        art::Backdrop::draw(c, art::Mood::Night, {0, 0, 1920, kSplit}, kSplit - 40, t);
        art::Backdrop::draw(c, art::Mood::Dawn, {0, kSplit, 1920, 1080 - kSplit}, 1080 - 40, t);
        engine::render::TextStyle title;
        title.size = 34;
        title.weight = engine::render::FontWeight::Bold;
        title.color = {236, 240, 255, 230};
        c.draw_text("Wisp", title, {40, 24, 400, 50});
    }
};

class StateLabel : public engine::core::Controller {
public:
    StateLabel(std::string text, engine::render::Color color) : text_(std::move(text)), color_(color) {}
    void render(Canvas& c) override {
        // The position is read at each draw, so the label follows its node. The box is 300 wide
        // and centred on it: a Wisp at x 300, y 470 gets a box from x 150 to 450, starting at y
        // 482.
        const auto p = node().world_position();
        engine::render::TextStyle s;
        s.size = 26;
        s.weight = engine::render::FontWeight::Medium;
        s.color = color_;
        s.align = engine::render::HAlign::Center;
        c.draw_text(text_, s, Rect{p.x - 150, p.y + 12, 300, 40});
    }

private:
    std::string text_;
    engine::render::Color color_;
};

Node& AddWisp(Node& root, int state, float x, float y, bool dawn) {
    Node& n = root.add_child(std::string("Wisp") + std::to_string(state));
    n.local_position = {x, y, 0};
    auto& animator = n.add<engine::anim::Animator>();
    art::WispClips::install(animator);
    n.add<art::WispView>(1.15f, dawn ? art::WispPalette::dawn() : art::WispPalette::night());
    auto& wisp = n.add<WispAnimator>();
    wisp.currentState = state;
    // Walking is asked for through the animator's flag as well as currentState; the other states
    // set currentState alone.
    if (state == 4) animator.set_bool(art::WispClips::kWalkParameter, true);
    // Dark text over the pale dawn, pale text over the night.
    n.add<StateLabel>(kStateLabels[state], dawn ? engine::render::Color{90, 60, 80, 255}
                                                : engine::render::Color{220, 230, 255, 255});
    return n;
}

}  // namespace

void RegisterWispGallery(engine::core::SceneRegistry& scenes) {
    scenes.add("WispGallery", [](Node& root) {
        root.add_child("Sky").add<GallerySky>();
        for (int i = 0; i < 3; ++i) {
            Node& flies = root.add_child("Fireflies");
            flies.local_position = {380.0f + i * 580, 260, 0};
            auto fireflies = art::ParticlePresets::fireflies();
            fireflies.spawn_radius = 200;
            // Each swarm has its own seed (11, 12, 13), so the three do not move alike. The burst
            // puts six fireflies out at once, at the node's own position, instead of leaving the
            // sky empty until the slow rate fills it.
            flies.add<engine::anim::ParticleEmitter>(fireflies, true, 11 + i).system().burst(6, {380.0f + i * 580, 260});
        }
        // Four Wisps stand in the night at x 300, 740, 1180 and 1620; the other three stand in the
        // dawn at 420, 960 and 1500.
        for (int s = 0; s < 4; ++s) AddWisp(root, s, 300 + s * 440, kSplit - 70, false);
        for (int s = 4; s < 7; ++s) AddWisp(root, s, 420 + (s - 4) * 540, 1080 - 70, true);
        Node& spark = root.add_child("Attention");
        spark.local_position = {1660, 150, 0};
        spark.add<engine::anim::ParticleEmitter>(art::ParticlePresets::attention(), true, 5);
    });
}

}  // namespace app
