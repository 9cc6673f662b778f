// The "WidgetGallery" scene: every widget of the game on one calm screen, for judging the
// look by eye and for scripts that work each control. Three cards (words, choices, lists)
// over the night sky, and a bar of buttons that open the message box in each of its icon and
// button forms and show the busy indicator. A status line says what the last action did, so
// scripts can see each widget's events arrive.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "art/effects/Backdrop.hpp"
#include "art/effects/ParticlePresets.hpp"
#include "art/wisp/WispClips.hpp"
#include "art/wisp/WispView.hpp"
#include "core/state/PressFeedback.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ParticleEmitter.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/SceneRegistry.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RecyclingList.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/SnappingCarousel.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "map/SharedArt.hpp"
#include "map/SharedWidgets.hpp"
#include "map/TypeWritingText.hpp"
#include "scenery/WispAnimator.hpp"

namespace app {

using engine::core::Node;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::FontWeight;
using engine::render::HAlign;
using engine::render::Rect;
using engine::render::Vec2;
using namespace engine::ui;

namespace {

// The layout is worked out by hand from these numbers. Cards end at 176 + 690 = 866 and the
// message bar starts at 896, a gap of 30. The card columns at x = 60, 670 and 1280 also leave 30
// between them, so a change of width or height means moving those literals too.
constexpr float kCardTop = 176;
constexpr float kCardHeight = 690;
constexpr float kCardWidth = 580;
constexpr float kPad = 40;
// 580 - 2 * 40 = 500. Rows inside a card are fitted to this width.
constexpr float kInner = kCardWidth - 2 * kPad;

const char* const kStory = "Wisp whispers: every small step counts, and today you took one.";
// Entries must start with a lowercase ASCII letter, because BuildChoices makes the capital by
// arithmetic. Their order must match the chip names there.
const char* const kFeelings[] = {"calm", "hopeful", "tired"};
// The day rows pick from this table with index % 7, so that 7 must change along with the number of
// entries.
const char* const kDayThings[] = {"a quiet walk", "three slow breaths", "a painting", "a kind word",
                                  "an early night", "a cup of tea", "a letter to a friend"};
constexpr int kDays = 60;
constexpr int kMandalas = 9;

// A child whose top-left corner sits at `pos` in its parent's rectangle.
Node& At(Node& parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->place({0, 0}, pos, size, {0, 0});
    return n;
}

// The returned Text belongs to the new node. Callers keep the reference in event callbacks, so
// such a label has to live as long as the widget whose event changes it.
Text& Label(Node& parent, const std::string& name, Vec2 pos, Vec2 size, std::string text, float font,
            Color color, FontWeight weight = FontWeight::Regular, HAlign align = HAlign::Left) {
    return At(parent, name, pos, size).add<Text>(std::move(text), text_style(font, color, weight, align));
}

// Positions of things added to the returned node count from the card's own corner, not the
// screen's. The heading fills y = 26 to 78, and the builders place their first row at 96 or 100.
// Its width is kInner whatever `size` says, so it suits cards of kCardWidth.
Node& Card(Node& parent, const std::string& name, const std::string& heading, Vec2 pos, Vec2 size) {
    Node& card = At(parent, name, pos, size);
    card.add<Panel>();
    const Theme& t = theme();
    Label(card, "Heading", {kPad, 26}, {kInner, 52}, heading, 40, t.accent_soft, FontWeight::Bold);
    return card;
}

// A small caption over a control, in the muted text colour.
void Caption(Node& parent, const std::string& name, Vec2 pos, const std::string& text) {
    Label(parent, name, pos, {kInner, 32}, text, theme().font_caption, theme().text_muted, FontWeight::Medium);
}

// A flower of soft petals, the gallery's stand-in for the meditation mandalas.
Sprite Mandala(int index) {
    // The drawing function holds its own copy of the index, so it stays valid after this call
    // returns.
    return {"Mandala" + std::to_string(index + 1), {}, [index](Canvas& c, Rect r, double time) {
                const Theme& th = theme();
                const Vec2 m{r.x + r.w / 2, r.y + r.h / 2};
                const float rad = std::min(r.w, r.h) / 2;
                // Petal counts run 5, 6, 7, 8 and repeat every four, while the hues below repeat
                // every six. The pair first repeats after 12, so the nine mandalas all differ:
                // index 0 and index 4 both have 5 petals but take different hues.
                const int petals = 5 + index % 4;
                const Color hues[] = {th.accent, th.success, th.info, th.accent_deep, th.warning, {196, 160, 240, 255}};
                const Color petal = hues[index % 6];
                c.draw_glow(m, rad * 1.2f, with_alpha(petal, 0.28f), engine::render::Blend::Additive);
                // Eight degrees a second makes a full turn in 45 seconds. The remainder is taken
                // in double before the cast, so the angle keeps its precision however large the
                // time grows.
                const float turn = static_cast<float>(std::fmod(time * 8.0, 360.0));
                // The long outer ring is drawn first, and the shorter, paler one lies on top of
                // it.
                for (int ring = 0; ring < 2; ++ring) {
                    const float len = rad * (ring == 0 ? 0.92f : 0.58f);
                    const Color col = ring == 0 ? with_alpha(petal, 0.85f) : mix(petal, {255, 255, 255, 255}, 0.45f);
                    for (int i = 0; i < petals; ++i) {
                        // The inner ring turns the other way and starts half a petal step off, so
                        // its petals begin in the gaps. With 5 petals the step is 72 degrees and
                        // the offset 36; at turn = 10, inner petal 1 stands at -10 + 72 + 36 = 98.
                        const float a = turn * (ring == 0 ? 1 : -1) + 360.0f * i / petals + ring * 180.0f / petals;
                        // Each petal is drawn upright with one end on the centre, then swung
                        // around it. The push and pop must stay paired inside the loop, or the
                        // rotations would add up from petal to petal.
                        c.push_transform(engine::render::Transform2D::rotation(a, m));
                        c.fill_ellipse({m.x - len * 0.2f, m.y - len, len * 0.4f, len}, col);
                        c.pop_transform();
                    }
                }
                // Drawn last to cover the point where the petals meet.
                c.fill_circle(m, rad * 0.2f, th.accent_soft);
                c.stroke_circle(m, rad * 0.2f, 2, {255, 255, 255, 120});
            }};
}

// A round lantern: a warm glow in a dark glass, brighter while lit.
Sprite Lantern(const bool* lit) {
    // The closure keeps the pointer, not the value, so a change of the flag shows at the next draw
    // without rebuilding the sprite. The bool must therefore outlive the sprite.
    return {"Lantern", {}, [lit](Canvas& c, Rect r, double time) {
                const Theme& th = theme();
                const Vec2 m{r.x + r.w / 2, r.y + r.h / 2};
                const float rad = std::min(r.w, r.h) / 2;
                // The product of the two sines stays within -1 and 1, so the flicker stays between
                // 0.7 and 1. Two different rates keep it from looking like a plain pulse.
                const float flicker = 0.85f + 0.15f * static_cast<float>(std::sin(time * 5.3) * std::sin(time * 2.1));
                const float on = *lit ? 1.0f : 0.25f;
                // Lit, the glow's alpha peaks at 0.55; dimmed, at 0.55 * 0.25, about 0.14.
                c.draw_glow(m, rad * 1.6f, with_alpha(th.glow, 0.55f * on * flicker), engine::render::Blend::Additive);
                c.fill_circle(m, rad * 0.8f, engine::render::Paint::vertical({60, 70, 120, 255}, {30, 36, 70, 255}));
                // The flame breathes only slightly, between 0.97 and 1 times half the radius.
                // Dimming fades its lower colour, while the upper one stays as it is.
                c.fill_circle(m, rad * 0.5f * (0.9f + 0.1f * flicker),
                              engine::render::Paint::vertical(mix(th.accent_soft, th.accent, 0.2f),
                                                              with_alpha(th.accent_deep, on)));
                c.stroke_circle(m, rad * 0.8f, 3, {255, 255, 255, 60});
            }};
}

// The sky behind the cards: night overhead and the first warmth of dawn along the ground.
class GallerySky : public engine::core::Controller {
public:
    void render(Canvas& c) override {
        const float t = static_cast<float>(engine().clock().unscaled_time());
        // The sky's area is shifted so that its moon rises in the gap beside the title.
        art::Backdrop::draw(c, art::Mood::Night, {-200, -150, 2140, 1230}, 1110, t);
        // These glows add light to what is already there, so they must follow the backdrop. Their
        // centres lie below its lower edge at -150 + 1230 = 1080, which leaves just the upper part
        // of each circle in the sky: this one reaches up to y = 1240 - 980 = 260.
        c.draw_glow({960, 1240}, 980, {255, 168, 128, 70}, engine::render::Blend::Additive);
        c.draw_glow({300, 1180}, 520, {255, 200, 150, 40}, engine::render::Blend::Additive);
    }
};

// The gallery's own controller: it wires the widgets' events to the status labels and opens
// the message box and the busy indicator from the buttons of the bottom bar.
class WidgetGalleryScreen : public engine::core::Controller {
public:
    // Null until the last steps of the scene builder. OpenPopUp uses it unchecked, so it must be
    // set before a message button can be pressed; the same holds for `indicator` and ShowBusy.
    PopUpHandler* popUp = nullptr;
    ActivityIndicator* indicator = nullptr;
    // Set by BuildMessages, the last of the four builders. Until then Status drops its text, so an
    // event that fires while the earlier cards are being built does no harm.
    Text* status = nullptr;
    // Shared state: the lantern sprite reads it through a pointer at every draw, and the lantern
    // button flips it.
    bool lanternLit = true;

