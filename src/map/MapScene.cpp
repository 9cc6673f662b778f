/*
 * Builds the map scene's whole node tree in one pass and wires it to MainMapScreenManager. The
 * screen controller is created early, because the button callbacks capture it by reference and the
 * builders store pointers to their panels, labels and images in its fields. A press therefore
 * travels from a Button through its lambda to a method of the screen, which acts on the nodes
 * through those stored pointers. The order in which children are added is also the drawing order,
 * so moving a build step changes what covers what. Module icons and panels start hidden and wait
 * for the screen to show them.
 */
#include "map/MapScene.hpp"

#include <functional>
#include <string>

#include "art/effects/ParticlePresets.hpp"
#include "art/wisp/WispClips.hpp"
#include "art/wisp/WispPainter.hpp"
#include "art/wisp/WispView.hpp"
#include "core/net/Internet.hpp"
#include "core/net/RequestAPI.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ParticleEmitter.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "engine/ui/Toggle.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/MainMapScreenManager.hpp"
#include "map/MapAPIManager.hpp"
#include "map/MapArt.hpp"
#include "map/MapAttention.hpp"
#include "map/MapRequesters.hpp"
#include "map/MapSettingsManager.hpp"
#include "map/ModuleMessageManager.hpp"
#include "map/PopUpHandler.hpp"
#include "map/SharedWidgets.hpp"
#include "scenery/WispAnimator.hpp"

using engine::core::Node;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::FontWeight;
using engine::render::HAlign;
using engine::render::Paint;
using engine::render::VAlign;
using namespace engine::ui;

namespace {

// The painted valley under everything else: its still part painted once into a layer.
class MapLandscape : public engine::core::Controller {
public:
    // The still picture is painted only when begin_layer asks for it, then drawn from the layer in
    // each frame. Only the moving part is painted anew, driven by the clock's time, so costly
    // drawing belongs in the still half.
    void render(Canvas& canvas) override {
        const engine::render::Rect area{0, 0, 1920, 1080};
        if (canvas.begin_layer(still_, area, 1)) {
            MapArt::LandscapeStill(canvas, area);
            canvas.end_layer();
        }
        canvas.draw_layer(still_);
        MapArt::LandscapeLive(canvas, area, static_cast<float>(engine().clock().time()));
    }

private:
    engine::render::Layer still_;
};

// The anchor is a fraction of the parent (0,0 is top left, 1,1 bottom right) and pos is the offset
// from there to the child's centre. The top bar, anchored at the top with y 80 and height 160,
// therefore covers y 0 to 160.
Node& Place(Node& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->place(anchor, pos, size);
    return n;
}

// Fills the parent, so the child follows the parent's size and needs no numbers of its own.
Node& Stretch(Node& parent, const std::string& name) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->stretch();
    return n;
}

// Both lambdas hold the screen by reference, so the screen has to live as long as the button does.
void Feedback(Button& button, MainMapScreenManager& screen) {
    SharedWidgets::BindPressFeedback(button, [&screen](Node* n) { screen.OnButtonClickedDownState(n); },
                                     [&screen](Node* n) { screen.OnButtonClickedUpState(n); });
}

// The node has no size, since it only marks the point the particles spawn around. It starts
// inactive, so nothing sparkles until it is switched on. Callers pass a different seed for each
// place.
Node* AttentionNode(Node& parent, Vec2 pos, float radius, std::uint32_t seed) {
    auto settings = art::ParticlePresets::attention();
    settings.spawn_radius = radius;
    settings.rate = 16;
    Node& n = Place(parent, "AttentionEffect", {0.5f, 0.5f}, pos, {0, 0});
    n.add<MapAttention>(settings, seed);
    n.set_active(false);
    return &n;
}

