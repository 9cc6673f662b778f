/*
 * Builds the node tree of the meditation scene, connects its buttons and leaves the running to the
 * controllers. BuildMeditationScene creates the UI and controls managers first, because the Build
 * helpers store node and widget pointers in their fields and capture them by reference in click
 * handlers. Later siblings lie over earlier ones, so the order of the helper calls is also the
 * layering of the screens. Once the panel pointers are set, the controls manager is told to hide
 * the panels.
 */
#include "meditation/MeditationScene.hpp"

#include <string>

#include "art/mandala/MandalaArt.hpp"
#include "art/wisp/WispClips.hpp"
#include "art/wisp/WispPainter.hpp"
#include "art/wisp/WispView.hpp"
#include "core/net/Internet.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/UserData.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "map/SharedWidgets.hpp"
#include "meditation/DojoArt.hpp"
#include "meditation/DojoLayout.hpp"
#include "meditation/MandalaRotator.hpp"
#include "meditation/MeditationAPIManager.hpp"
#include "meditation/MeditationControlsManager.hpp"
#include "meditation/MeditationManager.hpp"
#include "meditation/MeditationSetupScreens.hpp"
#include "meditation/MeditationUIManager.hpp"
#include "meditation/WordBoard.hpp"
#include "meditation/WordSelectionManager.hpp"
#include "scenery/WispAnimator.hpp"

using engine::core::Node;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::FontWeight;
using engine::render::HAlign;
using engine::render::Rect;
using namespace engine::ui;

