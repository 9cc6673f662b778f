/*
 * Builds the six set-up screens as cards and links each to the next through its button. Screen
 * appends every card's node to controls.setupScreens, so the order of the builders must agree with
 * the numbers that they pass and that the buttons hand to ShowWireFrameScreen. The choosers for
 * time, music, nature sound and mandala are controllers added to the cards, and their widgets
 * report changes to them. On the last card SessionSummary reads the stored choices back from the
 * user's data whenever it is enabled.
 */
#include "meditation/MeditationSetupScreens.hpp"

#include <string>

#include "art/mandala/MandalaArt.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/UserData.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/SnappingCarousel.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "meditation/DojoArt.hpp"
#include "meditation/DojoLayout.hpp"
#include "meditation/Example01Scene.hpp"
#include "meditation/Example01ScrollView.hpp"
#include "meditation/Example01ScrollViewCell.hpp"
#include "meditation/MandalaRotator.hpp"
#include "meditation/MeditationControlsManager.hpp"
#include "meditation/MeditationUIManager.hpp"
#include "meditation/MusicSelector.hpp"
#include "meditation/NatureSoundSelector.hpp"
#include "meditation/SetupOption.hpp"
#include "meditation/TimeSelectionManager.hpp"

using engine::core::Node;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::FontWeight;
using engine::render::HAlign;
using engine::render::Rect;
using namespace engine::ui;

