/*
 * Builds the hall as a tree of nodes and wires its controllers together by pointers and callbacks.
 * The walk buttons set HallRotator's move, which turns the hall node; BoardRing reads that turn to
 * tell the boards which of them Wisp faces, and EnlightenmentHallView paints the room from the
 * same turn and the door from its x. The hall and door nodes have no picture of their own. The
 * controllers keep raw pointers to nodes under the same root, so a node must outlive whatever
 * points to it.
 */
#include "shrine/HallOfEnlightenmentScene.hpp"

#include <algorithm>
#include <cmath>

#include "art/wisp/WispClips.hpp"
#include "art/wisp/WispView.hpp"
#include "core/net/Internet.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/UserData.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Theme.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/SharedWidgets.hpp"
#include "scenery/WispAnimator.hpp"
#include "shrine/DojoZenEnlightenmentManager.hpp"
#include "shrine/HallRotator.hpp"
#include "shrine/ShrineArt.hpp"
#include "shrine/ShrineEnlightenmentUIManager.hpp"
#include "shrine/ShrineLayout.hpp"
#include "shrine/StatisticsManager.hpp"
#include "shrine/WeeklyProgress.hpp"

using engine::core::Node;
using engine::render::Canvas;
using engine::render::FontWeight;
using engine::render::HAlign;
using namespace engine::ui;
using namespace ShrineLayout;