namespace {

using L = DojoLayout;

// The dojo under everything else.
class DojoRoom : public engine::core::Controller {
public:
    void render(Canvas& canvas) override {
        DojoArt::Room(canvas, {0, 0, 1920, 1080}, static_cast<float>(engine().clock().time()));
    }
};

// A Wisp figure at `feet` with its animation and behaviour.
WispAnimator& AddWisp(Node& parent, const std::string& name, engine::render::Vec2 feet, float scale, bool idle) {
    // The clips are installed on the animator before the view and the behaviour join the node.
    // Callers get the behaviour back and reach both the node and the animator through it. The idle
    // flag is true for the Wisp on the cushion and false for the one in the tips.
    Node& wisp = parent.add_child(name);
    wisp.local_position = {feet.x, feet.y, 0};
    auto& animator = wisp.add<engine::anim::Animator>();
    art::WispClips::install(animator);
    wisp.add<art::WispView>(scale, art::WispPalette::night());
    auto& behaviour = wisp.add<WispAnimator>();
    behaviour.setIdleState = idle;
    return behaviour;
}

void BuildTutorial(Node& root, MeditationUIManager& ui) {
    Node& screen = L::Stretch(root, "m_tutorialScreen");
    auto& veil = screen.add<Image>(Color{10, 8, 24, 150}, Shape::Rectangle);
    // Wisp waits on its cushion while the user reads.
    veil.draw = [](Canvas& c, Rect) {
        // The glow is centred 90 units above the spot where the feet stand, so that it surrounds
        // the body and not the floor.
        c.draw_glow({DojoArt::kCushionSpot.x, DojoArt::kCushionSpot.y - 90}, 200, with_alpha(theme().glow, 0.16f),
                    engine::render::Blend::Additive);
        // This Wisp is painted straight into the veil in a default pose, with no node or animator
        // of its own. Its feet and its scale of 0.95 match those of _bgWisp in
        // BuildMeditationScene, so the two figures stand in the same place at the same size; a
        // change to one needs the same change to the other.
        art::WispLook look;
        look.feet = DojoArt::kCushionSpot;
        look.scale = 0.95f;
        art::WispPainter::draw(c, look, art::WispPose{});
    };
    Node& card = L::Card(screen, "Card", {200, 0}, {1180, 700});
    L::Title(card, "Welcome to the Dojo", {0, 90}, 1000);
    L::Body(card,
            "This quiet room is for slowing down. You choose how long to sit, the music and the sounds of "
            "nature you like, and a mandala to rest your eyes on. Wisp breathes with you at the start, "
            "then the room grows still and the mandala turns.\n\nAfterwards, pick three words for how you "
            "feel. They become the colours of your next painting.",
            {0, 170}, {1000, 320});
    // The anchor {0.5, 1} is the middle of the card's bottom edge, and the offset of -80 lifts the
    // button up from it.
    auto& go = L::Action(card, "CloseTutorial", "Let's begin", {0.5f, 1}, {0, -80}, {380, 96}, ui);
    go.on_click.add([&ui] { ui.CloseTutorial(); });
    // The tutorial starts hidden, and the UI manager keeps the pointer with which to bring it up.
    screen.set_active(false);
    ui.m_tutorialScreen = &screen;
}

void BuildTips(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui) {
    const Theme& t = theme();
    Node& panel = L::Stretch(root, "tipsPanel");
    // The veil only tints what lies behind it; with raycast_target off it takes no touches.
    panel.add<Image>(engine::render::Paint::vertical(Color{12, 8, 28, 110}, Color{12, 8, 28, 170}), Shape::Rectangle)
        .raycast_target = false;
    // Wisp breathes on the left; its own group lets it fade away before the countdown.
    Node& wispHolder = panel.add_child("TipsWisp");
    controls.tipsWispFade = &wispHolder.add<CanvasGroup>();
    controls._mTipsWisp = &AddWisp(wispHolder, "_mTipsWisp", {380, 760}, 1.35f, false);
    // The tips Wisp rests quietly until the tips ask it to breathe with the user.
    controls._mTipsWisp->animator()->set_bool(art::WispClips::kBreatheParameter, false);

    Node& box = L::Place(panel, "TipBox", {0.5f, 1}, {0, -190}, {1640, 230});
    auto& label = box.add<Image>();
    label.raycast_target = false;
    // The label sprite fills the whole 1640 by 230 box even where its own proportions differ.
    label.preserve_aspect = false;
    controls._mTipsImage = &label;
    const auto labels = DojoArt::TipLabels();
    // The sprites are copied into the manager's own vector, since the local list ends with this
    // function while the tips go on using them.
    controls.m_tipsLabel_Sprite.assign(labels.begin(), labels.end());
    label.set_sprite(labels[0]);
    Node& text = L::Place(box, "_mTips", {0.5f, 0.5f}, {0, 30}, {1560, 127.6f});
    // The text starts empty because the tips sequence supplies the words as it runs.
    auto& tip = text.add<Text>("", text_style(t.font_title - 4, t.text, FontWeight::Medium, HAlign::Center));
    tip.style.line_spacing = 1.1f;
    controls._mTips = &tip;

    auto& skip = L::Action(panel, "StartMeditation", "Skip the tips", {1, 0}, {-200, 90}, {300, 84}, ui,
                           Button::Look::Ghost);
    skip.font_size = t.font_caption;
    skip.on_click.add([&controls] { controls.StartMeditation(); });
    controls.tipsPanel = &panel;
}

void BuildCountdown(Node& root, MeditationControlsManager& controls) {
    const Theme& t = theme();
    Node& panel = L::Stretch(root, "countdownPanel");
    panel.add<Image>(Color{12, 8, 28, 120}, Shape::Rectangle).raycast_target = false;
    Node& info = L::Place(panel, "_mMeditationCounterInfo", {0.5f, 1}, {0, -200}, {1400, 140});
    auto& words = info.add<Text>("Settle into stillness. Your meditation begins in a moment.",
                                 text_style(t.font_title, t.text, FontWeight::Medium, HAlign::Center));
    words.style.line_spacing = 1.1f;
    // The digit has the same {40, 0} offset from the centre as the mandala on the meditation
    // screen, so the count stands over the middle of the place the chosen mandala slides to.
    Node& digit = L::Place(panel, "CounterDigit", {0.5f, 0.5f}, {40, 0}, {400, 300});
    auto& halo = digit.add<Image>();
    halo.raycast_target = false;
    // A dark glow behind the digit keeps the light figures readable over the mandala. It is
    // centred from the rectangle passed in, so it follows the node if that is moved.
    halo.draw = [](Canvas& c, Rect r) {
        c.draw_glow({r.x + r.w / 2, r.y + r.h / 2}, 220, with_alpha(Color{20, 12, 36, 255}, 0.6f));
    };
    // The number is a child of the node that carries the halo, so it is drawn over the glow.
    Node& number = L::Stretch(digit, "_mTipsCounter");
    controls._mTipsCounter =
        &number.add<Text>("5", text_style(220, Color{255, 240, 220, 255}, FontWeight::Bold, HAlign::Center));
    controls._mMeditationCounterInfo = &info;
    controls.countdownPanel = &panel;
}

void BuildMeditationScreen(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui) {
    const Theme& t = theme();
    Node& screen = L::Stretch(root, "meditationScreen");
    // The group sits on the screen's root node, so one alpha value fades the mandala, the timer
    // and the buttons together.
    auto& group = screen.add<CanvasGroup>();
    auto& dim = screen.add<Image>();
    dim.raycast_target = false;
    dim.draw = [](Canvas& c, Rect r) { DojoArt::Dim(c, r, 0.62f); };
    // The manager sits on the screen's own node: showing the screen runs its on_enable, which
    // starts a fresh session from the chosen time.
    auto& manager = screen.add<MeditationManager>();
    manager._mCanvasGroup = &group;

    Node& mandala = L::Place(screen, "_mMeditationMandala", {0.5f, 0.5f}, {40, 0}, {600, 600});
    mandala.local_position = {40, 0, 0};
    auto& image = mandala.add<Image>();
    image.raycast_target = false;
    // The rotator must share the node with the image, because MeditationManager::on_enable looks
    // it up through _mMandala_Image to load the mandala.
    auto& rotator = mandala.add<MandalaRotator>();
    manager._mMandala_Image = &image;
    controls._mMeditationMandala = &rotator;

    Node& timer = L::Place(screen, "timerText", {0.5f, 0}, {40, 110}, {700, 100});
    // A first text only, such as 00h:05m:00s for five minutes; on_enable writes it again from the
    // choice that holds when the screen opens.
    manager.timerText = &timer.add<Text>(MeditationManager::FormatRemaining(UserData::User().meditation.selectedTime * 60),
                                         text_style(t.font_heading, Color{255, 236, 210, 255}, FontWeight::Medium,
                                                    HAlign::Center));

    auto& pause = L::Action(screen, "OnStopButtonClicked", "Pause", {0.5f, 1}, {-330, -110}, {280, 88}, ui,
                            Button::Look::Secondary);
    // The handlers may hold the manager by reference because it lives on the screen node above
    // these buttons.
    pause.on_click.add([&manager] { manager.OnStopButtonClicked(); });
    auto& again = L::Action(screen, "OnStartButtonClicked", "Start over", {0.5f, 1}, {0, -110}, {300, 88}, ui,
                            Button::Look::Secondary);
    // This goes back to the full chosen time even after Pause, and does not take up the count
    // where it was halted.
    again.on_click.add([&manager] { manager.OnStartButtonClicked(); });
    auto& end = L::Action(screen, "EndMeditation", "End session", {0.5f, 1}, {330, -110}, {300, 88}, ui,
                          Button::Look::Ghost);
    end.on_click.add([&manager] { manager.EndMeditation(); });
    controls.meditationScreen = &screen;
}

void BuildWordBoard(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui) {
    Node& panel = L::Stretch(root, "wordPanel");
    // The board reports the press and the release of its buttons through these two callbacks,
    // which pass them on to the UI manager.
    auto board = WordBoard::Build(
        panel, "How do you feel now?", [&ui](Node* b) { ui.OnButtonClickedDownState(b); },
        [&ui](Node* b) { ui.OnButtonClickedUpState(b); });
    // The words are stored first; the flow then sends them and the last screen follows.
    board.done.on_click.add([&words = board.manager, &ui, &controls] {
        words.OnDoneButtonClicked();
        ui.OnWordSelectionInMeditation();
        controls.ShowLastScreen();
    });
    controls.wordPanel = &panel;
}

void BuildLastScreen(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui) {
    Node& screen = L::Stretch(root, "lastScreen");
    Node& card = L::Card(screen, "Card", {200, 0}, {1160, 560});
    L::Title(card, "Beautifully done", {0, 90}, 1000);
    L::Body(card,
            "Your three words are saved, and the Journal has opened on the map. Would you like to paint "
            "your feelings now?",
            {0, 170}, {960, 160});
    auto& paint = L::Action(card, "GoToPaintingScene(false)", "Paint my feelings", {0.5f, 1}, {190, -90}, {400, 96}, ui);
    // Both ways out use one operation; its argument says whether the map is loaded, so false leads
    // to painting and true to the map.
    paint.on_click.add([&controls] { controls.GoToPaintingScene(false); });
    auto& map = L::Action(card, "GoToPaintingScene(true)", "Back to the map", {0.5f, 1}, {-240, -90}, {380, 96}, ui,
                          Button::Look::Secondary);
    map.on_click.add([&controls] { controls.GoToPaintingScene(true); });
    controls.lastScreen = &screen;
}

}  // namespace

