/*
 * Builds the journal screen as a tree of nodes and hands the pieces to the controllers that drive
 * it. Small helpers place nodes, labels and buttons; the page builders use them, attach a manager
 * to each page and fill in its pointers. JournalUIManager has to exist before the builders run,
 * because buttons, panels and the page list are wired to it. Each page builder appends to
 * `screen.pages`, and navigation goes by index, so the order of those calls is the order of the
 * composer. Pictures that change read their slider or toggle when drawn and keep no copy of its
 * value.
 */
#include "journal/JournalScene.hpp"

#include <functional>
#include <string>

#include "art/wisp/WispPainter.hpp"
#include "core/net/Internet.hpp"
#include "core/net/RequestAPI.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextArea.hpp"
#include "engine/ui/Theme.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "journal/CategoriesManager.hpp"
#include "journal/DayDetailsManager.hpp"
#include "journal/EntriesManager.hpp"
#include "journal/EntryConfirmationPanelManager.hpp"
#include "journal/EntryDetailsManager.hpp"
#include "journal/EntryManager.hpp"
#include "journal/EntryPanelManager.hpp"
#include "journal/FeelingsStatusManager.hpp"
#include "journal/JournalAPIManager.hpp"
#include "journal/JournalArt.hpp"
#include "journal/JournalUIManager.hpp"
#include "map/PopUpHandler.hpp"
#include "map/SharedWidgets.hpp"

using engine::core::Node;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::FontWeight;
using engine::render::HAlign;
using engine::render::Paint;
using engine::render::VAlign;
using namespace engine::ui;

namespace {

// The default size of a card. Elements on a page are anchored to different edges of it, so a new
// size moves those on the right and bottom relative to those on the left and top.
constexpr Vec2 kCardSize{1400, 780};
// The confirmation page's view of the message is cut here, with an ellipsis and a note.
constexpr int kPreviewCharacters = 380;

class StudyBackdrop : public engine::core::Controller {
  public:
    void render(Canvas& canvas) override {
        JournalArt::Study(canvas, {0, 0, 1920, 1080}, static_cast<float>(engine().clock().time()));
    }
};

// `anchor` is a fraction of the parent and `pos` the offset of the rectangle's centre from it,
// with y growing downwards. A 300 by 92 button with anchor {0, 1} and offset {200, -80} covers 50
// to 350 from the left edge and 34 to 126 above the bottom.
Node& Place(Node& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->place(anchor, pos, size);
    return n;
}

// Follows the parent's size instead of having one of its own, which suits whole-screen panels and
// the tile behind a toggle.
Node& Stretch(Node& parent, const std::string& name) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->stretch();
    return n;
}

Text& Label(Node& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
            const std::string& text, float fontSize, Color color,
            FontWeight weight = FontWeight::Regular, HAlign align = HAlign::Center,
            VAlign valign = VAlign::Middle) {
    // The text component is returned instead of the node, so that callers can adjust its style or
    // keep its address for a manager.
    auto& label = Place(parent, name, anchor, pos, size)
                      .add<Text>(text, text_style(fontSize, color, weight, align, valign));
    return label;
}

// What the user wrote is shown as plain text: markup typed into an entry stays as typed.
Text& UserText(Node& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
               int maxCharacters, float fontSize = 32) {
    auto& text = Label(parent, name, anchor, pos, size, "", fontSize, Color{58, 46, 50, 255},
                       FontWeight::Medium, HAlign::Left, VAlign::Top);
    text.style.rich_text = false;
    text.style.line_spacing = 1.15f;
    // The cap belongs to this label, and each page picks its own: 160 characters on the feelings
    // page, 380 on the confirmation page.
    text.max_characters = maxCharacters;
    return text;
}

