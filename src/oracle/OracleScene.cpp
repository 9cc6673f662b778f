/*
 * Builds the node tree of the Oracle screen and wires its controllers together. BuildOracleScene
 * creates the screen managers and the service controller first, then hands them to the area
 * builders, which create the panels and write pointers to them into those managers. Panels and the
 * larger areas start switched off, and showing them is left to the managers. Button, toggle and
 * field handlers capture controllers by reference, so those controllers must live as long as the
 * widgets under them. The shared alert box and busy indicator come last and are then given to the
 * UI manager.
 */
#include "oracle/OracleScene.hpp"

#include <functional>
#include <string>
#include <vector>

#include "account/CredentialRequesters.hpp"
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
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "map/SharedWidgets.hpp"
#include "oracle/AgeGenderDetails.hpp"
#include "oracle/AssessmentQuestionManager.hpp"
#include "oracle/AssessmentScreenManager.hpp"
#include "oracle/OracleAPIManager.hpp"
#include "oracle/OracleArt.hpp"
#include "oracle/OracleRequesters.hpp"
#include "oracle/OracleUIManager.hpp"
#include "oracle/QuestionManager.hpp"
#include "oracle/SurveyScreenManager.hpp"
#include "scenery/WispAnimator.hpp"

using engine::core::Node;
using engine::render::Canvas;
using engine::render::FontWeight;
using engine::render::HAlign;
using engine::render::VAlign;
using namespace engine::ui;

namespace {

// The chamber under everything else.
class OracleChamber : public engine::core::Controller {
public:
    void render(Canvas& canvas) override {
        OracleArt::Chamber(canvas, {0, 0, 1920, 1080}, static_cast<float>(engine().clock().time()));
    }
};

// Wisp waits by the stone unless the weekly question's guide stands elsewhere.
class ChamberWispSwitch : public engine::core::Controller {
public:
    Node* chamberWisp = nullptr;
    Node* guide = nullptr;
    void late_update() override {
        // Set afresh on each late update, so exactly one of the two Wisps is switched on, whoever
        // shows or hides the guide. The switch sits on a node of its own, not on one that it turns
        // off.
        if (chamberWisp && guide) chamberWisp->set_active(!guide->active_self());
    }
};

// A box whose edge (or centre) that matches its anchor sits at `pos` from the anchor: a box
// anchored at the top is placed by its top edge, one anchored at the centre by its centre.
Node& Place(Node& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Node& n = add_ui_node(parent, name);
    // The anchor is passed twice, the second time as the box's own pivot. With anchor {0.5, 1},
    // position {0, -50} and height 96 the bottom edge lies 50 above the parent's bottom, as y
    // grows downwards here.
    RectTransform::of(n)->place(anchor, pos, size, anchor);
    return n;
}

Node& Stretch(Node& parent, const std::string& name) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->stretch();
    return n;
}

Text& Label(Node& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size,
            float fontSize, Color color, FontWeight weight = FontWeight::Regular, HAlign align = HAlign::Center,
            VAlign valign = VAlign::Middle) {
    // Returns the text component, so callers can keep its address and have the wording filled in
    // later.
    Node& n = Place(parent, name, anchor, pos, size);
    auto& label = n.add<Text>(text, text_style(fontSize, color, weight, align, valign));
    // Labels often lie over a toggle or a card; they must not catch the touch meant for what is
    // beneath them.
    label.raycast_target = false;
    label.style.line_spacing = 1.15f;
    return label;
}

// The screen's panels all share one look: a raised card with a small rune over its title.
Node& Card(Node& parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& title) {
    const Theme& t = theme();
    Node& card = Place(parent, name, {0.5f, 0.5f}, pos, size);
    auto& surface = card.add<Panel>();
    surface.top.a = surface.bottom.a = 250;
    // An empty title leaves out both rune and title. The question cards use this because they
    // place a smaller heading of their own.
    if (!title.empty()) {
        Node& rune = Place(card, "Rune", {0.5f, 0}, {0, 34}, {56, 56});
        auto& mark = rune.add<Image>();
        mark.raycast_target = false;
        // The capture refers to the node itself, not to the local name. The image that holds this
        // function belongs to that same node, so the node is there whenever it draws.
        mark.draw = [&rune](Canvas& c, Rect r) { OracleArt::Rune(c, r, static_cast<float>(rune.engine()->clock().time())); };
        Label(card, "Title", title, {0.5f, 0}, {0, 100}, {size.x - 120, 64}, t.font_title, t.text, FontWeight::Bold);
    }
    return card;
}