// One place of the map: `field` is the view that shows while the module is open, `operation`
// the button over its picture, with a name plate and the attention particles.
Node& AddIcon(Node& root, MainMapScreenManager& screen, const char* field, const char* operation,
              const char* title, Vec2 site, Vec2 size, Sprite picture, std::function<void()> onClick,
              Image** pictureOut, std::uint32_t seed) {
    const Theme& t = theme();
    // The site is where the picture stands, not its middle, so the centre goes half the height
    // above it. The Oracle, 270 tall, is centred 135 above its site.
    Node& icon = Place(root, field, {0, 0}, {site.x, site.y - size.y / 2}, size);
    Node& button = Stretch(icon, operation);
    auto& b = button.add<Button>("", Button::Look::None);
    b.on_click.add(std::move(onClick));
    Feedback(b, screen);
    Node& art = Stretch(button, "Picture");
    auto& image = art.add<Image>(std::move(picture));
    // The picture and the plate lie over the button, so they must not catch presses meant for it.
    image.raycast_target = false;
    // Only the shrine asks for its image; the other places pass null.
    if (pictureOut) *pictureOut = &image;
    // Hung on the picture's bottom edge: with its centre 24 below and a height of 50, the plate
    // reaches from 1 above that edge to 49 below it.
    Node& plate = Place(button, "Label", {0.5f, 1}, {0, 24}, {220, 50});
    auto& plateImage = plate.add<Image>();
    plateImage.raycast_target = false;
    plateImage.draw = [](Canvas& c, Rect r) { MapArt::Plate(c, r); };
    auto& label = plate.add<Text>(title, text_style(t.font_caption, t.accent_soft, FontWeight::Bold, HAlign::Center));
    label.style.wrap = false;
    // The sparkles scale with the picture. For the Oracle at 230 by 270 they centre 27 above its
    // middle with a radius of 82.8.
    AttentionNode(button, {0, -size.y * 0.1f}, size.x * 0.36f, seed);
    icon.set_active(false);
    return icon;
}

// A full-size backdrop that darkens from 0.8 opacity at the top to solid at the bottom. Unlike the
// pictures, its image is left as a raycast target, so that presses stop here and do not reach the
// map behind.
Node& Veil(Node& parent, const std::string& name) {
    Node& n = Stretch(parent, name);
    auto& veil = n.add<Image>(Paint::vertical(with_alpha(theme().dim, 0.8f), with_alpha(theme().dim, 1.0f)));
    veil.shape = Shape::Rectangle;
    return n;
}