    void Status(const std::string& text) {
        if (status) status->set_text(text);
    }

    void OpenPopUp(const std::string& title, const std::string& message, IconType icon, PopUpType form) {
        // Cancels the timer of an earlier buttonless note. Without this, a note opened at 0 s
        // would still fire at 2.5 s and close a different message opened at 2 s.
        hide_.stop();
        popUp->ShowPopUp(title, message, icon, form, [this](PopUpEventType e) {
            // Anything other than YES or NO is reported as OK.
            Status(e == PopUpEventType::YES ? "Closed with YES" : e == PopUpEventType::NO ? "Closed with NO" : "Closed with OK");
        });
        Status("A message is open");
        // A box without buttons stays until code hides it: here the screen does, after a while.
        if (form == PopUpType::NONE) hide_ = start_routine(HideLater());
    }

    void ShowBusy() {
        // A second press starts the two seconds afresh: pressed at 0 s and again at 1.5 s, the
        // indicator goes away at 3.5 s. Without the stop, the first routine would hide it at 2 s.
        busy_.stop();
        indicator->ShowIndicator("Wisp is gathering your progress");
        Status("Busy for two seconds");
        busy_ = start_routine(BusyFor());
    }

private:
    // Runs as a coroutine on this controller, so the frames go on during the wait. OpenPopUp keeps
    // its handle in hide_ and can stop it before the box is touched.
    engine::core::Routine HideLater() {
        co_await engine::core::wait(2.5);
        popUp->HidePopUp();
        Status("The note closed by itself");
    }
    engine::core::Routine BusyFor() {
        co_await engine::core::wait(2.0);
        indicator->HideIndicator();
        Status("Done");
    }