namespace {

using L = DojoLayout;

// The card is 200 units right of the centre and 20 below it. The builders' offsets are worked out
// for the size of 1300 by 880: the row of time chips alone takes 1200 of the width.
constexpr engine::render::Vec2 kCardPos{200, 20};
constexpr engine::render::Vec2 kCardSize{1300, 880};

// One set-up screen: a stretched node with its card. Past the first, a quiet way out in the
// card's corner leads back to the map.
Node& Screen(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui, int number,
             const std::string& title) {
    Node& screen = L::Stretch(root, "setupScreen" + std::to_string(number));
    Node& card = L::Card(screen, "Card", kCardPos, kCardSize);
    L::Title(card, title, {0, 80}, 1000);
    // A screen's place in this list comes from the order of the calls, not from its number, which
    // serves here for the node's name and the test below.
    controls.setupScreens.push_back(&screen);
    // Screen 0 has a full-sized button back to the map of its own, so it gets none in the corner.
    if (number > 0) {
        auto& leave = L::Action(card, "GoBackToMap", "Map", {1, 0}, {-110, 70}, {150, 70}, ui, Button::Look::Ghost);
        leave.font_size = theme().font_caption;
        leave.on_click.add([&ui] { ui.GoBackToMap(); });
    }
    return card;
}

// The next-screen button of a card.
Button& Next(Node& card, MeditationUIManager& ui, const std::string& label = "Next") {
    // The button comes back without an action; each caller adds the handler that leads on from its
    // own card.
    return L::Action(card, "ShowWireFrameScreen", label, {0.5f, 1}, {0, -80}, {340, 96}, ui);
}

Text& Heading(Node& card, const std::string& text, float y) {
    const Theme& t = theme();
    Node& n = L::Place(card, "Heading", {0.5f, 0}, {0, y}, {1200, 50});
    return n.add<Text>(text, text_style(t.font_body, t.accent_soft, FontWeight::Medium, HAlign::Center));
}

// What the ready screen says about the choices, read afresh each time it is shown.
class SessionSummary : public engine::core::Controller {
public:
    // Ready adds this component before it creates the text and the picture, so on_enable has to
    // accept null in both fields.
    Text* text = nullptr;
    Image* mandala = nullptr;
    void on_enable() override {
        const Meditation& m = UserData::User().meditation;
        const int index = SetupMandala();
        // The fraction of a minute is dropped, and exactly 1 takes the singular word.
        const int minutes = static_cast<int>(m.selectedTime);
        std::string line = std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
        // The two tests differ because silence is numbered differently: "No music" is 0, so a
        // piece of music starts at 1, while "No sound" is -1 and 0 already means Forest Birds. The
        // escaped bytes are a middle dot in UTF-8.
        line += "  \xC2\xB7  " + (m.musicAudioIndex > 0 ? m.selectedMusic : std::string("no music"));
        line += "  \xC2\xB7  " + (m.natureAudioIndex >= 0 ? m.selectedNatureSound : std::string("no nature sound"));
        line += "\nThe " + art::MandalaArt::Names()[static_cast<std::size_t>(index)] + " mandala";
        line += PlayerPrefManager::DisplayMeditationTips() ? ", with Wisp's breathing tips" : ", without tips";
        if (text) text->set_text(line);
        if (mandala) mandala->set_sprite(MandalaRotator::ChosenMandala());
    }

private:
    static int SetupMandala() {
        // A name without a number, or with one outside 0 to kCount - 1, falls back to mandala 0,
        // which keeps the index into Names() within range.
        const int index = SetupOption::Number(UserData::User().meditation.selectedmandalaName).value_or(0);
        return index >= 0 && index < art::MandalaArt::kCount ? index : 0;
    }
};

void Welcome(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui) {
    Node& card = Screen(root, controls, ui, 0, "The Dojo");
    L::Body(card,
            "The lanterns are lit and the room is quiet. Sit with Wisp for a few minutes, breathe slowly, "
            "and let the day settle.",
            {0, 170}, {1060, 160});
    Node& mandala = L::Place(card, "Mandala", {0.5f, 0.5f}, {0, 80}, {300, 300});
    // The picture here is decoration: it shows mandala 0, whatever the user has chosen.
    mandala.add<Image>(art::MandalaArt::Make(0)).raycast_target = false;
    auto& begin = L::Action(card, "ShowWireFrameScreen", "Set up my session", {0.5f, 1}, {210, -80}, {420, 96}, ui);
    // The screen is shown before its panel, and the handlers that lead to screens 2, 3 and 5 keep
    // the same order.
    begin.on_click.add([&controls, &ui] {
        controls.ShowWireFrameScreen(1);
        ui.ShowTimeSelectionPanel();
    });
    auto& back = L::Action(card, "GoBackToMap", "Back to the map", {0.5f, 1}, {-240, -80}, {380, 96}, ui,
                           Button::Look::Secondary);
    back.on_click.add([&ui] { ui.GoBackToMap(); });
}

void TimeAndPractice(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui) {
    Node& card = Screen(root, controls, ui, 1, "How long would you like to sit?");
    Node& chooser = L::Stretch(card, "m_TimeSelectionManager");
    auto& time = chooser.add<TimeSelectionManager>();
    ui.m_TimeSelectionManager = &time;

    Node& pane = L::Place(chooser, "_mContentPane_Transform", {0.5f, 0}, {0, 250}, {1200, 110});
    auto& group = pane.add<ToggleGroup>();
    static const int kMinutes[] = {3, 5, 10, 15, 20};
    for (int i = 0; i < 5; ++i) {
        // The node's name carries the index and the minutes, so i = 2 gives "2:10" with the label
        // "10 min". The centres run from 120 to 1080 in steps of 240; with chips 210 wide this
        // leaves gaps of 30 and a margin of 15 at both ends of the 1200 pane.
        auto& option = L::Chip(pane, std::to_string(i) + ":" + std::to_string(kMinutes[i]),
                               std::to_string(kMinutes[i]) + " min", {0, 0.5f}, {120.0f + i * 240, 0}, {210, 96}, 34);
        // One group for the five chips makes the times exclude one another.
        option.set_group(&group);
    }
    time._mContentPane_Transform = &pane;

    Heading(card, "Your practice", 380);
    // The three practice chips have no group, so they can be combined freely.
    auto& tips = L::Chip(chooser, "_mTipsToggle", "Breathing tips", {0.5f, 0}, {-400, 500}, {360, 92}, 30, false);
    // The handlers drop the new value, since the manager's methods take no argument; it reaches
    // the toggles through the pointers stored below. A new chip here needs both its handler and
    // its pointer.
    tips.on_value_changed.add([&time](bool) { time.OnShowTipsValueChanged(); });
    auto& rotate = L::Chip(chooser, "_mRotateMandala_Toogle", "Turning mandala", {0.5f, 0}, {0, 500}, {360, 92}, 30);
    rotate.on_value_changed.add([&time](bool) { time.OnRotateValueChanged(); });
    auto& scale = L::Chip(chooser, "_mScaleMandala_Toggle", "Breathing mandala", {0.5f, 0}, {400, 500}, {360, 92}, 30);
    scale.on_value_changed.add([&time](bool) { time.OnScaleValueChanged(); });
    time._mTipsToggle = &tips;
    time._mRotateMandala_Toogle = &rotate;
    time._mScaleMandala_Toggle = &scale;
    L::Body(card, "Wisp guides your first breaths; the mandala can turn and gently swell as you sit.", {0, 610},
            {1100, 60});

    Next(card, ui).on_click.add([&controls] {
        controls.ShowWireFrameScreen(2);
        controls.ShowMusicSelectionPanel();
    });
}

// A chooser's options (one chip a row) and, beside each row that has a sound, its sample.
template <class Selector>
void OptionRows(Node& panel, float top, ToggleGroup*& options, ToggleGroup*& samples, const std::vector<std::string>& names,
                const std::vector<std::string>& labels, const std::string& samplePrefix, int firstClip,
                Selector& selector, void (Selector::*onOption)(bool), void (Selector::*onSample)(bool)) {
    // The names and labels are read in parallel and must have the same length, with silence as the
    // first entry. The two group parameters are references to the selector's own fields, so the
    // assignments here are what fill them in.
    Node& optionNode = L::Place(panel, "Options", {0.5f, 0}, {-40, top}, {560, 500});
    // With the pivot at the top edge, `top` is where the list begins, and the rows are measured
    // down from there. The samples' node is set up the same way, so that equal y values line up.
    RectTransform::of(optionNode)->pivot = {0.5f, 0};
    options = &optionNode.add<ToggleGroup>();
    Node& sampleNode = L::Place(panel, "Samples", {0.5f, 0}, {330, top}, {100, 500});
    RectTransform::of(sampleNode)->pivot = {0.5f, 0};
    samples = &sampleNode.add<ToggleGroup>();
    // Pressing a sample that is on may switch it off and leave none on. The group of options is
    // not given this freedom.
    samples->allow_switch_off = true;
    // Five rows at 96 have their centres at 50 to 434, and the last chip, 80 high, ends at 474
    // within the 500 of the node. At 110 the fifth would end at 530. Four rows at 110 end at 420.
    const float rowHeight = names.size() > 4 ? 96 : 110;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const float y = 50 + i * rowHeight;
        auto& option = L::Chip(optionNode, names[i], labels[i], {0, 0}, {280, y}, {520, 80}, 32, false);
        option.set_group(options);
        // The selector is held by reference and the member pointer by value, because the handler
        // runs long after this function's parameters are gone. The selector sits on the panel
        // above the chips.
        option.on_value_changed.add([&selector, onOption](bool on) { (selector.*onOption)(on); });
        // The clip number equals the number after the colon in the option's name. Music passes 1,
        // so row 1 gives 1 + 1 - 1 = 1 and "MusicSample1"; nature passes 0, so row 1 gives 0 and
        // "NatureSample0", and row 4 gives 3.
        const int clip = firstClip + static_cast<int>(i) - 1;
        if (i == 0) continue;  // silence has nothing to try
        auto& sample = L::SampleButton(sampleNode, samplePrefix + std::to_string(clip), {50, y});
        // The button is centred on the same y as the chip of its row.
        RectTransform::of(sample.node())->pivot = {0.5f, 0.5f};
        sample.set_group(samples);
        sample.on_value_changed.add([&selector, onSample](bool on) { (selector.*onSample)(on); });
    }
}

