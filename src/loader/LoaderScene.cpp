/*
 * Builds the loader scene in two layers: BuildLoaderScreen lays out the sky, Wisp, the captions
 * and the widgets, and BuildLoaderScene adds the replay to the node it returns. The
 * LoaderUIManager on that node is the link between them, as the replay reaches the indicator and
 * the box through it. The screen can therefore be built alone, with nothing being sent.
 */
#include "loader/LoaderScene.hpp"

#include <cmath>

#include "art/effects/Backdrop.hpp"
#include "art/effects/ParticlePresets.hpp"
#include "art/wisp/WispClips.hpp"
#include "art/wisp/WispView.hpp"
#include "core/net/RequestAPI.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ParticleEmitter.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "loader/LoaderAPIManager.hpp"
#include "loader/LoaderUIManager.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "map/SharedWidgets.hpp"
#include "scenery/WispAnimator.hpp"

using engine::core::Node;

namespace {

constexpr float kGround = 930;
// Shared by the glow, the fireflies and Wisp's node, so moving this point moves all three
// together.
constexpr engine::render::Vec2 kWisp{960, 900};

// The night sky with a warm breath of light round Wisp.
class LoaderSky : public engine::core::Controller {
public:
    void render(engine::render::Canvas& c) override {
        // Unscaled time keeps the sky and the glow moving even if the game clock is slowed or
        // paused.
        const float t = static_cast<float>(engine().clock().unscaled_time());
        art::Backdrop::draw(c, art::Mood::Night, {0, 0, 1920, 1080}, kGround, t);
        // Maps the sine from -1..1 to 0..1, so the glow's radius swings between 420 and 450, about
        // once in seven seconds (2π / 0.9).
        const float breathe = 0.5f + 0.5f * std::sin(t * 0.9f);
        c.draw_glow({kWisp.x, kWisp.y - 120}, 420 + 30 * breathe, {255, 206, 150, 34}, engine::render::Blend::Additive);
    }
};

}  // namespace

Node& BuildLoaderScreen(Node& root) {
    using namespace engine::ui;
    const Theme& t = theme();
    root.add_child("Sky").add<LoaderSky>();

    Node& flies = root.add_child("Fireflies");
    flies.local_position = {kWisp.x, kWisp.y - 260, 0};
    auto fireflies = art::ParticlePresets::fireflies();
    fireflies.spawn_radius = 520;
    // The burst puts eight fireflies in the air at once, so the scene does not open with an empty
    // sky. It is given the same point as the node, (960, 640).
    flies.add<engine::anim::ParticleEmitter>(fireflies, true, 7).system().burst(8, {kWisp.x, kWisp.y - 260});

    Node& wisp = root.add_child("Wisp");
    wisp.local_position = {kWisp.x, kWisp.y, 0};
    auto& animator = wisp.add<engine::anim::Animator>();
    art::WispClips::install(animator);
    wisp.add<art::WispView>(1.2f, art::WispPalette::night());
    wisp.add<WispAnimator>().setIdleState = true;

    // Parent of the captions, the indicator and the pop-up box.
    Node& ui = add_ui_node(root, "Screen");
    RectTransform::of(ui)->stretch();
    Node& caption = add_ui_node(ui, "Caption");
    RectTransform::of(caption)->place({0.5f, 0}, {0, 150}, {1400, 70});
    auto style = text_style(t.font_title, t.text, engine::render::FontWeight::Bold, engine::render::HAlign::Center);
    caption.add<Text>("Sending what you did while offline", style);
    Node& note = add_ui_node(ui, "Subcaption");
    RectTransform::of(note)->place({0.5f, 0}, {0, 215}, {1400, 50});
    note.add<Text>("Wisp keeps everything safe until it arrives.",
                   text_style(t.font_body, t.text_muted, engine::render::FontWeight::Regular,
                              engine::render::HAlign::Center));

    Node& loader = root.add_child("Loader");
    auto& screen = loader.add<LoaderUIManager>();
    // The manager holds plain pointers to widgets that live under `ui`; without them it would show
    // no spinner and answer messages at once.
    screen.m_activityIndicator = &SharedWidgets::BuildInlineActivityIndicator(ui, {960, 430}, 190);
    screen.m_popUpManager = &SharedWidgets::BuildPopUp(ui, false);
    return loader;
}

void BuildLoaderScene(Node& root) {
    Node& loader = BuildLoaderScreen(root);
    // LoaderAPIManager::start looks the requester up on its own node, so both must be added to
    // this one.
    loader.add<PostMissedUpdatesRequestAPI>();
    loader.add<LoaderAPIManager>();
}