    // Two handles, so that stopping one timer leaves the other running.
    engine::core::RoutineHandle hide_, busy_;
};

void BuildWords(Node& ui, WidgetGalleryScreen& screen) {
    const Theme& t = theme();
    Node& card = Card(ui, "Words", "Words", {60, kCardTop}, {kCardWidth, kCardHeight});

    auto& rich = Label(card, "m_richText_Text", {kPad, 96}, {kInner, 130},
                       "Breathe in <color=#F6B468>slowly</color>, hold it <b>gently</b>, and let the night "
                       "<color=#84D6AC>carry</color> the rest.",
                       t.font_body, t.text);
    rich.style.valign = engine::render::VAlign::Top;
    rich.style.line_spacing = 1.1f;

    auto& story = Label(card, "m_story_Text", {kPad, 240}, {kInner, 84}, kStory, 28, t.text_muted);
    story.style.valign = engine::render::VAlign::Top;
    // The typewriter sits on the same node as the story's Text.
    auto& typer = story.node().add<TypeWritingText>();
    typer.typingSpeed = 0.045f;
    typer.startTypingOnAwake = true;
    auto& again = At(card, "OnReplayStoryClicked", {kPad + kInner - 120, 26}, {120, 52}).add<Button>("Again", Button::Look::Ghost);
    again.font_size = 26;
    // The full sentence is put back before typing restarts, so a replay does not depend on what
    // the label holds when the button is pressed halfway through.
    again.on_click.add([&story, &typer] {
        story.set_text(kStory);
        typer.StartTypewriting();
    });

    Caption(card, "NameCaption", {kPad, 344}, "Your name");
    auto& name = At(card, "m_name_InputField", {kPad, 380}, {kInner, 80}).add<InputField>("What shall Wisp call you?");
    name.character_limit = 24;
    auto& greeting = Label(card, "m_greeting_Text", {kPad, 466}, {kInner, 36}, "Hello, friend.", 27, t.accent_soft,
                           FontWeight::Medium);
    // Clearing the field brings back the opening greeting instead of leaving "Hello, ."; typing
    // "Ada" gives "Hello, Ada.".
    name.on_value_changed.add([&greeting](const std::string& v) {
        greeting.set_text(v.empty() ? "Hello, friend." : "Hello, " + v + ".");
    });

    // No listener is attached here, so what is typed is not echoed to the greeting or the status
    // line.
    At(card, "m_password_InputField", {kPad, 512}, {kInner, 80})
        .add<InputField>("Password", InputField::ContentType::Password);

    struct Choice {
        const char* name;
        const char* label;
        Button::Look look;
        float width;
    };
    // The widths and the two gaps of 10 fill the row exactly: 200 + 150 + 130 + 20 = 500, with the
    // buttons at x = 40, 250 and 410.
    const Choice choices[] = {{"OnBeginClicked", "Begin", Button::Look::Primary, 200},
                              {"OnLaterClicked", "Later", Button::Look::Secondary, 150},
                              {"OnSkipClicked", "Skip", Button::Look::Ghost, 130}};
    float x = kPad;
    for (const Choice& ch : choices) {
        auto& b = At(card, ch.name, {x, 608}, {ch.width, 74}).add<Button>(ch.label, ch.look);
        // Built as a string and captured by copy, because the table and the loop variable are gone
        // by the time a click arrives.
        const std::string said = std::string(ch.label) + " pressed";
        b.on_click.add([&screen, said] { screen.Status(said); });
        x += ch.width + 10;
    }
}

void BuildChoices(Node& ui, WidgetGalleryScreen& screen) {
    const Theme& t = theme();
    Node& card = Card(ui, "Choices", "Choices", {670, kCardTop}, {kCardWidth, kCardHeight});

    auto& music = At(card, "m_music_Toggle", {kPad, 100}, {230, 56}).add<Toggle>("Music", Toggle::Look::Switch, true);
    music.on_value_changed.add([&screen](bool on) { screen.Status(on ? "Music on" : "Music off"); });
    auto& remind = At(card, "m_reminder_Toggle", {kPad + 250, 100}, {250, 56}).add<Toggle>("Evenings", Toggle::Look::Check);
    remind.on_value_changed.add([&screen](bool on) { screen.Status(on ? "Reminder on" : "Reminder off"); });

    Caption(card, "FeelingCaption", {kPad, 178}, "How do you feel?");
    Node& chips = At(card, "Feelings", {kPad, 214}, {kInner, 60});
    // The group sits on the chips' parent node, and each chip joins it below.
    auto& group = chips.add<ToggleGroup>();
    auto& feeling = Label(card, "m_feeling_Text", {kPad + 260, 178}, {kInner - 260, 32}, "Feeling calm", theme().font_caption,
                          t.accent_soft, FontWeight::Medium, HAlign::Right);
    // Matched to kFeelings by position.
    const char* names[] = {"m_calm_Toggle", "m_hopeful_Toggle", "m_tired_Toggle"};
    for (int i = 0; i < 3; ++i) {
        std::string label = kFeelings[i];
        label[0] = static_cast<char>(label[0] - 'a' + 'A');
        // Steps of 170 with chips 160 wide end at 340 + 160 = 500, the row's full width. The first
        // chip starts on, which agrees with the label's opening text "Feeling calm".
        auto& chip = At(chips, names[i], {i * 170.0f, 0}, {160, 60}).add<Toggle>(label, Toggle::Look::Chip, i == 0);
        chip.set_group(&group);
        const std::string said = std::string("Feeling ") + kFeelings[i];
        // Only a chip that turns on writes the label. Were the chip turning off to write too, the
        // text would depend on which of the two reported last.
        chip.on_value_changed.add([&feeling, said](bool on) {
            if (on) feeling.set_text(said);
        });
    }

    Caption(card, "LengthCaption", {kPad, 296}, "Meditation length");
    auto& length = At(card, "m_length_Dropdown", {kPad, 332}, {kInner, 78}).add<Dropdown>("Choose a length");
    length.add_options({"5 minutes", "10 minutes", "15 minutes", "20 minutes"});
    // Reads the text from the dropdown rather than using the index, so the status follows the
    // options if they change: "Length: 10 minutes".
    length.on_value_changed.add([&screen, &length](int) { screen.Status("Length: " + length.shown_text()); });

    Caption(card, "VolumeCaption", {kPad, 432}, "Volume");
    auto& volumeText = Label(card, "m_volume_Text", {kPad + 200, 432}, {kInner - 200, 32}, "60%", theme().font_caption,
                             t.accent_soft, FontWeight::Medium, HAlign::Right);
    // The starting value and the label's "60%" above are written separately and must be kept
    // equal.
    auto& volume = At(card, "m_volume_Slider", {kPad, 470}, {kInner, 48}).add<Slider>(0, 1, 0.6f);
    volume.on_value_changed.add([&volumeText](float v) {
        // Rounds instead of cutting off: 0.456 shows as 46%, where a plain cast would give 45%.
        volumeText.set_text(std::to_string(static_cast<int>(std::lround(v * 100))) + "%");
    });

    // A canvas group: the lantern card dims and locks while the lantern rests.
    Node& lantern = At(card, "m_lantern_Group", {kPad, 548}, {316, 112});
    auto& groupFade = lantern.add<CanvasGroup>();
    lantern.add<Image>(engine::render::Paint::vertical(with_alpha(t.secondary_top, 0.55f), with_alpha(t.secondary_bottom, 0.55f)),
                       Shape::Rounded, t.radius);
    // The sprite gets the address of the screen's flag. The picture is no raycast target, so it
    // does not take part in hit tests.
    At(lantern, "m_lantern_Image", {14, 12}, {88, 88}).add<Image>(Lantern(&screen.lanternLit)).raycast_target = false;
    auto& light = At(lantern, "OnLanternClicked", {116, 24}, {180, 64}).add<Button>("Dim it", Button::Look::Secondary);
    light.font_size = 28;
    // The caption names what the next press will do, so it is chosen after the flag has flipped.
    light.on_click.add([&light, &screen] {
        screen.lanternLit = !screen.lanternLit;
        light.label = screen.lanternLit ? "Dim it" : "Light it";
        screen.Status(screen.lanternLit ? "The lantern glows" : "The lantern dims");
    });
    // A child of the card, not of the lantern's group. Inside the group it would be locked by its
    // own switch and could not be turned off again.
    auto& rest = At(card, "m_rest_Toggle", {kPad + 340, 576}, {160, 56}).add<Toggle>("Rest", Toggle::Look::Switch);
    rest.on_value_changed.add([&groupFade](bool on) {
        groupFade.alpha = on ? 0.35f : 1.0f;
        groupFade.interactable = !on;
    });
}

void BuildLists(Node& ui, WidgetGalleryScreen& screen) {
    const Theme& t = theme();
    Node& card = Card(ui, "Lists", "Lists", {1280, kCardTop}, {kCardWidth, kCardHeight});

    // A scroll view of breathing tips with its bar.
    auto& tips = At(card, "m_tips_ScrollView", {kPad, 96}, {kInner - 26, 186}).add<ScrollView>();
    const char* lines[] = {"Breathe in for four counts.", "Hold, and let go of your jaw.",
                           "Breathe out for six counts.", "Notice one sound near you.",
                           "Notice one sound far away.", "Let your shoulders drop.",
                           "Feel the ground holding you.", "Smile, just a little."};
    const float lineH = 46;
    // Eight lines of 46 make 368, about twice the view's height of 186, so there is something to
    // scroll. The count 8 also appears in the loop and in the bar's handle size.
    tips.set_content_size({kInner - 26, lineH * 8});
    for (int i = 0; i < 8; ++i) {
        Label(tips.content(), "Tip" + std::to_string(i + 1), {6, i * lineH}, {kInner - 40, lineH},
              std::string("<color=#FFDEAE>") + std::to_string(i + 1) + ".</color>  " + lines[i], 27, t.text)
            .style.wrap = false;
    }
    auto& bar = At(card, "m_tips_Scrollbar", {kPad + kInner - 12, 100}, {12, 178}).add<Scrollbar>(true);
    // The visible share of the content: 186 / 368, about half the bar.
    bar.handle_size = 186 / (lineH * 8);
    tips.set_vertical_scrollbar(&bar);

    // A recycling list of days: only the rows that show exist; a row is named after its day.
    auto& days = At(card, "m_days_List", {kPad - 8, 296}, {kInner + 16, 200}).add<RecyclingList>();
    days.item_extent = 54;
    days.spacing = 8;
    days.padding = 8;
    // Builds a row's frame with an empty label; the update callback fills in the day. The label
    // must remain the last child added, because that is how update finds it.
    days.create = [](Node& view, int) {
        const Theme& th = theme();
        view.add<Image>(engine::render::Paint::vertical(with_alpha(th.secondary_top, 0.5f), with_alpha(th.secondary_bottom, 0.5f)),
                        Shape::Rounded, th.radius_small);
        Node& label = add_ui_node(view, "Day");
        RectTransform::of(label)->stretch(22, 0, 16, 0);
        label.add<Text>("", text_style(26, th.text));
    };
    days.update = [](Node& view, int index) {
        // Found by position, since the next step renames the node and a search for "Day" would
        // fail when the row is reused.
        Node* label = view.children().empty() ? nullptr : view.children().back().get();
        if (!label) return;
        // Indices count from 0 and names from 1. Index 7 becomes "Day8" and, as 7 % 7 = 0, shows
        // "a quiet walk" again.
        label->set_name("Day" + std::to_string(index + 1));
        label->get<Text>()->set_text("<b>Day " + std::to_string(index + 1) + "</b>  <color=#B2BED8>" +
                                     kDayThings[index % 7] + "</color>");
    };
    // Set once both callbacks are in place, since rows cannot be made or filled without them.
    days.set_count(kDays);

    // A snapping carousel of mandalas; a tap glides to the tapped one.
    auto& mandalaText = Label(card, "m_mandala_Text", {kPad, 514}, {kInner, 32}, "Mandala 3 of 9", theme().font_caption,
                              t.accent_soft, FontWeight::Medium, HAlign::Center);
    auto& carousel = At(card, "m_mandala_Carousel", {kPad - 8, 550}, {kInner + 16, 124}).add<SnappingCarousel>();
    carousel.cell_width = 112;
    carousel.spacing = 20;
    carousel.create = [](Node& cell, int index) { cell.add<Image>(Mandala(index)).raycast_target = false; };
    carousel.set_count(kMandalas);
    // A tap asks for the glide and reports the choice; the caption is left to on_index_changed, so
    // it follows swipes and taps alike.
    carousel.on_tap.add([&carousel, &screen](int i) {
        carousel.scroll_to(i, 0.35f);
        screen.Status("Mandala " + std::to_string(i + 1) + " chosen");
    });
    carousel.on_index_changed.add([&mandalaText](int i) {
        mandalaText.set_text("Mandala " + std::to_string(i + 1) + " of " + std::to_string(kMandalas));
    });
    // Index 2 is the third mandala, in line with the caption's hand-written "Mandala 3 of 9".
    // Change the two together.
    carousel.jump_to(2);
}

void BuildMessages(Node& ui, WidgetGalleryScreen& screen) {
    const Theme& t = theme();
    Node& bar = At(ui, "Messages", {60, 896}, {1800, 150});
    bar.add<Panel>();
    Label(bar, "Heading", {kPad, 18}, {400, 46}, "Messages", 34, t.accent_soft, FontWeight::Bold);
    // From here on, Status has a label to write to.
    screen.status = &Label(bar, "m_status_Text", {500, 18}, {1260, 46}, "Tap a message to open it", theme().font_caption,
                           t.text_muted, FontWeight::Medium, HAlign::Right);

    struct Form {
        const char* name;
        const char* label;
        const char* title;
        const char* message;
        IconType icon;
        PopUpType type;
        Button::Look look;
    };
    // The first four entries vary the icon and the last three vary the box's buttons. The texts
    // are string literals, so the plain pointers stay valid after this function returns.
    const Form forms[] = {
        {"OnSuccessPopUpClicked", "Success", "Success", "Your painting was saved.", IconType::SUCCESS, PopUpType::OK,
         Button::Look::Secondary},
        {"OnWarningPopUpClicked", "Warning", "Alert", "Please check your internet connection.", IconType::WARNING,
         PopUpType::OK, Button::Look::Secondary},
        {"OnErrorPopUpClicked", "Error", "Error", "Something went wrong. Please try again.", IconType::ERROR,
         PopUpType::OK, Button::Look::Secondary},
        {"OnNoIconPopUpClicked", "No icon", "Information", "A quiet note, without a picture.", IconType::NONE,
         PopUpType::OK, Button::Look::Secondary},
        {"OnOkFormPopUpClicked", "OK", "Awesome", "You finished today's meditation.", IconType::SUCCESS, PopUpType::OK,
         Button::Look::Ghost},
        {"OnYesNoPopUpClicked", "Yes / No", "Information", "Are you sure, about deleting this Journal Entry?",
         IconType::WARNING, PopUpType::YESNO, Button::Look::Ghost},
        {"OnNoButtonPopUpClicked", "No button", "Information", "Wisp is listening. This note closes by itself.",
         IconType::NONE, PopUpType::NONE, Button::Look::Ghost},
    };
    const std::array<Sprite, 3> icons = SharedArt::StatusIcons();
    // Eight buttons with seven gaps take 8 * 200 + 7 * 17 = 1719. Starting at 40 they end at 1759,
    // inside the bar's 1800; a ninth would not fit.
    const float w = 200, gap = 17;
    float x = kPad;
    for (const Form& f : forms) {
        auto& b = At(bar, f.name, {x, 72}, {w, 60}).add<Button>(f.label, f.look);
        b.font_size = 27;
        // The enum value serves as the index, so the icon types must match the order of the three
        // pictures. NONE has no picture and must be kept out of the lookup.
        if (f.icon != IconType::NONE && f.look == Button::Look::Secondary) b.icon = icons[static_cast<int>(f.icon)];
        // The click needs its own copy, because `f` refers to an array that ends with this
        // function.
        const Form form = f;
        b.on_click.add([&screen, form] { screen.OpenPopUp(form.title, form.message, form.icon, form.type); });
        x += w + gap;
    }
    auto& busy = At(bar, "OnBusyClicked", {x, 72}, {w, 60}).add<Button>("Busy", Button::Look::Primary);
    busy.font_size = 27;
    busy.on_click.add([&screen] { screen.ShowBusy(); });
}

}  // namespace

// Registers the builder that puts the whole scene together. The screen controller is created
// before the cards because their callbacks hold references to it, and its pop-up and indicator
// pointers are filled in at the very end.
void RegisterWidgetGallery(engine::core::SceneRegistry& scenes) {
    scenes.add("WidgetGallery", [](Node& root) {
        const Theme& t = theme();
        root.add_child("Sky").add<GallerySky>();
        for (int i = 0; i < 2; ++i) {
            Node& flies = root.add_child("Fireflies");
            // Centres at x = 480 and 1440. With a spawn radius of 460 the two swarms span 20 to
            // 940 and 980 to 1900, side by side without overlapping.
            const Vec2 at{480.0f + i * 960, 520};
            auto fireflies = art::ParticlePresets::fireflies();
            fireflies.spawn_radius = 460;
            // The burst is given its point explicitly, as the node itself is moved only
            // afterwards.
            flies.add<engine::anim::ParticleEmitter>(fireflies, true, 21 + i).system().burst(6, at);
            flies.local_position = {at.x, at.y, 0};
        }

        auto& screen = root.add_child("WidgetGallery").add<WidgetGalleryScreen>();
        Node& ui = add_ui_node(root, "Screen");
        RectTransform::of(ui)->stretch();
        Label(ui, "Title", {60, 38}, {1200, 80}, "The Widget Garden", t.font_heading, t.text, FontWeight::Bold);
        Label(ui, "Subtitle", {64, 114}, {1200, 44}, "Every control of the game, in one quiet place", t.font_body,
              t.text_muted);
        BuildWords(ui, screen);
        BuildChoices(ui, screen);
        BuildLists(ui, screen);
        BuildMessages(ui, screen);

        // Wisp rests on the top edge of the lists card and keeps the gallery company.
        Node& wisp = root.add_child("Wisp");
        // Six units below the cards' top edge, and within the lists card, which spans x = 1280 to
        // 1860.
        wisp.local_position = {1740, kCardTop + 6, 0};
        auto& animator = wisp.add<engine::anim::Animator>();
        art::WispClips::install(animator);
        wisp.add<art::WispView>(0.5f, art::WispPalette::night());
        auto& guide = wisp.add<WispAnimator>();
        guide.setIdleState = true;
        guide.seed(3);

        // Every button of the gallery gives the game's press feedback: it shrinks a step and
        // clicks on press, and grows back on release.
        std::vector<Button*> buttons;
        // Must come after all four builders, or later buttons would be missed. The pop-up is built
        // after this pass, so its buttons are not bound here.
        root.get_all_in_children<Button>(buttons, true);
        for (Button* b : buttons)
            SharedWidgets::BindPressFeedback(*b, [](Node* n) { PressFeedback::Down(n); },
                                             [](Node* n) { PressFeedback::Up(n); });

        // Added after the rest of the scene. Both pointers refer to components under `root`, so
        // the screen may use them only while those nodes exist.
        screen.popUp = &SharedWidgets::BuildPopUp(root);
        screen.indicator = &SharedWidgets::BuildActivityIndicator(root);
    });
}

}  // namespace app