void Music(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui) {
    Node& card = Screen(root, controls, ui, 2, "Choose your music");
    L::Body(card, "Press play to listen first.", {0, 160}, {1000, 50});
    Node& panel = L::Stretch(card, "musicPanel");
    auto& selector = panel.add<MusicSelector>();
    OptionRows<MusicSelector>(panel, 230, selector._mMusic_ToggleGroup, selector._mMusicDemo_ToggleGroup,
                              {"No music:0", "Deep Water:1", "Morning Mist:2", "Starlight:3"},
                              {"No music", "Deep Water", "Morning Mist", "Starlight"}, "MusicSample", 1, selector,
                              &MusicSelector::OnMusicOptionValueChanged, &MusicSelector::PlayMusicSample);
    Node& note = L::Place(card, "Note", {0, 0}, {200, 120}, {90, 90});
    note.add<Image>(DojoArt::Note()).raycast_target = false;
    controls.musicPanel = &panel;
    // The panel being left is hidden first, then the next screen is shown and its chooser opened.
    Next(card, ui).on_click.add([&controls] {
        controls.HideMusicSelectionPanel();
        controls.ShowWireFrameScreen(3);
        controls.ShowNatureSoundSelectionPanel();
    });
}

void Nature(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui) {
    Node& card = Screen(root, controls, ui, 3, "Choose a sound of nature");
    L::Body(card, "It plays softly under the music.", {0, 160}, {1000, 50});
    Node& panel = L::Stretch(card, "natureSoundPanel");
    auto& selector = panel.add<NatureSoundSelector>();
    OptionRows<NatureSoundSelector>(panel, 215, selector._mNatureSound_ToggleGroup, selector._mNatureSoundDemo_ToggleGroup,
                                    {"No sound:-1", "Forest Birds:0", "Rain Loop:1", "Mountain Stream:2", "Ocean Waves:3"},
                                    {"No sound", "Forest Birds", "Rain Loop", "Mountain Stream", "Ocean Waves"},
                                    "NatureSample", 0, selector, &NatureSoundSelector::OnNatureSoundOptionValueChanged,
                                    &NatureSoundSelector::PlaySFXSample);
    // This has to follow OptionRows, which creates the group and puts the buttons in it. Despite
    // the field's name the list holds the four sample buttons, not the five options, so silence
    // has no entry.
    selector._mNatureSound_Toggle = selector._mNatureSoundDemo_ToggleGroup->toggles();
    Node& leaf = L::Place(card, "Leaf", {0, 0}, {200, 120}, {90, 90});
    leaf.add<Image>(DojoArt::Leaf()).raycast_target = false;
    controls.natureSoundPanel = &panel;
    // The mandala card has no chooser panel to open, so showing the screen is enough.
    Next(card, ui).on_click.add([&controls] {
        controls.HideNatureSoundSelectionPanel();
        controls.ShowWireFrameScreen(4);
    });
}