Button& MakeButton(Node& parent, JournalUIManager& screen, const std::string& operation,
                   Vec2 anchor, Vec2 pos, Vec2 size, const std::string& label,
                   std::function<void()> onClick, Button::Look look = Button::Look::Primary) {
    // The operation name becomes the node's name, so a button can be found in the tree by the
    // method it calls.
    auto& button = Place(parent, operation, anchor, pos, size).add<Button>(label, look);
    button.on_click.add(std::move(onClick));
    // The feedback goes through the screen, which ignores presses on a switched-off button. Both
    // callbacks hold `screen` by reference, so it has to live as long as the button.
    SharedWidgets::BindPressFeedback(
        button, [&screen](Node* n) { screen.OnButtonClickedDownState(n); },
        [&screen](Node* n) { screen.OnButtonClickedUpState(n); });
    return button;
}

// The centre lies 50 units below the parent's middle to leave room for the top bar. In a parent
// 1080 high, the default card covers 200 to 980, while the bar covers 0 to 160.
Node& Card(Node& parent, const std::string& name, Vec2 size = kCardSize) {
    Node& card = Place(parent, name, {0.5f, 0.5f}, {0, 50}, size);
    card.add<Panel>();
    return card;
}

// A page of the composer: its card, step line, question, and the Previous and Next buttons.
Node& Page(Node& root, JournalUIManager& screen, const std::string& name, int step,
           const std::string& question, const std::string& nextLabel, Button** nextOut = nullptr) {
    // `step` is only the number printed. The page's real place comes from when its builder pushes
    // it to `screen.pages`, so step 3 has to land at index 2. The buttons of all pages call the
    // same two screen methods, which act on the screen's own index and not on the page they were
    // pressed on.
    const Theme& t = theme();
    Node& page = Stretch(root, name);
    Node& card = Card(page, "Card");
    Label(card, "Step", {0.5f, 0}, {0, 60}, {1200, 40}, "Step " + std::to_string(step) + " of 5",
          t.font_caption, t.accent_soft, FontWeight::Medium);
    Label(card, "Question", {0.5f, 0}, {0, 120}, {1260, 70}, question, t.font_title, t.text,
          FontWeight::Bold);
    MakeButton(
        card, screen, "OnPreviousButtonClicked", {0, 1}, {200, -80}, {300, 92}, "Back",
        [&screen] { screen.OnPreviousButtonClicked(); }, Button::Look::Secondary);
    auto& next = MakeButton(card, screen, "OnNextButtonClicked", {1, 1}, {-220, -80}, {340, 92},
                            nextLabel, [&screen] { screen.OnNextButtonClicked(); });
    // Only the message page asks for the button, because its manager needs it; the other pages
    // leave `nextOut` null.
    if (nextOut) *nextOut = &next;
    page.set_active(false);
    return page;
}

void BuildTopBar(Node& root, JournalUIManager& screen) {
    const Theme& t = theme();
    // The bar hangs from the root and not from a panel, so HideAllScreens leaves it, and with it
    // the way back to the map, in place.
    Node& bar = Place(root, "TopBar", {0.5f, 0}, {0, 80}, {1920, 160});
    auto& back = MakeButton(
        bar, screen, "GoBackToMap", {0, 0.5f}, {110, 0}, {108, 92}, "",
        [&screen] { screen.GoBackToMap(); }, Button::Look::Secondary);
    back.icon = JournalArt::MapSign();
    Label(bar, "Title", {0, 0.5f}, {400, -14}, {360, 70}, "Journal", t.font_heading, t.text,
          FontWeight::Bold, HAlign::Left);
    Label(bar, "Subtitle", {0, 0.5f}, {520, 42}, {600, 40}, "Set down what is on your mind",
          t.font_caption, t.text_muted, FontWeight::Medium, HAlign::Left)
        .style.wrap = false;
}