// A full-size layer in the theme's dim colour, its alpha going from 0.7 at the top to 0.95 at the
// bottom.
Node& Veil(Node& parent, const std::string& name) {
    Node& n = Stretch(parent, name);
    n.add<Image>(engine::render::Paint::vertical(with_alpha(theme().dim, 0.7f), with_alpha(theme().dim, 0.95f)))
        .shape = Shape::Rectangle;
    return n;
}

void Feedback(Button& button, OracleUIManager& ui) {
    SharedWidgets::BindPressFeedback(button, [&ui](Node* n) { ui.OnButtonClickedDownState(n); },
                                     [&ui](Node* n) { ui.OnButtonClickedUpState(n); });
}

// The operation is the name of the method that the click leads to and becomes the node's name. The
// press feedback is attached here, so a button made another way would lack it.
Button& AddButton(Node& parent, OracleUIManager& ui, const std::string& operation, const std::string& label,
                  Vec2 anchor, Vec2 pos, Vec2 size, std::function<void()> onClick,
                  Button::Look look = Button::Look::Primary) {
    Node& n = Place(parent, operation, anchor, pos, size);
    auto& button = n.add<Button>(label, look);
    button.on_click.add(std::move(onClick));
    Feedback(button, ui);
    return button;
}

// A chip toggle whose label is its second child, as the weekly panels read it.
Toggle& AnswerChip(Node& parent, const std::string& name, const std::string& label, Vec2 pos, Vec2 size,
                   ToggleGroup& group) {
    const Theme& t = theme();
    Node& n = Place(parent, name, {0.5f, 0}, pos, size);
    // The toggle gets no text of its own; its wording is in the child label added below.
    auto& toggle = n.add<Toggle>("", Toggle::Look::Chip);
    toggle.set_group(&group);
    // Added before the label on purpose: the weekly panels expect the label as the second child,
    // so swapping the two would make them read the wrong node.
    Node& mark = Place(n, "Mark", {0, 0.5f}, {34, 0}, {22, 22});
    auto& dot = mark.add<Image>(with_alpha(t.accent_soft, 0.5f), Shape::Circle);
    dot.raycast_target = false;
    Toggle* self = &toggle;
    // Reads the toggle's state at each drawing, so the dot follows a change made by the user or by
    // code without a handler.
    dot.draw = [self](Canvas& c, Rect r) {
        if (self->is_on()) c.fill_circle({r.x + r.w / 2, r.y + r.h / 2}, r.w * 0.3f, theme().text_on_accent);
    };
    // The 90 taken off the width leaves room for the mark. On a 320 wide chip the mark covers 34
    // to 56 and the label 57 to 287.
    Label(n, "Label", label, {0.5f, 0.5f}, {12, 0}, {size.x - 90, size.y - 8}, t.font_body, t.text, FontWeight::Medium);
    return toggle;
}

// ---- The survey area ----