void BuildTopBar(Node& root, MainMapScreenManager& screen) {
    const Theme& t = theme();
    Node& bar = Place(root, "TopBar", {0.5f, 0}, {0, 80}, {1920, 160});

    // Title and subtitle differ in width, so their centres differ to give one left edge: 220 -
    // 360/2 and 330 - 580/2 are both 40.
    Node& title = Place(bar, "Title", {0, 0.5f}, {220, -14}, {360, 70});
    title.add<Text>("Wisp", text_style(t.font_heading, t.text, FontWeight::Bold, HAlign::Left));
    Node& subtitle = Place(bar, "Subtitle", {0, 0.5f}, {330, 42}, {580, 40});
    auto& sub = subtitle.add<Text>("Follow the path, one gentle step at a time",
                                   text_style(t.font_caption, t.text_muted, FontWeight::Medium, HAlign::Left));
    sub.style.wrap = false;

    // The three controls are measured back from the right edge. Settings covers 516 to 424, sound
    // 406 to 314 and sign-out 290 to 50, which leaves gaps of 18 and 24; widening one means moving
    // its neighbours.
    Node& settings = Place(bar, "ShowComingSoonPopUp", {1, 0.5f}, {-470, 0}, {92, 92});
    auto& gear = settings.add<Button>("", Button::Look::Secondary);
    gear.icon = MapArt::Gear();
    gear.on_click.add([&screen] { screen.ShowComingSoonPopUp(); });
    Feedback(gear, screen);
    settings.add<MapSettingsManager>();

    Node& sound = Place(bar, "soundToggle", {1, 0.5f}, {-360, 0}, {92, 92});
    auto& toggle = sound.add<Toggle>("", Toggle::Look::None, true);
    // The new value is ignored here; the screen can read it from the toggle it is given through
    // soundToggle below.
    toggle.on_value_changed.add([&screen](bool) { screen.OnToggleValueChanged(); });
    // Added before "Muted", which has to remain the second child.
    Node& face = Stretch(sound, "Background");
    auto& circle = face.add<Image>(Paint::vertical(t.secondary_top, t.secondary_bottom), Shape::Circle);
    circle.shadow = true;
    circle.raycast_target = false;
    circle.outline = t.panel_edge;
    circle.outline_width = 1.5f;
    Node& speaker = Place(face, "Speaker", {0.5f, 0.5f}, {0, 0}, {52, 52});
    speaker.add<Image>(MapArt::Speaker()).raycast_target = false;
    // The second child marks the sound as off; its tint's alpha says whether it shows.
    Node& muted = Place(sound, "Muted", {0.5f, 0.5f}, {0, 0}, {60, 60});
    auto& mark = muted.add<Image>();
    mark.raycast_target = false;
    mark.tint = {255, 255, 255, 0};
    // The lambda reads the tint each time it draws, so changing the alpha is enough to show or
    // hide the mark. It holds its own copy of the slash sprite, because the local one is gone once
    // this function returns.
    Image* markPtr = &mark;
    const Sprite slash = MapArt::MutedMark();
    mark.draw = [markPtr, slash](Canvas& c, Rect r) {
        if (markPtr->tint.a == 0) return;
        // Alpha becomes opacity, so 255 draws the slash fully and 51 draws it at 0.2.
        c.push_opacity(markPtr->tint.a / 255.0f);
        slash.draw(c, r, 0);
        c.pop_opacity();
    };
    screen.soundToggle = &toggle;

    Node& logout = Place(bar, "OnLogoutButtonClicked", {1, 0.5f}, {-170, 0}, {240, 92});
    auto& out = logout.add<Button>("Sign out", Button::Look::Secondary);
    out.icon = MapArt::Door();
    out.font_size = t.font_caption;
    out.on_click.add([&screen] { screen.OnLogoutButtonClicked(); });
    Feedback(out, screen);
}

void BuildWelcomePanel(Node& root, MainMapScreenManager& screen) {
    const Theme& t = theme();
    Node& panel = Veil(root, "welcomePanel");
    // A little right of the middle, so the card leaves the Oracle's name plate uncovered.
    Node& card = Place(panel, "Card", {0.5f, 0.5f}, {60, 10}, {1140, 580});
    auto& surface = card.add<Panel>();
    surface.draw = [](Canvas& c, Rect r) {
        // Wisp says hello from the card's left side.
        c.draw_glow({r.x + 220, r.y + r.h * 0.55f}, 240, with_alpha(theme().glow, 0.18f), engine::render::Blend::Additive);
        // Wisp is painted by the card itself and is no node of its own. The feet are placed from
        // the card's rectangle, 215 in from the left and 74% down, so the figure moves with the
        // card.
        art::WispLook look;
        look.feet = {r.x + 215, r.y + r.h * 0.74f};
        look.scale = 1.15f;
        art::WispPainter::draw(c, look, art::WispPose{});
    };
    // The text column runs from 410 to 1110 of the card's 1140, clear of Wisp on the left.
    Node& title = Place(card, "Title", {0, 0}, {760, 110}, {700, 80});
    title.add<Text>("Welcome, traveller", text_style(t.font_title, t.text, FontWeight::Bold, HAlign::Left));
    Node& message = Place(card, "Message", {0, 0}, {760, 270}, {700, 220});
    auto& body = message.add<Text>(
        "I am Wisp, and this valley is yours to explore, one calm step at a time. Your journey "
        "begins at the Oracle's stone: tell the Oracle a little about yourself, and new paths "
        "will open.",
        text_style(t.font_body, t.text_muted, FontWeight::Regular, HAlign::Left, VAlign::Top));
    body.style.line_spacing = 1.15f;
    // Centred at 620 with a width of 420, the button starts at 410, in line with the title and
    // message.
    Node& go = Place(card, "StartOracleJourney", {0, 1}, {620, -90}, {420, 96});
    auto& button = go.add<Button>("Begin at the Oracle");
    button.on_click.add([&screen] { screen.StartOracleJourney(); });
    Feedback(button, screen);
    panel.set_active(false);
    screen.welcomePanel = &panel;
}