void BuildTutorial(Node& root, JournalUIManager& screen) {
    const Theme& t = theme();
    Node& panel = Stretch(root, "tutorialPanel");
    Node& card = Card(panel, "Card", {1240, 640});
    // The picture is drawn relative to the card, in the part the text leaves free: the glow
    // reaches 230 around x 230 and so ends at 460, where the 720-wide texts centred on 820 begin.
    // The pointer from `get` is used unchecked because Card adds the Panel.
    card.get<Panel>()->draw = [](Canvas& c, Rect r) {
        c.draw_glow({r.x + 230, r.y + r.h * 0.55f}, 230, with_alpha(theme().glow, 0.18f),
                    engine::render::Blend::Additive);
        art::WispLook look;
        look.feet = {r.x + 230, r.y + r.h * 0.76f};
        look.scale = 1.1f;
        art::WispPainter::draw(c, look, art::WispPose{});
    };
    Label(card, "Title", {0, 0}, {820, 110}, {720, 80}, "Welcome to your journal", t.font_title,
          t.text, FontWeight::Bold, HAlign::Left);
    auto& body = Label(card, "Message", {0, 0}, {820, 300}, {720, 260},
                       "Whenever something is on your mind, write it down here. Choose what it is "
                       "about, say how your "
                       "day went and how you feel, and decide whether it is in your hands. Then "
                       "let it float away, "
                       "or put it away until next time.",
                       t.font_body, t.text_muted, FontWeight::Regular, HAlign::Left, VAlign::Top);
    body.style.line_spacing = 1.15f;
    // Closing goes through the screen, which records that the journal has been started and then
    // opens the menu.
    MakeButton(card, screen, "OnHideTutorials", {0, 1}, {640, -80}, {380, 92}, "Let us begin",
               [&screen] { screen.OnHideTutorials(); });
    panel.set_active(false);
    screen.tutorialPanel = &panel;
}

void BuildMenu(Node& root, JournalUIManager& screen) {
    const Theme& t = theme();
    Node& panel = Stretch(root, "menuPanel");
    Node& card = Card(panel, "Card", {1240, 640});
    // Wisp is painted after the paper and so stands in front of it. On this card the feet are at
    // 0.92 * 640, about 589, just below the sheet's lower edge at 550. Both stay left of the
    // title, which begins at 860 - 320 = 540.
    card.get<Panel>()->draw = [](Canvas& c, Rect r) {
        JournalArt::Paper(c, {r.x + 90, r.y + 110, 380, 440});
        art::WispLook look;
        look.feet = {r.x + 380, r.y + r.h * 0.92f};
        look.scale = 0.7f;
        art::WispPainter::draw(c, look, art::WispPose{});
    };
    Label(card, "Title", {0, 0}, {860, 120}, {640, 80}, "What would you like to do?", t.font_title,
          t.text, FontWeight::Bold, HAlign::Left);
    Label(card, "Hint", {0, 0}, {860, 200}, {640, 60}, "Writing a worry down makes it lighter.",
          t.font_body, t.text_muted, FontWeight::Regular, HAlign::Left);
    // Starting an entry is the same call as a page's Next button: with the screen's index at -1 it
    // moves to page 0, and that step also resets the current entry.
    MakeButton(card, screen, "OnNextButtonClicked", {0, 0}, {860, 330}, {560, 100},
               "Write a new entry", [&screen] { screen.OnNextButtonClicked(); });
    MakeButton(
        card, screen, "OnJournalEntriesButtonClicked", {0, 0}, {860, 460}, {560, 100},
        "Read my entries", [&screen] { screen.OnJournalEntriesButtonClicked(); },
        Button::Look::Secondary);
    panel.set_active(false);
    screen.menuPanel = &panel;
}