void BuildQuestionPanel(Node& area, SurveyScreenManager& survey, OracleUIManager& ui) {
    const Theme& t = theme();
    // The offset of 290 to the right keeps the card clear of the stone and Wisp: its centre is at
    // 1250 and its left edge at 700, while Wisp's feet are at 560.
    Node& card = Card(area, "m_surveyQuestionPanel", {290, 50}, {1100, 880}, "");
    card.set_active(false);
    survey.m_surveyQuestionPanel = &card;
    auto& questions = card.add<QuestionManager>();

    Node& heading = Place(card, "Heading", {0.5f, 0}, {0, 44}, {1000, 40});
    auto& intro = heading.add<Text>("The Oracle asks", text_style(t.font_caption, t.accent_soft, FontWeight::Bold, HAlign::Center));
    intro.raycast_target = false;
    // Left empty here; the question manager receives the pointers to this and the other widgets of
    // the card, and fills them per question.
    questions.m_question_Text = &Label(card, "m_question_Text", "", {0.5f, 0}, {0, 92}, {1000, 124}, t.font_title,
                                       t.text, FontWeight::Bold);
    questions.m_details_Text = &Label(card, "m_details_Text", "", {0.5f, 0}, {0, 220}, {1000, 60}, t.font_body,
                                      t.text_muted, FontWeight::Medium);

    Node& options = Place(card, "m_options_ToggleGroup", {0.5f, 0}, {0, 296}, {1040, 348});
    auto& group = options.add<ToggleGroup>();
    group.allow_switch_off = true;  // the panel puts an answer back itself
    questions.m_options_ToggleGroup = &group;
    for (int i = 0; i < 9; ++i) {
        // A grid of three by three. Columns lie at -346, 0 and 346 and rows at 0, 124 and 248, so
        // the ninth chip goes to (346, 248) and ends at 348, the height of the box.
        const float x = -346.0f + (i % 3) * 346.0f, y = (i / 3) * 124.0f;
        Node& n = Place(options, "Option_" + std::to_string(i + 1), {0.5f, 0}, {x, y}, {326, 100});
        auto& toggle = n.add<Toggle>(std::to_string(i + 1), Toggle::Look::Chip);
        toggle.font_size = t.font_body;
        toggle.set_group(&group);
        // The handler is told of chips going off as well as on; choosing another chip in the group
        // can therefore raise it twice.
        toggle.on_value_changed.add([&questions](bool on) { questions.OnOptionValueChanged(on); });
        // Kept in the order of the labels: the chip marked 1 is at index 0 and the one marked 9 at
        // index 8.
        questions.m_options_Toggles.push_back(&toggle);
    }

    Node& progress = Place(card, "m_progress_Slider", {0.5f, 1}, {0, -150}, {860, 40});
    auto& slider = progress.add<Slider>(0, 1, 0);
    slider.whole_numbers = true;
    slider.raycast_target = false;  // it shows how far the user has come; it is not a control
    questions.m_progress_Slider = &slider;
    Label(card, "ProgressCaption", "Your path through the Oracle's questions", {0.5f, 1}, {0, -196}, {860, 36},
          t.font_caption, t.text_muted);

    questions.m_previous_Button = &AddButton(card, ui, "OnPreviousButtonClicked", "Previous", {0.5f, 1}, {-200, -40},
                                             {300, 92}, [&questions] { questions.OnPreviousButtonClicked(); },
                                             Button::Look::Secondary);
    questions.m_next_Button = &AddButton(card, ui, "OnNextButtonClicked", "Next", {0.5f, 1}, {200, -40}, {300, 92},
                                         [&questions] { questions.OnNextButtonClicked(); });
}

// Creates four cards that share the right side of the screen: start, question, new brush and all
// done. Each is switched off, and so is the area around them, so a card is seen only when both are
// switched on. The manager gets a pointer to each.
void BuildSurveyArea(Node& root, SurveyScreenManager& survey, OracleUIManager& ui) {
    const Theme& t = theme();
    Node& area = Stretch(root, "m_surveyScreen");
    survey.m_surveyScreen = &area;

    Node& start = Card(area, "m_surveyStartPanel", {290, 0}, {1080, 600}, "The Oracle's questions");
    Label(start, "Message", "A few gentle questions about how you have been. Take your time: there are no right or wrong answers.",
          {0.5f, 0}, {0, 200}, {900, 160}, t.font_body, t.text_muted);
    AddButton(start, ui, "OnStartOracleJourneyClicked", "Begin", {0.5f, 1}, {0, -50}, {320, 96},
              [&ui] { ui.OnStartOracleJourneyClicked(); });
    start.set_active(false);
    survey.m_surveyStartPanel = &start;

    BuildQuestionPanel(area, survey, ui);

    Node& awesome = Card(area, "m_awesomeMessagePanel", {290, 0}, {1080, 640}, "A new brush for you");
    // Empty until a save has finished and the brush to announce is known.
    auto& message = Label(awesome, "m_awesomeMessage_Text", "", {0.5f, 0}, {0, 190}, {940, 260}, t.font_body, t.text);
    survey.m_awesomeMessage_Text = &message;
    AddButton(awesome, ui, "GoToMap", "Back to the map", {0.5f, 1}, {0, -50}, {420, 96}, [&survey] { survey.GoToMap(); });
    awesome.set_active(false);
    survey.m_awesomeMessagePanel = &awesome;

    Node& over = Card(area, "m_surveyOverPanel", {290, 0}, {1080, 620}, "You are all done for now");
    Label(over, "Note", "The Oracle will have a new question for you soon. Until then, a thought to carry with you:",
          {0.5f, 0}, {0, 190}, {900, 90}, t.font_body, t.text_muted);
    // The thought is set later through the stored pointer; only the note above it has fixed
    // wording.
    auto& quote = Label(over, "m_surveyOverMessage_Text", "", {0.5f, 0}, {0, 300}, {900, 140}, t.font_title,
                        t.accent_soft, FontWeight::Medium);
    survey.m_surveyOverMessage_Text = &quote;
    AddButton(over, ui, "GoToMap", "Back to the map", {0.5f, 1}, {0, -50}, {420, 96}, [&survey] { survey.GoToMap(); });
    over.set_active(false);
    survey.m_surveyOverPanel = &over;
    area.set_active(false);
}