void BuildMeditationScene(Node& root) {
    art::MandalaArt::Publish();

    Node& internet = root.add_child("Internet");
    internet.add<RequestAPI>();
    internet.add<Internet>();

    root.add_child("DojoBackground").add<DojoRoom>();

    Node& uiNode = root.add_child("MeditationUIManager");
    auto& ui = uiNode.add<MeditationUIManager>();
    Node& apiNode = root.add_child("MeditationAPIManager");
    // The API manager's node carries a RequestAPI of its own, apart from the one on the Internet
    // node.
    apiNode.add<RequestAPI>();
    apiNode.add<MeditationAPIManager>();
    Node& controlsNode = root.add_child("MeditationControlsManager");
    auto& controls = controlsNode.add<MeditationControlsManager>();
    // MeditationManager finds the controls through this link when its fade-out ends; while it is
    // null, no word screen follows.
    ui.m_ExerciseScreenManager = &controls;

    // Wisp waits on its cushion through the set-up.
    WispAnimator& bgWisp = AddWisp(root, "_bgWisp", DojoArt::kCushionSpot, 0.95f, true);
    controls._bgWisp = &bgWisp.node();
    bgWisp.node().set_active(false);

    BuildSetupScreens(root, controls, ui);

    BuildTips(root, controls, ui);
    // The chosen mandala of the tips and the countdown, which slides to the meditation's place:
    // over the tips' veil, under the countdown's digits.
    Node& stage = L::Stretch(root, "MandalaStage");
    // The picture starts 300 units square at {470, -80}, while the meditation screen's mandala is
    // 600 square at {40, 0}, so the way there is 430 to the left and 80 down. The stage is a node
    // of its own because the picture has to stay when the tips panel gives way to the countdown.
    Node& chosen = L::Place(stage, "_mselectedMandala", {0.5f, 0.5f}, {470, -80}, {300, 300});
    auto& chosenImage = chosen.add<Image>();
    chosenImage.raycast_target = false;
    controls._mselectedMandala = &chosenImage;
    BuildCountdown(root, controls);
    BuildMeditationScreen(root, controls, ui);
    BuildWordBoard(root, controls, ui);
    BuildLastScreen(root, controls, ui);
    // Built after the other screens, so that the tutorial covers whichever of them is showing
    // beneath it.
    BuildTutorial(root, ui);

    // The pop-up and the busy indicator come last in order to lie over all the screens, the
    // tutorial included.
    ui.m_popUpManager = &SharedWidgets::BuildPopUp(root);
    ui.m_activity = &SharedWidgets::BuildActivityIndicator(root);
    // Both managers share the one indicator.
    controls.m_activity = ui.m_activity;
    controls.HideAllPanels();
}