// A toggle drawn by its own picture: a soft tile that lights up while it is on.
Toggle& PictureToggle(Node& parent, const std::string& name, Vec2 pos, Vec2 size, Sprite picture,
                      const std::string& caption, bool on = false) {
    const Theme& t = theme();
    Node& n = Place(parent, name, {0, 0}, pos, size);
    auto& toggle = n.add<Toggle>("", Toggle::Look::None, on);
    // The draw callback runs long after this function has returned, so it keeps a pointer to the
    // component. It asks for the state at each draw, and no listener is needed when the toggle
    // changes.
    Toggle* self = &toggle;
    auto& tile = Stretch(n, "Tile").add<Image>();
    // The tile covers the whole toggle, so it has to let the pointer through for the press to
    // reach the toggle itself. The same goes for the picture below.
    tile.raycast_target = false;
    tile.draw = [self](Canvas& c, Rect r) {
        const Theme& th = theme();
        const bool lit = self->is_on();
        c.fill_rounded_rect(
            r, th.radius,
            lit ? Paint::vertical(with_alpha(th.accent, 0.45f), with_alpha(th.accent_deep, 0.35f))
                : Paint::vertical(with_alpha(th.secondary_top, 0.5f),
                                  with_alpha(th.secondary_bottom, 0.5f)));
        c.stroke_rounded_rect(r, th.radius, lit ? 4.0f : 1.5f,
                              lit ? th.accent_soft : th.panel_edge);
    };
    // The picture scales with the tile's height. At 176 units it is about 91.5 square, centred
    // 70.4 down, and ends near 116, while the caption starts at 176 - 36 - 22 = 118. In a tile
    // lower than about 171 the two would overlap.
    Node& art =
        Place(n, "Picture", {0.5f, 0}, {0, size.y * 0.4f}, {size.y * 0.52f, size.y * 0.52f});
    art.add<Image>(std::move(picture)).raycast_target = false;
    Label(n, "Caption", {0.5f, 1}, {0, -36}, {size.x - 20, 44}, caption, t.font_caption, t.text,
          FontWeight::Bold);
    return toggle;
}

void BuildCategoryPage(Node& root, JournalUIManager& screen) {
    Node& page = Page(root, screen, "CategoryPage", 1, "What is on your mind?", "Next");
    // Page gives its card this name, and the result is dereferenced unchecked, so the two names
    // have to stay the same. The other page builders rely on this too.
    Node& card = *page.find("Card");
    auto& manager = page.add<CategoriesManager>();
    Node& container = Place(card, "CategoryToggles", {0.5f, 0}, {0, 400}, {1260, 380});
    auto& group = container.add<ToggleGroup>();
    // Two rows of three. Tile 4 is in column 1 and row 1, which gives x 430 and y 190 and a centre
    // at {630, 280}. `i / 3` has to remain an integer division, or the tiles would step down
    // gradually instead of forming rows.
    for (int i = 0; i < 6; ++i) {
        const float x = (i % 3) * 420.0f + 10, y = (i / 3) * 190.0f;
        // One index selects the node's name, the picture and the caption, so the pictures have to
        // be in the same order as `categoryNames`.
        auto& toggle =
            PictureToggle(container, "Category:" + std::to_string(i), {x + 200, y + 90}, {400, 176},
                          JournalArt::Category(i), CategoriesManager::categoryNames[i]);
        // The shared group makes the six exclusive: choosing one releases the one chosen before.
        // None of them is created switched on.
        toggle.set_group(&group);
    }
    manager.container = &container;
    screen.pages.push_back(&page);
}

void BuildDayPage(Node& root, JournalUIManager& screen) {
    const Theme& t = theme();
    Node& page = Page(root, screen, "DayPage", 2, "How has your day been?", "Next");
    Node& card = *page.find("Card");
    auto& manager = page.add<DayDetailsManager>();
    // With whole numbers set, the slider has five positions, 1 to 5, and starts on the middle one.
    auto& slider = Place(card, "daySlider", {0.5f, 0}, {0, 520}, {900, 56}).add<Slider>(1, 5, 3);
    slider.whole_numbers = true;
    Slider* s = &slider;
    auto& face = Place(card, "DayFace", {0.5f, 0}, {0, 340}, {200, 200}).add<Image>();
    face.raycast_target = false;
    // The face reads the slider whenever it is drawn and so follows the knob without a listener.
    // The normalized value puts this slider and the 0 to 4 one on the feelings page on one scale:
    // 3 here and 2 there both give 0.5.
    face.draw = [s](Canvas& c, Rect r) { JournalArt::Face(c, r, s->normalized_value()); };
    Label(card, "Low", {0.5f, 0}, {-300, 590}, {300, 40}, "Rough", t.font_caption, t.text_muted,
          FontWeight::Medium, HAlign::Left);
    Label(card, "High", {0.5f, 0}, {300, 590}, {300, 40}, "Wonderful", t.font_caption, t.text_muted,
          FontWeight::Medium, HAlign::Right);
    manager.daySlider = &slider;
    screen.pages.push_back(&page);
}