// ---- The weekly questions ----

struct WeeklyQuestion {
    // Becomes part of the panel's node name, so question 3 is built as "Question_3".
    int id;
    const char* question;
    std::vector<const char*> answers;  // empty for the count question
    // Adds a free text field below the answers.
    bool describe = false;
    // Empty means no hint line. It must not be null, because the builder reads its first
    // character.
    const char* hint = "";
};

// One panel per weekly question the service asks.
const std::vector<WeeklyQuestion>& WeeklyQuestions() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The order here is also the order in which the panels are stored.
    static const std::vector<WeeklyQuestion> questions = {
        {1, "How have you been sleeping this week?", {"Very well", "Well", "Okay", "Poorly", "Very poorly"}},
        {2, "How often did you feel calm this week?", {"Every day", "Most days", "Some days", "Rarely", "Not at all"}},
        {3, "Is something worrying you this week?", {"<b>Yes</b>", "<b>No</b>"}, true,
         "If yes, you can tell Wisp a little about it."},
        {4, "How many people did you have a good conversation with this week?", {}, false,
         "Count everyone: friends, family, people at work or at the clinic."},
        {5, "Did you take some time just for yourself this week?", {"Yes, several times", "Once or twice", "Not yet"}},
        {6, "How is your energy this week?", {"Full of energy", "Steady", "A little low", "Very low"}},
    };
    return questions;
}

// Builds one weekly card from its table entry: chips when there are answers, a dropdown when there
// are none, and a text field on request. The card starts hidden and is added to the screen
// manager's list at the end.
void BuildWeeklyPanel(Node& parent, const WeeklyQuestion& q, OracleUIManager& ui, AssessmentScreenManager& screen) {
    const Theme& t = theme();
    Node& panel = Card(parent, "Question_" + std::to_string(q.id), {0, 0}, {1120, 740}, "");
    panel.set_active(false);
    auto& manager = panel.add<AssessmentQuestionManager>();
    Label(panel, "Heading", "This week's question", {0.5f, 0}, {0, 44}, {1000, 40}, t.font_caption, t.accent_soft,
          FontWeight::Bold);
    Label(panel, "Question", q.question, {0.5f, 0}, {0, 92}, {1000, 124}, t.font_title, t.text, FontWeight::Bold);
    if (*q.hint) Label(panel, "Hint", q.hint, {0.5f, 0}, {0, 220}, {1000, 56}, t.font_body, t.text_muted);

    if (!q.answers.empty()) {
        Node& options = Place(panel, "_mOptions_ToggleGroup", {0.5f, 0}, {0, 300}, {1040, 240});
        auto& group = options.add<ToggleGroup>();
        group.allow_switch_off = true;
        manager._mOptions_ToggleGroup = &group;
        const int count = static_cast<int>(q.answers.size());
        // Up to three answers share one row, four make two rows of two so that none is left alone,
        // and five or more go in rows of three.
        const int columns = count <= 3 ? count : count == 4 ? 2 : 3;
        // Only a pair of answers gets the wider chips; four answers also use two columns but keep
        // 320.
        const float w = columns == 2 && count == 2 ? 380 : 320;
        for (int i = 0; i < count; ++i) {
            const int row = i / columns, col = i % columns;
            // Counts the chips in this row, so a short last row is centred. With five answers the
            // second row holds two, at x -172 and 172, while the first row lies at -344, 0 and
            // 344.
            const int inRow = std::min(columns, count - row * columns);
            const float x = (col - (inRow - 1) / 2.0f) * (w + 24);
            auto& toggle = AnswerChip(options, "_mAnswers_Toggle_" + std::to_string(i + 1), q.answers[i],
                                      {x, row * 118.0f}, {w, 96}, group);
            toggle.on_value_changed.add([&manager](bool on) { manager.OnAnswerValueChanged(on); });
            // Stored in the order of the table, so the index of a chip is the index of its answer.
            manager._mAnswers_Toggle.push_back(&toggle);
        }
    }
    if (q.describe) {
        // Leaves room for one row of answers only. That row ends at 396 and the field starts at
        // 440, but a second row would cover 418 to 514, so a question with this field can have at
        // most three answers.
        Node& field = Place(panel, "_mDescription_InputField", {0.5f, 0}, {0, 440}, {900, 96});
        auto& input = field.add<InputField>("Tell Wisp a little about it (optional)");
        input.character_limit = 1000;
        input.on_end_edit.add([&manager](const std::string& text) { manager.OnAnswerDescriptionEndEdit(text); });
        manager._mDescription_InputField = &input;
    }
    // A question without answers is the one that asks for a count, and gets a dropdown where the
    // chips would be.
    if (q.answers.empty()) {
        Node& drop = Place(panel, "_mPeople_Dropdown", {0.5f, 0}, {0, 320}, {420, 96});
        auto& dropdown = drop.add<Dropdown>("How many?");
        dropdown.on_value_changed.add([&manager](int value) { manager.OnPeopleDropdownValueChanged(value); });
        manager._mPeople_Dropdown = &dropdown;
    }
    manager._mSubmit_Button = &AddButton(panel, ui, "OnNextButtonClicked", "Share my answer", {0.5f, 1}, {0, -50},
                                         {420, 96}, [&manager] { manager.OnNextButtonClicked(); });
    // The address stays good after this function returns, since the card belongs to its parent
    // node.
    screen.m_questionPanels.push_back(&panel);
}