void Mandalas(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui) {
    Node& card = Screen(root, controls, ui, 4, "Choose a mandala");
    L::Body(card, "Tap the one you would like to rest your eyes on.", {0, 160}, {1000, 50});
    Node& view = L::Place(card, "scrollView", {0.5f, 0}, {0, 460}, {1180, 470});
    auto& carousel = view.add<SnappingCarousel>();
    // Three cells of 340 with two gaps of 50 take 1120, which fits the view's width of 1180.
    carousel.cell_width = 340;
    carousel.spacing = 50;
    // Builds the widgets of one cell without regard to its index: the name is left empty and the
    // picture without a sprite. The cell's controller receives pointers to both for filling in
    // later.
    carousel.create = [](Node& cell, int) {
        const Theme& t = theme();
        auto& controller = cell.add<Example01ScrollViewCell>();
        Node& picture = L::Place(cell, "selectedMandala", {0.5f, 0}, {0, 170}, {320, 320});
        auto& image = picture.add<Image>();
        image.raycast_target = false;
        // The drawing callback outlives this function, so it takes a copy of the pointer to the
        // controller, which sits on the cell above the picture.
        Example01ScrollViewCell* self = &controller;
        // A soft ring round the chosen one.
        image.draw = [self](Canvas& c, Rect r) {
            // The choice is asked for at each drawing, so the ring moves to another cell without
            // any being rebuilt.
            if (!self->IsChosen()) return;
            // For a picture 320 wide the radius is 166.4, just outside its half width of 160, so
            // the ring does not cross the mandala.
            c.stroke_circle({r.x + r.w / 2, r.y + r.h / 2}, r.w * 0.52f, 5, theme().accent);
        };
        Node& name = L::Place(cell, "Name", {0.5f, 0}, {0, 375}, {320, 50});
        controller.text = &name.add<Text>("", text_style(t.font_body, t.text, FontWeight::Medium, HAlign::Center));
        controller.selectedMandala = &image;
    };
    auto& scroll = view.add<Example01ScrollView>();
    // The parts are joined in a chain: the scene on the card points to the scroll view, which
    // points to the carousel. The arrow buttons below go through the scroll view and leave the
    // carousel alone.
    scroll.scroller = &carousel;
    auto& scene = card.add<Example01Scene>();
    scene.scrollView = &scroll;
    scene.mandalaNames.assign(art::MandalaArt::Names().begin(), art::MandalaArt::Names().end());

    auto& left = L::Action(card, "ScrollToLeftMandala", "", {0, 0.5f}, {80, 20}, {92, 92}, ui, Button::Look::Secondary);
    left.label = "<";
    left.on_click.add([&scroll] { scroll.ScrollToLeftMandala(); });
    auto& right = L::Action(card, "ScrollToRightMandala", "", {1, 0.5f}, {-80, 20}, {92, 92}, ui, Button::Look::Secondary);
    right.label = ">";
    right.on_click.add([&scroll] { scroll.ScrollToRightMandala(); });
    // Besides the screen, the start panel has to be asked for, as it is shown and hidden
    // separately from the rest of the card.
    Next(card, ui).on_click.add([&controls] {
        controls.ShowWireFrameScreen(5);
        controls.ShowExerciseStartPanel(true);
    });
}