void BuildMessagePage(Node& root, JournalUIManager& screen) {
    const Theme& t = theme();
    // Page fills this through `nextOut`, and the page's manager receives it below.
    Button* next = nullptr;
    Node& page = Page(root, screen, "MessagePage", 3, "Tell me about it", "Next", &next);
    Node& card = *page.find("Card");
    auto& manager = page.add<EntryPanelManager>();
    auto& picture = Place(card, "categoryImage", {0, 0}, {170, 280}, {150, 150}).add<Image>();
    picture.raycast_target = false;
    auto& label = Label(card, "categoryLabel", {0, 0}, {170, 390}, {260, 50}, "", t.font_body,
                        t.accent_soft, FontWeight::Bold);
    // The words are written straight onto the journal's page, in as many lines as they take.
    auto& paper = Place(card, "Paper", {0, 0}, {810, 400}, {1000, 420}).add<Image>();
    paper.raycast_target = false;
    paper.draw = [](Canvas& c, Rect r) { JournalArt::Paper(c, r, false); };
    // The field shares the paper's centre and is 60 narrower and 40 lower, which leaves a margin
    // of 30 at the sides and 20 above and below. It draws no frame of its own, since the sheet
    // already serves as one.
    auto& field =
        Place(card, "messageInputField", {0, 0}, {810, 400}, {940, 380}).add<TextArea>();
    field.framed = false;
    field.font_size = 30;
    field.text_color = Color{58, 46, 50, 255};
    field.placeholder_color = Color{150, 128, 124, 255};
    // The number is taken from the manager's own constant, so the sentence changes with the limit.
    // The note starts hidden, and the manager gets a pointer to it.
    auto& note = Label(card, "limitNote", {0, 0}, {810, 632}, {1000, 40},
                       "The entry is full at " + std::to_string(EntryPanelManager::kMessageLimit) +
                           " characters: what went past that was not added.",
                       t.font_caption, t.warning, FontWeight::Bold);
    note.node().set_active(false);
    manager.messageInputField = &field;
    manager.categoryLabel = &label;
    manager.categoryImage = &picture;
    manager.nextButton = next;
    manager.limitNote = &note;
    screen.pages.push_back(&page);
}

void BuildFeelingsPage(Node& root, JournalUIManager& screen) {
    const Theme& t = theme();
    Node& page = Page(root, screen, "FeelingsPage", 4, "How do you feel about it?", "Next");
    Node& card = *page.find("Card");
    auto& manager = page.add<FeelingsStatusManager>();
    auto& paper = Place(card, "Paper", {0.5f, 0}, {0, 270}, {1200, 120}).add<Image>();
    paper.raycast_target = false;
    paper.draw = [](Canvas& c, Rect r) {
        c.fill_rounded_rect(r, 16,
                            Paint::vertical(Color{252, 244, 228, 235}, Color{240, 228, 206, 235}));
    };
    // Only a reminder of the message, at most 160 characters in a smaller size. The next line
    // replaces the top alignment that UserText sets.
    auto& message = UserText(card, "messageText", {0.5f, 0}, {0, 270}, {1140, 96}, 160, 28);
    message.style.valign = VAlign::Middle;
    auto& slider =
        Place(card, "feelingsSlider", {0.5f, 0}, {100, 395}, {800, 56}).add<Slider>(0, 4, 2);
    slider.whole_numbers = true;
    Slider* s = &slider;
    auto& face = Place(card, "FeelingsFace", {0.5f, 0}, {-460, 395}, {110, 110}).add<Image>();
    face.raycast_target = false;
    face.draw = [s](Canvas& c, Rect r) { JournalArt::Face(c, r, s->normalized_value()); };
    Label(card, "ControlQuestion", {0.5f, 0}, {0, 475}, {1200, 50}, "Is it under your control?",
          t.font_body, t.text, FontWeight::Bold);
    Node& controls = Place(card, "controlToggleGroup", {0.5f, 0}, {0, 550}, {1000, 90});
    // The group makes the two answers exclusive, and Yes is on from the start. The captions match
    // the two endings in JournalUIManager::ShowVisualization: burial when the entry has control,
    // release when it has not.
    auto& group = controls.add<ToggleGroup>();
    auto& yes = Place(controls, "YesToggle", {0, 0.5f}, {250, 0}, {480, 88})
                    .add<Toggle>("Yes, put it away until next time", Toggle::Look::Chip, true);
    auto& no = Place(controls, "NoToggle", {1, 0.5f}, {-250, 0}, {480, 88})
                   .add<Toggle>("No, watch it float away", Toggle::Look::Chip, false);
    yes.font_size = no.font_size = t.font_caption;
    yes.set_group(&group);
    no.set_group(&group);
    manager.messageText = &message;
    manager.feelingsSlider = &slider;
    manager.controlToggleGroup = &group;
    manager.yesToggle = &yes;
    manager.noToggle = &no;
    screen.pages.push_back(&page);
}