namespace {

constexpr Rect kDoorFrame{14, 330, 130, 460};
// Converts the door's local x to pixels: a slide of 0.3 units covers the full 130 pixel width of
// kDoorFrame. The two must change together, along with the -0.3 target in HallDoor::Step.
constexpr float kDoorUnits = 130 / 0.3f;

class EnlightenmentHallView : public engine::core::Controller {
public:
    Node* hall = nullptr;
    Node* door = nullptr;
    Node* facing = nullptr;  // mirrored by the walk; the drawn Wisp faces as it says
    art::WispView* wisp = nullptr;
    void late_update() override {
        // Only the sign of the scale counts here. HallRotator mirrors the facing node, and this
        // passes the result on, so Wisp's own node is never scaled.
        if (facing && wisp) wisp->facing = facing->local_scale.x >= 0 ? 1.0f : -1.0f;
    }
    void render(Canvas& c) override {
        const float time = static_cast<float>(engine().clock().time());
        ShrineArt::EnlightenmentHall(c, {0, 0, 1920, 1080}, hall ? hall->local_rotation : 0, time);
        // The door opens towards negative x, hence the minus: at x = -0.15 the picture is drawn 65
        // pixels open.
        ShrineArt::HallDoor(c, kDoorFrame, door ? -door->local_position.x * kDoorUnits : 0);
    }
};

// The boards stand around the hall; the one Wisp faces has the player in its trigger volume.
class BoardRing : public engine::core::Controller {
public:
    Node* hall = nullptr;
    std::vector<std::pair<StatisticsManager*, float>> boards;  // board, its angle in the hall
    StatisticsManager* facing = nullptr;
    void update() override {
        const float turn = hall ? hall->local_rotation : 0;
        StatisticsManager* now = nullptr;
        for (auto& [board, angle] : boards) {
            // remainder brings the sum into -180 to 180, so full turns in either direction drop
            // out. With the hall turned by 100, the board at 270 gives 370, which becomes 10 and
            // counts as faced.
            const float d = std::remainder(angle + turn, 360.0f);
            // The boards are 90 degrees apart and each window is 40 wide, so at most one board
            // matches. In the 50 degree gaps between windows none does, and now stays null.
            if (std::fabs(d) < 20) now = board;
        }
        // Boards hear only about changes, not every frame. The old board is told of the exit
        // before the new one of the entry, so two boards are never entered at once.
        if (now == facing) return;
        if (facing) facing->OnPlayerExit();
        facing = now;
        if (facing) facing->OnPlayerEnter();
    }
};

// Three rows of twelve weekly bars from the user record.
class ProgressChart : public engine::core::Controller {
public:
    WeeklyProgress weeks;
    void start() override {
        // The figures are worked out once, when the chart starts; drawing only reads them. The
        // Image must already be on this node by then, or nothing is hooked up to draw. The
        // callback holds this, so the chart must live as long as the Image can call it.
        weeks = WeeklyProgress::Compute(UserData::User(), engine::data::DateTime::Now());
        if (auto* image = node().get<Image>()) image->draw = [this](Canvas& c, Rect r) { Draw(c, r); };
    }
    void Draw(Canvas& c, Rect r) const {
        const Theme& t = theme();
        struct Row {
            const char* name;
            const std::array<int, WeeklyProgress::kWeeks>* values;
            Color color;
        };
        const Row rows[] = {{"Minutes meditated", &weeks.minutes, {132, 190, 244, 255}},
                            {"Paintings", &weeks.paintings, {246, 180, 104, 255}},
                            {"Journal entries", &weeks.journals, {132, 214, 172, 255}}};
        const float rowH = r.h / 3;
        for (int i = 0; i < 3; ++i) {
            const Rect row{r.x, r.y + i * rowH, r.w, rowH};
            // Each row is scaled to its own best week, so bar heights can't be compared between
            // rows. The floor of 1 keeps a row of zeros from dividing by zero.
            const int top = std::max(1, *std::max_element(rows[i].values->begin(), rows[i].values->end()));
            int sum = 0;
            for (int v : *rows[i].values) sum += v;
            c.draw_text(std::string(rows[i].name) + "  " + std::to_string(sum),
                        text_style(t.font_caption, t.text_muted, FontWeight::Medium, HAlign::Left), {row.x, row.y, row.w, 36});
            // Leaves 36 units at the top for the caption and 14 below the bars. In the 460 high
            // chart a row is about 153 high and its bars about 93.
            const float base = row.y + rowH - 14, height = rowH - 60;
            // Twelve bars with eleven gaps of 10: a width of 470 gives bars 30 wide. The 12 and 11
            // here have to follow WeeklyProgress::kWeeks, which drives the loop below.
            const float bw = (row.w - 11 * 10) / 12;
            for (int w = 0; w < WeeklyProgress::kWeeks; ++w) {
                // The cast comes before the division, which would otherwise drop the fraction: 3
                // out of a best of 6 gives 0.5, not 0.
                const float v = static_cast<float>((*rows[i].values)[w]) / top;
                const Rect bar{row.x + w * (bw + 10), base - height, bw, height};
                // The full-height track goes down first and the value is painted over it from the
                // base up, so a week without activity still shows an empty bar.
                c.fill_rounded_rect(bar, 6, with_alpha(t.track, 1.0f));
                if (v > 0)
                    c.fill_rounded_rect({bar.x, base - height * v, bw, height * v}, 6,
                                        engine::render::Paint::vertical(rows[i].color, with_alpha(rows[i].color, 0.6f)));
            }
        }
    }
};

// The angle is in degrees, in the same sense as the hall's local rotation; BoardRing adds the two
// to find the board in front.
struct BoardSpec {
    StatisticsManager::Type type;
    const char* title;
    float angle;
};

// Puts the controller on an outer node and its widgets on a card below it, so hiding the card
// leaves the controller's own node active. The type decides which widgets exist: a painting board
// gets the survey and brush texts and none of the badge, flame or pot fields, so code using those
// must check the type or the pointer.
StatisticsManager& BuildBoard(Node& parent, const BoardSpec& spec) {
    const Theme& t = theme();
    Node& boardNode = add_ui_node(parent, std::string("Board_") + spec.title);
    RectTransform::of(boardNode)->stretch();
    Node& canvas = Card(boardNode, "m_canvas", {560, 20}, {640, 600});
    auto& board = boardNode.add<StatisticsManager>();
    board.m_Type = spec.type;
    board.m_canvas = &canvas;
    Label(canvas, "Title", spec.title, {0.5f, 0}, {0, 40}, {580, 60}, t.font_title, t.text, FontWeight::Bold);
    if (spec.type == StatisticsManager::Type::Painting) {
        Label(canvas, "SurveysCaption", "Questionnaires answered", {0.5f, 0}, {0, 150}, {580, 40}, t.font_body, t.text_muted);
        board.m_surveysText = &Label(canvas, "m_surveysText", "", {0.5f, 0}, {0, 196}, {580, 80}, t.font_heading,
                                     t.accent_soft, FontWeight::Bold);
        Label(canvas, "BrushesCaption", "Brushes unlocked", {0.5f, 0}, {0, 320}, {580, 40}, t.font_body, t.text_muted);
        board.m_brushesText = &Label(canvas, "m_brushesText", "", {0.5f, 0}, {0, 366}, {580, 80}, t.font_heading,
                                     t.accent_soft, FontWeight::Bold);
    } else {
        board.m_badgeText = &Label(canvas, "m_badgeText", "", {0.5f, 0}, {0, 110}, {580, 70}, t.font_heading * 0.85f,
                                   t.accent_soft, FontWeight::Bold);
        // The caption and the counter are both children of this node, so switching it off hides
        // the pair together.
        Node& title1 = Place(canvas, "m_title1Object", {0.5f, 0}, {0, 200}, {580, 50});
        board.m_title1Object = &title1;
        board.m_title1Text = &Label(title1, "m_title1Text", "", {0, 0.5f}, {40, 0}, {340, 50}, t.font_body, t.text_muted,
                                    FontWeight::Regular, HAlign::Left);
        board.m_counterText = &Label(title1, "m_counterText", "", {1, 0.5f}, {-40, 0}, {160, 50}, t.font_body, t.text,
                                     FontWeight::Bold, HAlign::Right);
        board.m_title2Text = &Label(canvas, "m_title2Text", "", {0, 0}, {70, 270}, {400, 44}, t.font_body, t.text_muted,
                                    FontWeight::Regular, HAlign::Left);
        // Room for nine flames of 56 with eight gaps of 8, which is 568 and fits the 640 wide
        // card. Keep the 56 equal to flameSize below.
        Node& flames = Place(canvas, "m_flamesPanel", {0.5f, 0}, {0, 330}, {9 * 56 + 8 * 8, 80});
        board.m_flamesPanel = &flames;
        board.flameSize = 56;
        board.m_greyFlame = ShrineArt::Flame(false);
        board.m_blueFlame = ShrineArt::Flame(true);
        Node& pot = Place(canvas, "m_activePot", {0.5f, 1}, {0, -30}, {150, 120});
        pot.add<Image>(ShrineArt::Pot(true)).raycast_target = false;
        // The fire burns in its pot: a pot put away takes its fire with it.
        Node& fire = Place(pot, "m_activeFire", {0.5f, 0}, {0, -80}, {110, 110});
        fire.add<engine::anim::Animator>();
        fire.add<Image>(ShrineArt::Fire(3)).raycast_target = false;
        board.m_activePot = &pot;
        board.m_activeFire = &fire;
        // Builds a cold pot on demand under the given node, with the same anchor, offset and size
        // as the active pot above. It captures nothing, so it stays valid after BuildBoard
        // returns.
        board.inactivePotTemplate = [](Node& under) -> Node& {
            Node& cold = Place(under, "InactivePot", {0.5f, 1}, {0, -30}, {150, 120});
            Node& ember = Place(cold, "InactiveFire", {0.5f, 1}, {0, -80}, {90, 90});
            // The ember's picture starts disabled, so a new cold pot shows no fire until something
            // enables it.
            ember.add<Image>(ShrineArt::Fire(1)).set_enabled(false);
            cold.add<Image>(ShrineArt::Pot(false)).raycast_target = false;
            return cold;
        };
    }
    // Cards start hidden; BoardRing's enter call is what tells a board that the player has
    // arrived.
    canvas.set_active(false);
    return board;
}

}  // namespace