void BuildAssessmentArea(Node& root, AssessmentScreenManager& screen, OracleUIManager& ui) {
    Node& container = Stretch(root, "m_questionPanel");
    // Has the same size as the question cards centred in it, so moving this one node moves
    // whichever card is showing.
    Node& parent = Place(container, "m_parentPanel", {0.5f, 0.5f}, {0, 0}, {1120, 740});
    screen.m_questionPanel = &container;
    screen.m_parentPanel = &parent;
    for (const auto& q : WeeklyQuestions()) BuildWeeklyPanel(parent, q, ui, screen);
    // Wisp stands a little way off the panel, on the floor.
    screen.wispRightPos = {720, -400};
    screen.wispLeftPos = {-720, -400};
    // The left and right values mirror each other, as offsets from the centre of the screen. With
    // the panel at -170 its right edge is at 390, which leaves space for Wisp at 720.
    screen.assessmentRightPos = {-170, 10};
    screen.assessmentLeftPos = {170, 10};
    container.set_active(false);

    Node& guide = root.add_child("m_wisp");
    // Turns an offset from the centre, with y upwards, into a place on the 1920 by 1080 screen,
    // with y downwards: (720, -400) becomes (1680, 940).
    guide.local_position = {960 + screen.wispRightPos.x, 540 - screen.wispRightPos.y, 0};
    auto& animator = guide.add<engine::anim::Animator>();
    art::WispClips::install(animator);
    guide.add<art::WispView>(0.8f, art::WispPalette::night()).facing = -1;
    guide.add<WispAnimator>().setIdleState = true;
    // Starts hidden, so the Wisp by the stone is the one seen at first. The guide is a child of
    // the root and not of the question container, so it is switched on and off separately.
    guide.set_active(false);
    screen.m_wisp = &guide;
}

// ---- Age and gender, the tutorial ----