void BuildConfirmationPage(Node& root, JournalUIManager& screen) {
    const Theme& t = theme();
    // The button reads "Save entry" but calls the same OnNextButtonClicked as on the other pages.
    // It saves because the screen's index is already on the last page.
    Node& page = Page(root, screen, "ConfirmationPage", 5, "Ready to set it down?", "Save entry");
    Node& card = *page.find("Card");
    auto& manager = page.add<EntryConfirmationPanelManager>();
    auto& picture = Place(card, "categoryImage", {0, 0}, {170, 300}, {150, 150}).add<Image>();
    picture.raycast_target = false;
    auto& category = Label(card, "categoryText", {0, 0}, {170, 410}, {260, 50}, "", t.font_body,
                           t.accent_soft, FontWeight::Bold);
    auto& paper = Place(card, "Paper", {0, 0}, {810, 420}, {1000, 380}).add<Image>();
    paper.raycast_target = false;
    paper.draw = [](Canvas& c, Rect r) { JournalArt::Paper(c, r, false); };
    auto& message =
        UserText(card, "messageText", {0.5f, 0}, {110, 260}, {880, 320}, kPreviewCharacters);
    // Created empty and hidden; the manager holds the pointer through which it can be filled and
    // shown.
    auto& note = Label(card, "lengthNote", {0, 0}, {810, 640}, {1000, 40}, "", t.font_caption,
                       t.accent_soft, FontWeight::Medium);
    note.node().set_active(false);
    manager.lengthNote = &note;
    manager.categoryImage = &picture;
    manager.categoryText = &category;
    manager.messageText = &message;
    screen.pages.push_back(&page);
}

// Built once and shared: each row's EntryManager gets a pointer to this one component. As a child
// of the entries panel, it goes out of sight whenever that panel is hidden.
EntryDetailsManager& BuildDetails(Node& parent, JournalUIManager& screen) {
    const Theme& t = theme();
    Node& veil = Stretch(parent, "EntryDetails");
    veil.add<Image>(Paint::vertical(with_alpha(t.dim, 0.7f), with_alpha(t.dim, 0.9f)));
    auto& details = veil.add<EntryDetailsManager>();
    Node& card = Card(veil, "Card", {1300, 820});
    auto& paper = Place(card, "Paper", {0.5f, 0}, {0, 420}, {1160, 480}).add<Image>();
    paper.raycast_target = false;
    paper.draw = [](Canvas& c, Rect r) { JournalArt::Paper(c, r, false); };
    details.dateText = &Label(card, "dateText", {0, 0}, {270, 70}, {440, 50}, "", t.font_body,
                              t.accent_soft, FontWeight::Bold, HAlign::Left);
    details.categoryText = &Label(card, "categoryText", {1, 0}, {-270, 70}, {440, 50}, "",
                                  t.font_body, t.text, FontWeight::Bold, HAlign::Right);
    details.controlText = &Label(card, "controlText", {0.5f, 0}, {0, 130}, {1160, 50}, "",
                                 t.font_caption, t.text_muted, FontWeight::Medium);
    // The whole message, scrolled by the wheel or a drag; only the lines in sight are laid out.
    auto& text = Place(card, "messageText", {0.5f, 0}, {0, 420}, {1100, 440}).add<TextArea>();
    text.read_only = true;
    text.framed = false;
    text.font_size = 30;
    text.text_color = Color{58, 46, 50, 255};
    details.messageText = &text;
    // `details` is itself a reference to the component, so the callback is bound to the component
    // and not to a local of this function. It stays valid after the return, for as long as the
    // veil exists.
    MakeButton(
        card, screen, "OnCloseClicked", {0.5f, 1}, {0, -56}, {300, 84}, "Close",
        [&details] { details.OnCloseClicked(); }, Button::Look::Secondary);
    veil.set_active(false);
    return details;
}