void Ready(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui) {
    const Theme& t = theme();
    Node& card = Screen(root, controls, ui, 5, "Your session");
    auto& summary = card.add<SessionSummary>();
    Node& text = L::Place(card, "Summary", {0.5f, 0}, {120, 250}, {880, 120});
    summary.text = &text.add<Text>("", text_style(t.font_body, t.text, FontWeight::Medium, HAlign::Left));
    summary.text->style.line_spacing = 1.25f;
    // The picture is placed 460 left of the card's middle and is 200 wide, so it ends at -360. The
    // text, 880 wide around 120, begins at -320 and leaves a gap of 40.
    Node& mandala = L::Place(card, "Mandala", {0.5f, 0}, {-460, 310}, {200, 200});
    summary.mandala = &mandala.add<Image>();
    summary.mandala->raycast_target = false;
    auto& change = L::Action(card, "ShowUpdateSettingsScreen", "Change my choices", {0.5f, 0}, {120, 380}, {400, 84},
                             ui, Button::Look::Ghost);
    change.font_size = t.font_caption;
    change.on_click.add([&controls] { controls.ShowUpdateSettingsScreen(); });
    // The manager keeps the button as well as being called by it, so that it can reach it later.
    controls.m_updateMedSettings = &change;

    // The advice and the Begin button share a node of their own, which lets them be shown or
    // hidden while the summary stays.
    Node& start = L::Place(card, "startPanel", {0.5f, 1}, {0, -190}, {1200, 300});
    L::Body(start, "Sit comfortably, let your shoulders soften, and press Begin when you are ready.", {0, 20},
            {1000, 100});
    auto& begin = L::Action(start, "StartMeditationSession", "Begin", {0.5f, 1}, {0, -110}, {360, 100}, ui);
    begin.on_click.add([&controls] { controls.StartMeditationSession(); });
    controls.startPanel = &start;
}

}  // namespace

// The order of these calls gives the screens their places 0 to 5 in setupScreens, and kStartScreen
// relies on Ready being number 5. A screen put in between shifts the later ones, so the numbers in
// the builders and their buttons must change with it.
void BuildSetupScreens(Node& root, MeditationControlsManager& controls, MeditationUIManager& ui) {
    Welcome(root, controls, ui);
    TimeAndPractice(root, controls, ui);
    Music(root, controls, ui);
    Nature(root, controls, ui);
    Mandalas(root, controls, ui);
    Ready(root, controls, ui);
}