void BuildUnlockPanel(Node& root, MainMapScreenManager& screen) {
    const Theme& t = theme();
    Node& panel = Veil(root, "meditationUnlockedPanel");
    auto& message = SharedWidgets::BuildModuleMessage(panel);
    Node& card = message.node();
    // The shared card is resized before the hint and button are added, as their offsets are chosen
    // for a height of 440: the hint centres at 255 and the button at 364.
    RectTransform::of(card)->size = {880, 440};
    // The map shows through nowhere: the card is fully opaque here.
    if (auto* surface = card.get<Panel>()) surface->top.a = surface->bottom.a = 255;
    // Sparkles rise from the card's top edge, behind its words.
    auto spark = art::ParticlePresets::attention({255, 236, 180, 255});
    spark.spawn_radius = 60;
    spark.rate = 10;
    spark.spread = 120;
    for (int i = 0; i < 3; ++i) {
        // The three emitters sit at -300, 0 and 300 from the card's middle, with seeds 21, 22 and
        // 23.
        Node& sparkles = Place(card, "Sparkles", {0.5f, 0}, {-300.0f + i * 300, 10}, {0, 0});
        sparkles.add<MapAttention>(spark, 21 + i);
        // The card's words already exist, so a node left at the end of the list would be drawn
        // over them. Moving the emitters to places 0, 1 and 2 puts them underneath.
        sparkles.set_sibling_index(i);
    }
    Node& hint = Place(card, "Hint", {0.5f, 0}, {0, 255}, {760, 44});
    hint.add<Text>("Follow the sparkles to find it on the map.",
                   text_style(t.font_caption, t.text_muted, FontWeight::Regular, HAlign::Center));
    Node& ok = Place(card, "OnUnlockModuleOkayClicked", {0.5f, 1}, {0, -76}, {320, 92});
    auto& button = ok.add<Button>("Onward");
    button.on_click.add([&screen] { screen.OnUnlockModuleOkayClicked(); });
    Feedback(button, screen);
    // Hiding the panel empties the module name, so the name has to be set again for each showing.
    panel.set_active(false);
    screen.meditationUnlockedPanel = &panel;
    screen.moduleMessageManager = &message;
}

// Builds two separate dark covers, both black at alpha 224 (about 88%): a bare one kept as
// sampleImage, and one inside the disclaimer panel behind its text. For the bare cover the screen
// receives the Image, so showing it goes through that image's node.
void BuildDisclaimer(Node& root, MainMapScreenManager& screen) {
    const Theme& t = theme();
    Node& overlay = Stretch(root, "sampleImage");
    auto& veil = overlay.add<Image>(Color{0, 0, 0, 224}, Shape::Rectangle);
    overlay.set_active(false);
    screen.sampleImage = &veil;

    Node& panel = Stretch(root, "disclaimerPanel");
    Node& back = Stretch(panel, "disclaimerImage");
    screen.disclaimerImage = &back.add<Image>(Color{0, 0, 0, 224}, Shape::Rectangle);
    Node& text = Place(panel, "disclaimerText", {0.5f, 0.5f}, {0, 0}, {1560, 300});
    auto& label = text.add<Text>(MainMapScreenManager::kDisclaimerText,
                                 text_style(t.font_title, {255, 255, 255, 255}, FontWeight::Medium, HAlign::Center));
    label.style.line_spacing = 1.2f;
    screen.disclaimerText = &label;
    panel.set_active(false);
    screen.disclaimerPanel = &panel;
}

}  // namespace