void BuildAgeGenderPanel(Node& root, OracleUIManager& ui) {
    const Theme& t = theme();
    Node& screen = Stretch(root, "m_ageGenderDetailsScreen");
    Node& card = Card(screen, "Card", {290, 0}, {1080, 800}, "A little about you");
    auto& details = card.add<AgeGenderDetails>();
    Label(card, "Message", "Wisp would like to know you a little better. This stays between you and your clinic.",
          {0.5f, 0}, {0, 180}, {960, 80}, t.font_body, t.text_muted);

    Label(card, "AgeCaption", "Your age", {0, 0}, {90, 290}, {300, 40}, t.font_caption, t.text_muted, FontWeight::Medium,
          HAlign::Left);
    // Anchored at the card's top left corner, like its caption, so both share the left margin of
    // 90.
    Node& age = Place(card, "m_age_InputField", {0, 0}, {90, 340}, {220, 92});
    auto& ageField = age.add<InputField>("Age", InputField::ContentType::Integer);
    ageField.character_limit = 3;
    details.m_age_InputField = &ageField;
    // Placed at 356 with height 60 to share the age field's middle line at 386.
    Node& noAge = Place(card, "m_preferNotToSay_Toggle", {0, 0}, {360, 356}, {460, 60});
    auto& noAgeToggle = noAge.add<Toggle>("I'd rather not say", Toggle::Look::Check);
    noAgeToggle.on_value_changed.add([&details](bool on) { details.OnValueChanged(on); });
    details.m_preferNotToSay_Toggle = &noAgeToggle;

    Label(card, "GenderCaption", "Your gender", {0, 0}, {90, 470}, {300, 40}, t.font_caption, t.text_muted,
          FontWeight::Medium, HAlign::Left);
    Node& genders = Place(card, "m_genderToggleGroup", {0.5f, 0}, {0, 520}, {1000, 100});
    auto& group = genders.add<ToggleGroup>();
    group.allow_switch_off = true;
    details.m_genderToggleGroup = &group;
    // The first text names the node and the second is what the user reads. They differ for two of
    // the choices, so the wording on a chip can change without changing its name.
    const std::pair<const char*, const char*> choices[] = {
        {"Female", "Female"}, {"Male", "Male"}, {"Non Binary", "Non-binary"}, {"Prefer to not say", "Prefer not to say"}};
    for (int i = 0; i < 4; ++i) {
        // Hand-set to fit the longer texts. The chips cover -490 to -290, -270 to -70, -50 to 180
        // and 190 to 500, just inside the 1000 wide box. A new choice needs an entry in all three
        // arrays and a higher loop limit.
        static const float kWidths[] = {200, 200, 230, 310}, kCentres[] = {-390, -170, 65, 345};
        const float w = kWidths[i], x = kCentres[i];
        Node& n = Place(genders, choices[i].first, {0.5f, 0.5f}, {x, 0}, {w, 88});
        auto& toggle = n.add<Toggle>(choices[i].second, Toggle::Look::Chip);
        toggle.set_group(&group);
        // The on or off value is dropped, so the handler has to look at the group itself to learn
        // what is chosen.
        toggle.on_value_changed.add([&details](bool) { details.OnGenderToggleValueChanged(); });
    }
    AddButton(card, ui, "SubmitAgeGenderDetails", "Continue", {0.5f, 1}, {0, -50}, {360, 96},
              [&details] { details.SubmitAgeGenderDetails(); });
    screen.set_active(false);
    // The UI manager gets the whole screen and not the card; the details controller sits one level
    // deeper and is searched for at the end of the scene build.
    ui.m_ageGenderDetailsScreen = &screen;
}

void BuildTutorial(Node& root, OracleUIManager& ui) {
    const Theme& t = theme();
    Node& tutorial = Veil(root, "m_tutorialScreen");
    Node& card = Place(tutorial, "Card", {0.5f, 0.5f}, {0, 0}, {1280, 700});
    auto& surface = card.add<Panel>();
    surface.top.a = surface.bottom.a = 255;
    // Paints the glow and a still Wisp, in its default pose, into the left part of the card.
    // Positions are taken from the card's own rectangle, so the picture moves with it; the texts
    // start at 470 to leave that part free.
    surface.draw = [](Canvas& c, Rect r) {
        c.draw_glow({r.x + 230, r.y + r.h * 0.6f}, 240, with_alpha(theme().glow, 0.16f), engine::render::Blend::Additive);
        art::WispLook look;
        look.feet = {r.x + 230, r.y + r.h * 0.8f};
        look.scale = 1.1f;
        art::WispPainter::draw(c, look, art::WispPose{});
    };
    Label(card, "Title", "The Oracle's stone", {0, 0}, {470, 70}, {760, 70}, t.font_title, t.text, FontWeight::Bold,
          HAlign::Left);
    auto& body = Label(card, "Message",
                       "This old stone listens. Now and then the Oracle asks you a few questions about how you have "
                       "been: pick whatever feels closest, there are no right or wrong answers. Your answers help your "
                       "clinic walk beside you, and every finished questionnaire earns you a new brush for painting.",
                       {0, 0}, {470, 170}, {760, 300}, t.font_body, t.text_muted, FontWeight::Regular, HAlign::Left,
                       VAlign::Top);
    body.style.line_spacing = 1.2f;
    // Anchored at the bottom left with the same 470 as the texts, to line up with them.
    AddButton(card, ui, "CloseTutorial", "I'm ready", {0, 1}, {470, -56}, {340, 96}, [&ui] { ui.CloseTutorial(); });
    tutorial.set_active(false);
    ui.m_tutorialScreen = &tutorial;
}

}  // namespace