EntryManager& BuildRow(Node& container, JournalUIManager& screen, EntryDetailsManager& details,
                       int index) {
    const Theme& t = theme();
    Node& row = add_ui_node(container, "Entry" + std::to_string(index + 1));
    row.set_active(false);  // shown once its entry is set
    // Rows are 134 high and 150 apart. Row 0 is centred on 70 and covers 3 to 137; row 2 is
    // centred on 370 and covers 303 to 437. The spacing has to match the 150 per row used for the
    // content height in `onRowsBuilt`.
    RectTransform::of(row)->place({0, 0}, {580, 70 + index * 150.0f}, {1160, 134});
    row.add<Image>(
        Paint::vertical(with_alpha(t.secondary_top, 0.55f), with_alpha(t.secondary_bottom, 0.55f)),
        Shape::Rounded, t.radius);
    auto& entry = row.add<EntryManager>();
    entry.detailsScreen = &details;
    entry.dateText = &Label(row, "dateText", {0, 0}, {130, 36}, {220, 40}, "", t.font_caption,
                            t.accent_soft, FontWeight::Bold, HAlign::Left);
    auto& message = Label(row, "messageText", {0, 0}, {390, 88}, {740, 44}, "", t.font_body, t.text,
                          FontWeight::Medium, HAlign::Left);
    // As in UserText, markup in the user's words is not interpreted. The row has space for one
    // line only, hence no wrapping and a cut at 48 characters.
    message.style.rich_text = false;
    message.style.wrap = false;
    message.max_characters = 48;
    entry.messageText = &message;
    // The callbacks keep a pointer to this row's own manager, so each button acts on its entry
    // without looking up an index.
    EntryManager* self = &entry;
    // These buttons are not made by MakeButton, so the press feedback has to be bound here;
    // otherwise they would not react to a press like the rest of the screen.
    auto bind = [&screen](Button& b) {
        SharedWidgets::BindPressFeedback(
            b, [&screen](Node* n) { screen.OnButtonClickedDownState(n); },
            [&screen](Node* n) { screen.OnButtonClickedUpState(n); });
    };
    auto& read = Place(row, "OnEntryClicked", {1, 0.5f}, {-420, 0}, {170, 76})
                     .add<Button>("Read", Button::Look::Secondary);
    read.on_click.add([self] { self->OnEntryClicked(); });
    auto& edit = Place(row, "OnUpdateButtonClicked", {1, 0.5f}, {-240, 0}, {170, 76})
                     .add<Button>("Edit", Button::Look::Secondary);
    edit.on_click.add([self] { self->OnUpdateButtonClicked(); });
    auto& remove = Place(row, "OnDeleteButtonClicked", {1, 0.5f}, {-70, 0}, {120, 76})
                       .add<Button>("Delete", Button::Look::Ghost);
    remove.font_size = t.font_caption;
    remove.on_click.add([self] { self->OnDeleteButtonClicked(); });
    // The comma operator joins both actions into the loop's single statement, so each of the three
    // buttons gets the caption size and the feedback.
    for (Button* b : {&read, &edit, &remove}) b->font_size = t.font_caption, bind(*b);
    return entry;
}