void BuildMapScene(Node& root) {
    // The scene's connectivity listener and log uploader.
    Node& internet = root.add_child("Internet");
    internet.add<RequestAPI>();
    internet.add<Internet>();

    // Created before any widget, because the code below captures this reference or fills its
    // fields. Those fields are complete only when this function returns.
    Node& screenNode = root.add_child("MainMapScreenManager");
    auto& screen = screenNode.add<MainMapScreenManager>();
    // The requesters share one node with MapAPIManager and are added first, so they are already in
    // place when the manager arrives.
    Node& apiNode = root.add_child("MapAPIManager");
    apiNode.add<ModuleContentAvailabilityRequestAPI>();
    apiNode.add<UnlockModuleRequestAPI>();
    apiNode.add<RequestAPI>();
    apiNode.add<PostMissedUpdatesRequestAPI>();
    apiNode.add<LogoutRequestAPI>();
    apiNode.add<MapAPIManager>();

    // First of the drawn nodes, so that everything else lies over it.
    root.add_child("MapBackground").add<MapLandscape>();

    screen.oracleIcon = &AddIcon(root, screen, "oracleIcon", "OnOracleModuleClicked", "Oracle", MapArt::kOracleSite,
                                 {230, 270}, MapArt::OracleStone(), [&screen] { screen.OnOracleModuleClicked(); },
                                 nullptr, 3);
    // The plate reads "Dojo", while the field is forestIcon and the click goes to
    // OnMeditationModuleClicked.
    screen.forestIcon = &AddIcon(root, screen, "forestIcon", "OnMeditationModuleClicked", "Dojo", MapArt::kForestSite,
                                 {300, 260}, MapArt::Forest(), [&screen] { screen.OnMeditationModuleClicked(); },
                                 nullptr, 5);
    screen.journalIcon = &AddIcon(root, screen, "journalIcon", "OnJournalModuleClicked", "Journal",
                                  MapArt::kJournalSite, {250, 220}, MapArt::Journal(),
                                  [&screen] { screen.OnJournalModuleClicked(); }, nullptr, 7);
    screen.paintingIcon = &AddIcon(root, screen, "paintingIcon", "OnPaintingModuleClikced", "Painting",
                                   MapArt::kPaintingSite, {220, 250}, MapArt::Easel(),
                                   [&screen] { screen.OnPaintingModuleClikced(); }, nullptr, 9);
    // The screen gets a copy of all level pictures and a pointer to the shrine's image, so it can
    // swap one for another. The shrine starts with the first, so the list must not be empty.
    const auto levels = MapArt::ShrineLevels();
    screen.shrineLevelSprites.assign(levels.begin(), levels.end());
    screen.shrineIcon = &AddIcon(root, screen, "shrineIcon", "OnShrineModuleClicked", "Shrine", MapArt::kShrineSite,
                                 {270, 270}, levels[0], [&screen] { screen.OnShrineModuleClicked(); },
                                 &screen.shrineImage, 11);

    // Wisp waits by the path, idling with the fireflies around it.
    Node& wisp = root.add_child("Wisp");
    wisp.local_position = {MapArt::kWispSpot.x, MapArt::kWispSpot.y, 0};
    auto& animator = wisp.add<engine::anim::Animator>();
    // The clips are installed before WispAnimator is added and told to idle.
    art::WispClips::install(animator);
    wisp.add<art::WispView>(0.72f, art::WispPalette::night());
    wisp.add<WispAnimator>().setIdleState = true;
    Node& flies = root.add_child("Fireflies");
    // Y grows downwards, so the fireflies centre 80 above Wisp's spot.
    flies.local_position = {MapArt::kWispSpot.x, MapArt::kWispSpot.y - 80, 0};
    auto fireflies = art::ParticlePresets::fireflies();
    fireflies.spawn_radius = 140;
    // The burst releases five fireflies at once, so the air is not empty at the start.
    flies.add<engine::anim::ParticleEmitter>(fireflies, true, 13).burst(5);

    // Built last so that they cover the icons, and in this order among themselves: panels over the
    // top bar, the disclaimer over the panels, then the pop-up and the busy indicator. ShowPopUp
    // later moves its box to the end of the list.
    BuildTopBar(root, screen);
    BuildWelcomePanel(root, screen);
    BuildUnlockPanel(root, screen);
    BuildDisclaimer(root, screen);
    screen.m_popUpManager = &SharedWidgets::BuildPopUp(root);
    screen.m_activity = &SharedWidgets::BuildActivityIndicator(root);
}