// Expects a root without these nodes, since it adds them unconditionally. The order matters where
// a later step uses an earlier object: the hall and door come before the view and the rotator, and
// the UI controller before the callbacks that call it.
void BuildHallOfEnlightenmentScene(Node& root) {
    Node& internet = root.add_child("Internet");
    internet.add<RequestAPI>();
    internet.add<Internet>();
    const Theme& t = theme();

    Node& hall = root.add_child("Hall");
    Node& door = hall.add_child("m_shrineDoor");
    auto& view = root.add_child("HallView").add<EnlightenmentHallView>();
    view.hall = &hall;
    view.door = &door;

    Node& uiNode = add_ui_node(root, "ShrineEnlightenmentUIManager");
    RectTransform::of(uiNode)->stretch();
    auto& ui = uiNode.add<ShrineEnlightenmentUIManager>();
    ui.m_shrineDoor = &door;
    // These callbacks refer to the controller itself, which its node holds, and not to a local of
    // this function, so they still work after it returns while that node lives.
    auto down = [&ui](Node* n) { ui.OnButtonClickedDownState(n); };
    auto up = [&ui](Node* n) { ui.OnButtonClickedUpState(n); };

    // The zen statue, its lamps and its label, and the aura that shows for a master of all three.
    Node& zen = Place(uiNode, "Zen", {0.5f, 0.5f}, {0, 40}, {520, 600});
    auto& zenManager = zen.add<DojoZenEnlightenmentManager>();
    for (int i = 0; i < 3; ++i) {
        // Slot i holds the picture for zen level i + 1, matching the m_ZenLevel - 1 lookup in
        // ZenLevel.
        zenManager.statuePictures[i] = ShrineArt::Statue(i + 1);
        zenManager.lampPictures[i] = ShrineArt::Lamp(i + 1);
    }
    // Despite its name this node is only the glow around the statue; the statue's picture is
    // m_statueImage below. It starts hidden and is handed to the UI controller.
    Node& aura = Place(zen, "m_zenStatue", {0.5f, 0.5f}, {0, -60}, {520, 520});
    aura.add<Image>().draw = [](Canvas& c, Rect r) {
        c.draw_glow({r.x + r.w / 2, r.y + r.h / 2}, r.w * 0.5f, {255, 226, 150, 90}, engine::render::Blend::Additive);
    };
    aura.set_active(false);
    ui.m_zenStatue = &aura;
    Node& statue = Place(zen, "m_statueImage", {0.5f, 0.5f}, {0, -40}, {300, 380});
    zenManager.m_statueImage = &statue.add<Image>(ShrineArt::Statue(1));
    for (float x : {-200.0f, 200.0f}) {
        Node& lamp = Place(zen, x < 0 ? "LampLeft" : "LampRight", {0.5f, 0.5f}, {x, 40}, {90, 160});
        zenManager.m_lampImages.push_back(&lamp.add<Image>(ShrineArt::Lamp(1)));
    }
    zenManager.m_zenLabel = &Label(zen, "m_zenLabel", "", {0.5f, 1}, {0, -40}, {420, 60}, t.font_title, t.accent_soft,
                                   FontWeight::Bold);

    // Wisp walks the circle at the front of the hall.
    Node& wisp = root.add_child("Wisp");
    wisp.local_position = {960, 990, 0};
    auto& animator = wisp.add<engine::anim::Animator>();
    art::WispClips::install(animator);
    view.wisp = &wisp.add<art::WispView>(0.6f, art::WispPalette::night());
    // A separate node that takes the mirroring: the rotator flips its x scale, and the view turns
    // that into Wisp's facing.
    Node& facing = root.add_child("m_wispFacing");
    view.facing = &facing;
    wisp.add<WispAnimator>().setIdleState = true;
    auto& rotator = hall.add<HallRotator>();
    rotator.hall = &hall;
    rotator.wispView = &facing;
    // The rotator switches the "Walk" flag on the animator that WispClips was installed on, so
    // both must be the same object.
    rotator.animator = &animator;

    Node& defaultUI = Stretch(uiNode, "m_defaultUI");
    ui.m_defaultUI = &defaultUI;
    Label(defaultUI, "Title", "The hall of enlightenment", {0, 0}, {90, 44}, {900, 70}, t.font_heading * 0.8f, t.text,
          FontWeight::Bold, HAlign::Left);
    AddButton(defaultUI, "GoToShrine", "Back to the shrine", {1, 0}, {-60, 34}, {400, 92}, [&ui] { ui.GoToShrine(); },
              down, up, Button::Look::Secondary);
    for (const char* side : {"MoveWispLeft", "MoveWispRight"}) {
        // "MoveWisp" is eight characters long, so index 8 is the L or R that tells the two names
        // apart. Renaming the buttons would break this test.
        const bool left = side[8] == 'L';
        // The click handler is null because walking lasts as long as the button is held: press
        // sets the direction and release sets move back to 0.
        auto& b = AddButton(defaultUI, side, left ? "<" : ">", {left ? 0.0f : 1.0f, 1}, {left ? 70.0f : -70.0f, -60},
                            {150, 150}, nullptr, down, up, Button::Look::Secondary);
        b.font_size = t.font_heading;
        // left is captured by value, as it ends with each pass of the loop, while the rotator
        // lives on its node.
        b.on_press.add([&rotator, left] { left ? rotator.MoveWispLeft() : rotator.MoveWispRight(); });
        b.on_release.add([&rotator] { rotator.StopMoveAnim(); });
    }
    Node& chartCard = Card(defaultUI, "ProgressChartCard", {-560, 20}, {540, 600});
    Label(chartCard, "Title", "Your last twelve weeks", {0.5f, 0}, {0, 36}, {500, 56}, t.font_title * 0.75f, t.text,
          FontWeight::Bold);
    Node& chart = Place(chartCard, "ProgressChart", {0.5f, 0}, {0, 110}, {470, 460});
    // This Image is given no sprite; ProgressChart supplies its draw callback when it starts.
    chart.add<Image>().raycast_target = false;
    chart.add<ProgressChart>();
    defaultUI.set_active(false);

    // The boards, after the hall's controller so that it hears their master notifications.
    Node& boardsNode = Stretch(uiNode, "Boards");
    auto& ring = boardsNode.add<BoardRing>();
    ring.hall = &hall;
    // At 20 degrees a second, walking from the centre of one board to the next takes 4.5 seconds.
    // The Oracle sits at 0, so it is the board faced before the hall has turned.
    const BoardSpec specs[] = {{StatisticsManager::Type::Oracle, "The Oracle", 0},
                               {StatisticsManager::Type::Meditation, "Meditation", 90},
                               {StatisticsManager::Type::Journal, "The Journal", 180},
                               {StatisticsManager::Type::Painting, "Painting", 270}};
    for (const auto& spec : specs) {
        StatisticsManager& board = BuildBoard(boardsNode, spec);
        ui.boards.push_back(&board);
        ring.boards.emplace_back(&board, spec.angle);
        // The zen display gets three boards, in the order Oracle, Meditation, Journal. Three
        // masters are just what ZenLevel needs for level 3, and the painting board shows no badge.
        if (spec.type != StatisticsManager::Type::Painting) zenManager.boards.push_back(&board);
    }

    ui.m_tutorialScreen = &Tutorial(uiNode, "The hall of enlightenment",
                                    "Each board here shows how far you have come: your badge, the flames you have "
                                    "lit and the steps to the next one. Walk Wisp around the hall to visit them. "
                                    "When the Oracle, Meditation and the Journal all reach Master, the statue awakens.",
                                    [&ui] { ui.CloseTutorial(); }, down, up);
    ui.m_popUpManager = &SharedWidgets::BuildPopUp(root);
    ui.m_activity = &SharedWidgets::BuildActivityIndicator(root);
    ui.m_activity->ShowIndicator();
}