void BuildEntries(Node& root, JournalUIManager& screen) {
    const Theme& t = theme();
    Node& panel = Stretch(root, "entriesPanel");
    Node& card = Card(panel, "Card");
    Label(card, "Title", {0.5f, 0}, {0, 70}, {1200, 70}, "Your entries", t.font_title, t.text,
          FontWeight::Bold);
    auto& view = Place(card, "EntriesScroll", {0.5f, 0}, {-10, 385}, {1180, 470}).add<ScrollView>();
    auto& bar = Place(card, "EntriesScrollbar", {1, 0}, {-80, 385}, {12, 460}).add<Scrollbar>(true);
    // The bar is a sibling of the view and not its child, so this link is what ties the two
    // together.
    view.set_vertical_scrollbar(&bar);
    auto& manager = panel.add<EntriesManager>();
    auto& details = BuildDetails(panel, screen);
    manager.container = &view.content();
    // Makes one row on request. The index is the number of rows the manager holds at that moment,
    // so each row has to be in `rows` before the next is requested, or two would share a name and
    // a place. With two rows present, the new one is "Entry3".
    manager.rowTemplate = [&screen, &details, &manager](Node& parent) -> EntryManager& {
        return BuildRow(parent, screen, details, static_cast<int>(manager.rows.size()));
    };
    ScrollView* v = &view;
    Scrollbar* b = &bar;
    // Four rows need 600 units, so the handle takes 470 / 600, about 0.78 of the bar. Three rows
    // need only 450, which is raised to the view's 470; the handle size is then 1 and the bar is
    // hidden. The lower bound also keeps the division away from zero when there are no entries.
    manager.onRowsBuilt = [v, b](int rows) {
        const float height = std::max(470.0f, rows * 150.0f);
        v->set_content_size({1180, height});
        // A rebuilt list starts at the top, since an offset kept from a longer list could lie
        // beyond the end of a shorter one.
        v->set_offset({0, 0});
        b->handle_size = 470.0f / height;
        b->node().set_active(height > 470.0f);
    };
    // Goes straight to the menu, because the entries panel is not one of the pages that
    // OnPreviousButtonClicked steps through.
    MakeButton(
        card, screen, "ShowMenuPanel", {0, 1}, {200, -80}, {300, 92}, "Back",
        [&screen] { screen.ShowMenuPanel(); }, Button::Look::Secondary);
    panel.set_active(false);
    screen.entriesPanel = &panel;
    screen.entriesManager = &manager;
}

}  // namespace

void BuildJournalScene(Node& root) {
    Node& internet = root.add_child("Internet");
    internet.add<RequestAPI>();
    internet.add<Internet>();

    root.add_child("JournalBackground").add<StudyBackdrop>();

    // Created ahead of the builders, since each of them wires its buttons to this component and
    // most store pointers in it.
    Node& screenNode = root.add_child("JournalUIManager");
    auto& screen = screenNode.add<JournalUIManager>();
    screen.categorySprites = JournalArt::Categories();
    Node& apiNode = root.add_child("JournalAPIManager");
    apiNode.add<RequestAPI>();
    apiNode.add<JournalAPIManager>();

    BuildTopBar(root, screen);
    BuildTutorial(root, screen);
    BuildMenu(root, screen);
    // Keep these five calls in this order, as they fix the page indices.
    // JournalUIManager::OnUpdateEntry opens index 2 and relies on the message page being there.
    BuildCategoryPage(root, screen);
    BuildDayPage(root, screen);
    BuildMessagePage(root, screen);
    BuildFeelingsPage(root, screen);
    BuildConfirmationPage(root, screen);
    BuildEntries(root, screen);
    screen.popUpManager = &SharedWidgets::BuildPopUp(root);
    // Can only be read once the pop-up has been built. ShowPopUp resizes this label, and the box
    // around it, to suit each message.
    screen.msgRect = screen.popUpManager->messageLabel;
    screen.activityIndicator = &SharedWidgets::BuildActivityIndicator(root);
}