// Puts the whole scene under root. The order matters: the area builders need the managers, and the
// last steps need the panels and the guide that those builders create.
void BuildOracleScene(Node& root) {
    // The scene's connectivity listener and log uploader.
    Node& internet = root.add_child("Internet");
    internet.add<RequestAPI>();
    internet.add<Internet>();

    root.add_child("OracleBackground").add<OracleChamber>();

    // Wisp beside the stone, with fireflies about.
    Node& wisp = root.add_child("Wisp");
    wisp.local_position = {OracleArt::kWispFeet.x, OracleArt::kWispFeet.y, 0};
    auto& animator = wisp.add<engine::anim::Animator>();
    art::WispClips::install(animator);
    wisp.add<art::WispView>(0.8f, art::WispPalette::night());
    wisp.add<WispAnimator>().setIdleState = true;
    Node& flies = root.add_child("Fireflies");
    // Centred up and to the left of Wisp's feet, at (440, 730), so the flies gather between Wisp
    // and the stone.
    flies.local_position = {OracleArt::kWispFeet.x - 120, OracleArt::kWispFeet.y - 200, 0};
    auto fireflies = art::ParticlePresets::fireflies();
    fireflies.spawn_radius = 220;
    flies.add<engine::anim::ParticleEmitter>(fireflies, true, 17).burst(6);

    Node& screenNode = add_ui_node(root, "OracleUIManager");
    RectTransform::of(screenNode)->stretch();
    auto& survey = screenNode.add<SurveyScreenManager>();
    auto& assessment = screenNode.add<AssessmentScreenManager>();
    auto& ui = screenNode.add<OracleUIManager>();
    // Wired by hand, since the service controller reaches both screen managers through the UI
    // manager.
    ui.m_SurveyScreenManager = &survey;
    ui.m_AssessmentScreenManager = &assessment;

    Node& apiNode = root.add_child("OracleAPIManager");
    // The requesters have to be on the same node as the service controller, because its start
    // looks for them there and nowhere else.
    apiNode.add<OracleContentAvailabilityRequestAPI>();
    apiNode.add<OracleSurveyRequestAPI>();
    apiNode.add<OracleAssessmentRequestAPI>();
    apiNode.add<SaveSurveyAnswerRequestAPI>();
    apiNode.add<SaveAssessmentAnswerRequestAPI>();
    // Separate from the one on the Internet node: the controller replaces and clears the response
    // handler on this one, which would disturb another user of it.
    apiNode.add<RequestAPI>();
    // Set here, so the controller's start finds the pointer filled and skips its own lookup.
    apiNode.add<OracleAPIManager>().oracleUiManager = &ui;

    const Theme& t = theme();
    Label(screenNode, "Title", "The Oracle", {0, 0}, {90, 44}, {460, 70}, t.font_heading * 0.8f, t.text,
          FontWeight::Bold, HAlign::Left);
    AddButton(screenNode, ui, "GoBackToMap", "Back to the map", {1, 0}, {-60, 34}, {380, 92}, [&ui] { ui.GoBackToMap(); },
              Button::Look::Secondary);

    BuildSurveyArea(screenNode, survey, ui);
    BuildAssessmentArea(screenNode, assessment, ui);
    BuildAgeGenderPanel(screenNode, ui);
    BuildTutorial(screenNode, ui);

    Node& guideSwitch = root.add_child("ChamberWispSwitch");
    auto& swap = guideSwitch.add<ChamberWispSwitch>();
    swap.chamberWisp = &wisp;
    // Has to follow BuildAssessmentArea, which creates the guide; before that call this pointer is
    // not yet set.
    swap.guide = assessment.m_wisp;

    // Built under the root and not inside a panel, so hiding a panel does not hide the alert. The
    // service controller shows its error message through this pointer.
    ui.m_popUpManager = &SharedWidgets::BuildPopUp(root);
    ui.m_activity = &SharedWidgets::BuildActivityIndicator(root);
    // The age and gender alerts use the screen's box.
    if (auto* details = ui.m_ageGenderDetailsScreen->get_in_children<AgeGenderDetails>(true))
        details->m_popUpManager = ui.m_popUpManager;
}
