/*
 * Builds the node tree of the painting scene and wires its controllers together; painting, saving
 * and screen changes run later, through the callbacks and pointers set here. BuildPaintingScene
 * makes the UI manager and the camera first, because the canvas and the word layer keep references
 * to them. BuildCanvas then joins GameManager, ShapesManager and PaintingManager on one node and
 * fills the edit panel, the save display and the snapshot card around them. Siblings are added
 * from back to front, so moving a block also changes what covers what. The tree owns the nodes and
 * controllers, while callbacks and lists hold plain references to them.
 */
#include "painting/PaintingScene.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "art/sound/SoundCatalogue.hpp"
#include "art/wisp/WispClips.hpp"
#include "art/wisp/WispPainter.hpp"
#include "art/wisp/WispView.hpp"
#include "core/net/Internet.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/UserData.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "map/MapRequesters.hpp"
#include "map/SharedWidgets.hpp"
#include "meditation/WordBoard.hpp"
#include "meditation/WordSelectionManager.hpp"
#include "painting/AdjustBrushSize.hpp"
#include "painting/GameManager.hpp"
#include "painting/PaintingAPIManager.hpp"
#include "painting/PaintingArt.hpp"
#include "painting/PaintingCamera.hpp"
#include "painting/PaintingManager.hpp"
#include "painting/PaintingUIManager.hpp"
#include "painting/PinchZoomCamera.hpp"
#include "painting/UPixelPerfectCamera.hpp"
#include "painting/WebPrint.hpp"
#include "painting/kit/Area.hpp"
#include "painting/kit/GridLayout.hpp"
#include "painting/kit/History.hpp"
#include "painting/kit/PaintCursor.hpp"
#include "painting/kit/ShapesManager.hpp"
#include "painting/kit/StampArt.hpp"
#include "painting/kit/ThicknessSize.hpp"
#include "painting/kit/Tool.hpp"
#include "painting/kit/ToolContent.hpp"
#include "painting/kit/UIEvents.hpp"
#include "scenery/WispAnimator.hpp"

using engine::core::Node;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::FontWeight;
using engine::render::HAlign;
using engine::render::Paint;
using engine::render::VAlign;
using namespace engine::ui;
using namespace painting_kit;

namespace {

// The anchor is a fraction of the parent and pos the offset from there to the node's pivot, with y
// growing downwards. In a 900 by 760 card, anchor {0.5, 1} with pos {0, -70} puts the pivot at
// (450, 690). The default pivot is the centre, so callers that think in top left corners pass {0,
// 0}.
Node& Place(Node& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->place(anchor, pos, size, pivot);
    return n;
}

Node& Stretch(Node& parent, const std::string& name) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->stretch();
    return n;
}

// Paints the fixed 1920 by 1080 design area and passes the engine clock in, so the picture can
// change with time without keeping state here.
class StudioBackdrop : public engine::core::Controller {
public:
    void render(Canvas& canvas) override {
        PaintingArt::Studio(canvas, {0, 0, 1920, 1080}, static_cast<float>(engine().clock().time()));
    }
};

// The frame is drawn under the painting, the easel's legs with it.
class PaintingFrame : public engine::core::Controller {
public:
    void render(Canvas& canvas) override { PaintingArt::Frame(canvas, kPaintingRect); }
};

// The callbacks hold ui by reference, so the UI manager has to outlive the buttons that are bound
// to it.
void Feedback(Button& button, PaintingUIManager& ui) {
    SharedWidgets::BindPressFeedback(button, [&ui](Node* n) { ui.OnButtonClickedDownState(n); },
                                     [&ui](Node* n) { ui.OnButtonClickedUpState(n); });
}

// The operation becomes the node's name and the label is the text on the button. Feedback is bound
// here, so callers need to add just the click action, which is moved into the button.
Button& AddButton(Node& parent, PaintingUIManager& ui, const std::string& operation, const std::string& label, Vec2 anchor,
                  Vec2 pos, Vec2 size, std::function<void()> onClick, Button::Look look = Button::Look::Primary) {
    Node& n = Place(parent, operation, anchor, pos, size);
    auto& b = n.add<Button>(label, look);
    b.font_size = theme().font_caption;
    b.on_click.add(std::move(onClick));
    Feedback(b, ui);
    return b;
}

Text& AddText(Node& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size, float fontSize,
              Color color, FontWeight weight = FontWeight::Regular, HAlign align = HAlign::Center, VAlign valign = VAlign::Middle) {
    Node& n = Place(parent, name, anchor, pos, size);
    return n.add<Text>(text, text_style(fontSize, color, weight, align, valign));
}

// Sets the alpha of both panel colours to 250 of 255, so a trace of what lies behind still shows
// through.
Node& Card(Node& parent, const std::string& name, Vec2 size, Vec2 pos = {0, 0}) {
    Node& card = Place(parent, name, {0.5f, 0.5f}, pos, size);
    auto& panel = card.add<Panel>();
    panel.top.a = panel.bottom.a = 250;
    return card;
}

// The dimming grows from 85 percent of the strength at the top to the full strength at the bottom:
// 0.9 gives 0.765 above and 0.9 below. Contents go in as children, so switching the returned node
// off hides them with it.
Node& Veil(Node& parent, const std::string& name, float strength) {
    Node& n = Stretch(parent, name);
    const Theme& t = theme();
    n.add<Image>(Paint::vertical(with_alpha(t.dim, strength * 0.85f), with_alpha(t.dim, strength)));
    return n;
}

// The camera flash over the painting: white that fades while the animator plays "Flash".
class FlashVeil : public engine::core::Controller {
public:
    // Reads alpha from the pose of the Animator on the same node. Without an animator, or with
    // alpha at 0.001 or less, nothing is drawn, so the veil can stay active between flashes.
    void render(Canvas& canvas) override {
        auto* animator = node().get<engine::anim::Animator>();
        const float alpha = animator ? animator->pose().get("alpha") : 0;
        if (alpha > 0.001f) canvas.fill_rect(kPaintingRect, with_alpha(Color{255, 255, 255, 255}, alpha));
    }
};

void InstallFlash(engine::anim::Animator& animator) {
    using namespace engine::anim;
    animator.add_state({"Rest", [](float, const AnimParameters&, Pose& out) { out.set("alpha", 0); }, 1, true});
    const int flash = animator.add_state(
        {"Flash", [](float time, const AnimParameters&, Pose& out) { out.set("alpha", std::max(0.0f, 0.9f - time * 1.5f)); },
         0.6f, false});
    animator.add_transition({.to = flash, .conditions = {AnimCondition::trigger("Run")}, .fade = 0});
    animator.add_transition({.from = flash, .to = 0, .fade = 0, .exit_time = 1.0f});
}

// These entries go to PaintingManager's m_Brushes, from which the saved painting gets its brush
// name. They are not the tools the user paints with, which BuildTools puts in GameManager's own
// brushes list.
std::vector<PaintBrush> Brushes() {
    using engine::anim::ParticleShape;
    return {{"Soft Feather", ParticleShape::Glow},  {"Morning Mist", ParticleShape::Glow}, {"River Stone", ParticleShape::Circle},
            {"Sun Ray", ParticleShape::Star},        {"Autumn Leaf", ParticleShape::Petal}, {"Star Dust", ParticleShape::Star},
            {"Gentle Rain", ParticleShape::Circle},  {"Moon Glow", ParticleShape::Glow}};
}

// ---- The canvas ----

void BuildTools(Node& panel, GameManager& tool, PaintingUIManager& ui) {
    // The panel passed in is the full-screen edit panel, so the positions below are screen
    // positions and not relative to the ToolBar card. That card spans x 40 to 360 and y 170 to
    // 950, and what is placed here has to stay inside it.
    const Theme& t = theme();
    AddText(panel, "ToolsTitle", "Tools", {0, 0}, {200, 178}, {280, 40}, t.font_caption, t.accent_soft, FontWeight::Bold);
    Node& grid = Place(panel, "SelectTool", {0, 0}, {48, 210}, {260, 560}, {0, 0});
    // Seven tools in two columns need four rows, and four steps of 140 fill the 560 height of the
    // area. An eighth tool still fits; a ninth would run into the "Size" title.
    grid.add<GridLayout>(2, Vec2{140, 140});
    auto click = art::sound::make_click();
    struct Spec {
        const char* name;
        const char* title;
        Tool::Feature feature;
        float factor;
        LineMaterial material;
        const char* sprite;
    };
    const Spec specs[] = {{"Pencil", "Pencil", Tool::Line, 0.5f, LineMaterial::Ink, "Pencil"},
                          {"Brush", "Brush", Tool::Line, 1.6f, LineMaterial::Soft, "Brush"},
                          {"Bucket", "Fill", Tool::Fill, 1, LineMaterial::Ink, "Bucket"},
                          {"Star", "Star", Tool::Stamp, 1, LineMaterial::Ink, "Star"},
                          {"Heart", "Heart", Tool::Stamp, 1, LineMaterial::Ink, "Heart"},
                          {"Leaf", "Leaf", Tool::Stamp, 1, LineMaterial::Ink, "Leaf"},
                          {"Blossom", "Blossom", Tool::Stamp, 1, LineMaterial::Ink, "Blossom"}};
    // The loop's order is also the order of tool.brushes, which receives plain pointers to
    // components the nodes own.
    for (const auto& s : specs) {
        Node& n = add_ui_node(grid, s.name);
        RectTransform::of(n)->size = {110, 136};
        auto& b = n.add<Tool>();
        b.feature = s.feature;
        b.lineThicknessFactor = s.factor;
        b.drawMaterial = s.material;
        b.brushSprite = StampArt::Sprite(s.sprite);
        b.title = s.title;
        // Rounded edges belong to line tools and the contents shadow to the fill tool; stamps get
        // neither.
        b.roundedEdges = s.feature == Tool::Line;
        b.enableContentsShadow = s.feature == Tool::Fill;
        // Line tools are left without a clip, so the click goes to the fill and stamp tools alone.
        if (s.feature != Tool::Line) b.audioClip = click;
        // Captures the Tool component, which lives on in its node. Capturing s would not do, since
        // specs is a local array that is gone when the function returns.
        b.on_click.add([&tool, &b] { tool.SelectTool(&b); });
        Feedback(b, ui);
        tool.brushes.push_back(&b);
    }
    AddText(panel, "ThicknessTitle", "Size", {0, 0}, {200, 790}, {280, 40}, t.font_caption, t.accent_soft, FontWeight::Bold);
    Node& sizes = Place(panel, "SelectThickness", {0, 0}, {70, 820}, {260, 80}, {0, 0});
    // Three steps of 90 with buttons 76 wide end at 180 + 76 = 256, just inside the area's width
    // of 260.
    sizes.add<GridLayout>(3, Vec2{90, 80});
    const std::pair<const char*, float> thickness[] = {{"Thin", 6}, {"Medium", 12}, {"Thick", 24}};
    for (const auto& [name, value] : thickness) {
        Node& n = add_ui_node(sizes, name);
        RectTransform::of(n)->size = {76, 70};
        auto& b = n.add<ThicknessSize>(value);
        b.on_click.add([&tool, &b] { tool.SelectThickness(&b); });
        Feedback(b, ui);
        tool.thicknesses.push_back(&b);
    }
    // The size bar beside the tools: higher on the bar paints wider.
    Node& bar = Place(panel, "AdjustBrushSize", {0, 0}, {328, 490}, {34, 540});
    auto& sizeBar = bar.add<AdjustBrushSize>();
    // The bar gets the paint surface itself, but its changes go back through SetBrushSize, so
    // GameManager hears of a new size instead of having it altered behind its back.
    sizeBar.surface = &tool.paintSurface;
    sizeBar.onBrushSizeChanged = [&tool](float size) { tool.SetBrushSize(size); };
    Node& indicator = Place(bar, "Indicator", {0.5f, 1}, {0, 0}, {30, 30});
    // The indicator is placed at the lower end of the bar, the thin end, and handed over for the
    // bar to move.
    sizeBar.indicator = &indicator;
    auto& dot = indicator.add<Image>();
    // Keeps the dot from catching the press that is meant for the bar beneath it.
    dot.raycast_target = false;
    // Size and colour are read from the tool at every draw, so the dot follows the thickness
    // buttons and the swatches without being told.
    dot.draw = [&tool](Canvas& c, Rect r) {
        const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        // The dot shows the brush at its true radius within limits that keep it visible and on the
        // bar. Size 6 gives 3 and is raised to 4, size 24 gives 12, and sizes above 32 stay at 16.
        const float radius = std::clamp(tool.paintSurface.brushSize * 0.5f, 4.0f, 16.0f);
        c.fill_circle({centre.x, centre.y + 2}, radius + 3, with_alpha(theme().shadow, 0.8f));
        c.fill_circle(centre, radius + 2, Color{255, 250, 240, 255});
        c.fill_circle(centre, radius, tool.SwatchColour());
    };
}

void BuildPalette(Node& panel, GameManager& tool, PaintingUIManager& ui) {
    const Theme& t = theme();
    AddText(panel, "PaletteTitle", "Your colours", {0, 0}, {1720, 178}, {320, 40}, t.font_caption, t.accent_soft, FontWeight::Bold);
    Node& palette = Place(panel, "SelectToolContent", {0, 0}, {1580, 210}, {300, 420}, {0, 0});
    // Two columns of 150 and three rows of 140 fill the 300 by 420 area, which holds six swatches.
    // Three chosen words and the two fixed colours make five.
    palette.add<GridLayout>(2, Vec2{150, 140});
    // The outer lambda may capture everything by reference because it runs just within this
    // function. The click callback outlives it, so it names the tool and the swatch, both of which
    // belong to the tree. Hidden swatches join toolContents too, which lets PaintingManager find
    // them later by word.
    auto add = [&](Color colour, const std::string& word, bool shown) {
        Node& n = add_ui_node(palette, word);
        RectTransform::of(n)->size = {130, 136};
        auto& swatch = n.add<ToolContent>(colour, word);
        swatch.on_click.add([&tool, &swatch] { tool.SelectToolContent(&swatch); });
        Feedback(swatch, ui);
        tool.toolContents.push_back(&swatch);
        n.set_active(shown);
    };
    // One swatch per catalogue word, shown when the word is one of the user's; two for all.
    for (const auto& w : UserData::User().wordData.words) add(w.GetColor(), w.text, false);
    // The fixed colours are added after the words, so when the palette is built toolContents[i]
    // belongs to words[i] and these two come last. With an empty word list they are the whole
    // palette.
    add({58, 50, 72, 255}, "Ink", true);
    add({252, 250, 244, 255}, "Snow", true);
}

void BuildShapePicker(Node& panel, GameManager& tool, ShapesManager& shapes, PaintingUIManager& ui) {
    const Theme& t = theme();
    AddText(panel, "ShapesTitle", "Pictures", {0, 0}, {1720, 648}, {320, 40}, t.font_caption, t.accent_soft, FontWeight::Bold);
    Node& grid = Place(panel, "SelectShape", {0, 0}, {1580, 680}, {300, 260}, {0, 0});
    // Two rows of 125 take 250 of the 260 height, so the area has room for four pictures.
    grid.add<GridLayout>(2, Vec2{150, 125});
    for (std::size_t i = 0; i < shapes.shapes.size(); ++i) {
        // The draw callback keeps this pointer into shapes.shapes. The list must therefore be
        // complete before the picker is built and must not move its entries afterwards.
        const ShapeDef* def = &shapes.shapes[i].definition;
        Node& n = add_ui_node(grid, def->name);
        RectTransform::of(n)->size = {136, 112};
        // The button has no look of its own; the Picture child supplies it and lets presses
        // through to the button.
        auto& b = n.add<Button>("", Button::Look::None);
        b.on_click.add([&tool, i] { tool.SelectShape(static_cast<int>(i)); });
        Feedback(b, ui);
        auto& picture = Stretch(n, "Picture").add<Image>();
        picture.raycast_target = false;
        const ShapesManager* manager = &shapes;
        // Compares with lastSelectedShape at every draw, so the thick border moves to the new
        // choice without any update call. The index i is captured by value, since the loop
        // variable is gone by then.
        picture.draw = [def, manager, i](Canvas& c, Rect r) {
            PaintingArt::Thumbnail(c, r, *def);
            const bool chosen = manager->lastSelectedShape == static_cast<int>(i);
            c.stroke_rounded_rect(r, 10, chosen ? 4.0f : 1.5f, chosen ? theme().accent : theme().panel_edge);
        };
    }
}

void BuildCanvas(Node& root, PaintingUIManager& ui, PaintingCamera& camera) {
    const Theme& t = theme();
    Node& canvasNode = Stretch(root, "m_paintCanvas");
    ui.m_paintCanvas = &canvasNode;
    // These three controllers share the canvas node, so they become active and inactive together
    // with it. The pointers between them are set by hand below.
    auto& tool = canvasNode.add<GameManager>();
    auto& shapes = canvasNode.add<ShapesManager>();
    auto& manager = canvasNode.add<PaintingManager>();
    ui.m_PaintingManager = &manager;
    manager.gameManager = &tool;
    manager.m_Brushes = Brushes();
    manager.m_PaintingCamera = &camera;
    tool.shapesManager = &shapes;
    tool.drawCamera = &camera;
    // Passes a question and not a copy of the flag, so the tool sees the UI manager's value at the
    // moment it asks.
    tool.isNewPaintingModule = [&ui] { return ui.isNewPaintingModule; };

    canvasNode.add_child("Frame").add<PaintingFrame>();
    Node& area = Place(canvasNode, "m_paintingCanvas", {0, 0}, {kPaintingRect.x, kPaintingRect.y},
                       {kPaintingRect.w, kPaintingRect.h}, {0, 0});
    // The save gets the outer area, as the snapshot does further down, while the camera gets the
    // drawing inside it. Keep the two apart: the area marks the fixed rectangle of the painting.
    manager.m_paintingCanvas = &area;
    Node& drawing = add_ui_node(area, "drawingArea");
    RectTransform::of(drawing)->stretch();
    // Puts the drawing's origin at its top left corner, the same as the area around it.
    RectTransform::of(drawing)->pivot = {0, 0};
    auto& painter = drawing.add<Area>();
    auto& events = drawing.add<UIEvents>();
    tool.drawingArea = &drawing;
    painter.shapes = &shapes;
    painter.camera = &camera;
    camera.target = &drawing;
    Node& shapeElements = drawing.add_child("Shapes");
    // The shapes have to be in place before BuildShapePicker runs, because it makes one button for
    // each entry it finds and passes the entry's index to SelectShape.
    for (auto& def : ShapeArt::All()) shapes.AddShape(shapeElements, std::move(def));
    Node& particles = drawing.add_child("m_ParticleSystem");
    auto& effect = particles.add<PaintParticles>();
    manager.m_ParticleSystem = &effect;
    // The particles are drawn through the Area's overlay hook, on the canvas the Area passes in.
    painter.overlay = [&effect](Canvas& c) { effect.Draw(c); };
    // Both flags are static members of GameManager, so the callback captures nothing. A press on
    // the drawing marks input as allowed and as begun on the drawing area.
    events.onPress = [] {
        GameManager::interactable = true;
        GameManager::clickDownOnDrawArea = true;
    };
    tool.onLinePoint = [&effect](Vec2 at, Color colour) { effect.Emit(at, colour, 2); };
    // The pinch controller must already sit on the camera's node at this point. If it were added
    // later, get would return null and neither the wheel nor the drag test would be connected.
    if (auto* pinch = camera.node().get<PinchZoomCamera>()) {
        events.onWheel = [pinch](Vec2 wheel) { pinch->OnWheel(wheel); };
        // Lets a drag count for the camera where the drawing's own events reach, so one that
        // starts on a control above it is left alone.
        pinch->acceptsDragAt = [&events](Vec2 p) { return events.Reaches(p); };
    }

    // The caption strip over the painting.
    Node& strip = Place(canvasNode, "m_captionStrip", {0, 0}, {960, 108}, {1120, 44});
    auto& caption = strip.add<Text>("", text_style(t.font_caption, t.text_muted, FontWeight::Medium, HAlign::Center));
    // The caption is padded into columns and has at least 20 + 1 + 30 + 1 + 20 = 72 characters. It
    // has to stay on one line, because the strip is 44 high and a break would destroy the columns.
    caption.style.wrap = false;
    manager.m_captionStrip = &caption;

    Node& edit = Stretch(canvasNode, "m_editPanel");
    manager.m_editPanel = &edit;
    Node& left = Place(edit, "ToolBar", {0, 0}, {200, 560}, {320, 780});
    // Takes the presses that fall between the tools, so they stop at the bar and do not reach what
    // lies behind it.
    left.add<Panel>().raycast_target = true;
    Node& right = Place(edit, "PaletteBar", {0, 0}, {1720, 560}, {320, 780});
    right.add<Panel>().raycast_target = true;
    BuildTools(edit, tool, ui);
    BuildPalette(edit, tool, ui);
    BuildShapePicker(edit, tool, shapes, ui);

    // The bar under the painting.
    auto& undo = AddButton(edit, ui, "UnDo", "Undo", {0, 0}, {500, 1000}, {190, 80}, [&tool] { tool.UnDo(); },
                           Button::Look::Secondary);
    auto& redo = AddButton(edit, ui, "ReDo", "Redo", {0, 0}, {710, 1000}, {190, 80}, [&tool] { tool.ReDo(); },
                           Button::Look::Secondary);
    // History holds these pointers in static members, so building the scene points them at the new
    // buttons. Both start disabled because there is nothing to undo or redo yet.
    History::undoButton = &undo;
    History::redoButton = &redo;
    undo.set_interactable(false);
    redo.set_interactable(false);
    // The dialog is built after the canvas, so it is looked up by name at the click. The name must
    // match the one in BuildCleanDialog; if it is not found, the click does nothing.
    AddButton(edit, ui, "OnCleanClicked", "Start over", {0, 0}, {920, 1000}, {190, 80},
              [&root] {
                  if (Node* dialog = root.find("CleanDialog")) dialog->set_active(true);
              },
              Button::Look::Ghost);
    manager.m_mixButton = &AddButton(edit, ui, "OnMixPaintingClicked", "Mix", {0, 0}, {1170, 1000}, {200, 80},
                                     [&manager] { manager.OnMixPaintingClicked(); }, Button::Look::Secondary);
    manager.m_saveButton = &AddButton(edit, ui, "OnSavePaintingClicked", "Save painting", {0, 0}, {1410, 1000}, {240, 80},
                                      [&manager] { manager.OnSavePaintingClicked(); });

    // After a save the captured painting shows in the frame.
    Node& display = Place(canvasNode, "m_displayPanel", {0, 0}, {kPaintingRect.x, kPaintingRect.y},
                          {kPaintingRect.w, kPaintingRect.h}, {0, 0});
    // Has the same rectangle as the painting and comes after it in the tree, so it would cover the
    // drawing. That is why the display starts inactive.
    Node& shown = Stretch(display, "m_paintingContainer");
    manager.m_paintingContainer = &shown.add<Image>();
    display.set_active(false);

    // The snapshot: a flash over the painting, then the picture taken on a card.
    Node& snapshot = Stretch(canvasNode, "m_snapshot");
    auto& print = snapshot.add<WebPrint>();
    print.paintingArea = &area;
    Node& flash = snapshot.add_child("Flash");
    auto& flashAnimator = flash.add<engine::anim::Animator>();
    InstallFlash(flashAnimator);
    flash.add<FlashVeil>();
    print.flashAnimator = &flashAnimator;
    print.flashSound = art::sound::make_click();
    Node& shotShown = Veil(snapshot, "PaintingDisplayContainer", 0.75f);
    // The card is a child of the veil, so the one pointer given to WebPrint shows and hides both.
    Node& shotCard = Card(shotShown, "Card", {900, 760});
    AddText(shotCard, "Title", "Snapshot taken", {0.5f, 0}, {0, 70}, {800, 60}, t.font_title, t.text, FontWeight::Bold);
    // The pivot is the lower left corner: 450 - 300 = 150 from the card's left edge and 555 from
    // its top. The picture therefore spans x 150 to 750 and y 137 to 555, between the title and
    // the message.
    auto& picture = Place(shotCard, "creatingPainting", {0.5f, 0}, {-300, 555}, {600, 418}, {0, 1}).add<Image>();
    picture.shadow = true;
    print.creatingPainting = &picture;
    print.PaintingDisplayContainer = &shotShown;
    AddText(shotCard, "Message", "A picture of your canvas is kept with your Wisp files.", {0.5f, 1}, {0, -150}, {800, 40},
            t.font_caption, t.text_muted);
    Node* flashNode = &flash;
    Node* shownNode = &shotShown;
    // Closes the card and sets the flash node active, so that the next snapshot finds it ready to
    // draw.
    AddButton(shotCard, ui, "KeepPainting", "Keep painting", {0.5f, 1}, {0, -70}, {320, 76}, [flashNode, shownNode] {
        shownNode->set_active(false);
        flashNode->set_active(true);
    });
    shotShown.set_active(false);
    // The button sits in the edit panel and not beside WebPrint, so it disappears with the other
    // tools when that panel is hidden.
    AddButton(edit, ui, "PrintScreen", "Snapshot", {0, 0}, {200, 1000}, {240, 80}, [&print] { print.PrintScreen(); },
              Button::Look::Ghost);

    // The cursor figure, over everything of the canvas.
    Node& cursor = Place(canvasNode, "cursor", {0, 0}, {0, 0}, {64, 64}, {0.15f, 0.85f});
    // The pivot {0.15, 0.85} puts the cursor's point 9.6 from the left and 54.4 from the top of
    // the 64 wide figure, near its lower left corner.
    cursor.add<PaintCursor>();
    // As a stretched child, the shadow follows the cursor without code of its own.
    Node& shadow = Stretch(cursor, "Shadow");
    shadow.add<PaintCursor>(true);
    tool.cursor = &cursor;
    tool.arrowSprite = StampArt::Sprite("Arrow");
    // The canvas waits inactive because PaintingManager prepares the new painting when it opens,
    // and that needs the user's words.
    canvasNode.set_active(false);
}

void BuildCleanDialog(Node& root, PaintingUIManager& ui) {
    const Theme& t = theme();
    Node& dialog = Veil(root, "CleanDialog", 0.9f);
    Node& card = Card(dialog, "Card", {820, 400});
    AddText(card, "Title", "Start this picture again?", {0.5f, 0}, {0, 90}, {740, 60}, t.font_title, t.text, FontWeight::Bold);
    AddText(card, "Message", "Every line, stamp and colour on it will be cleared.", {0.5f, 0}, {0, 170}, {740, 60},
            t.font_body, t.text_muted);
    Node* self = &dialog;
    AddButton(card, ui, "NoButton", "Keep it", {0.5f, 1}, {-170, -80}, {290, 88}, [self] { self->set_active(false); },
              Button::Look::Secondary);
    // Looks the tool up at the click and clears just if there is one; the dialog closes either
    // way.
    AddButton(card, ui, "YesButton", "Clear it", {0.5f, 1}, {170, -80}, {290, 88}, [self] {
        if (auto* tool = GameManager::Instance()) tool->CleanCurrentShapeScreen();
        self->set_active(false);
    });
    dialog.set_active(false);
}

// ---- The options, the word board and the saved prompt ----

void BuildWordLayer(Node& root, PaintingUIManager& ui) {
    const Theme& t = theme();
    Node& layer = Stretch(root, "m_paintingWordSelectionCanvas");
    // The UI manager receives the layer and its screens as separate pointers, so it can switch one
    // screen or the whole layer.
    ui.m_paintingWordSelectionCanvas = &layer;

    Node& options = Stretch(layer, "m_optionsSelectionScreen");
    ui.m_optionsSelectionScreen = &options;
    Node& card = Card(options, "Card", {1200, 620}, {0, 20});
    // Draws the figure in the left part of the card. The texts are centred on x 800 and 700 wide,
    // so they begin at 450, and the figure at 225 stands in the middle of the space left over.
    card.get<Panel>()->draw = [](Canvas& c, Rect r) {
        c.draw_glow({r.x + 230, r.y + r.h * 0.55f}, 240, with_alpha(theme().glow, 0.18f), engine::render::Blend::Additive);
        art::WispLook look;
        look.feet = {r.x + 225, r.y + r.h * 0.78f};
        look.scale = 1.15f;
        art::WispPainter::draw(c, look, art::WispPose{});
    };
    AddText(card, "Title", "Paint how you feel", {0, 0}, {800, 110}, {700, 70}, t.font_title, t.text, FontWeight::Bold);
    AddText(card, "Hint", "Your words give you your colours:", {0, 0}, {800, 190}, {700, 50}, t.font_body, t.text_muted);
    ui.m_selectedFeelingWords = &AddText(card, "m_selectedFeelingWords", "Choose three words to begin", {0, 0}, {800, 270},
                                         {700, 70}, t.font_title, t.accent_soft, FontWeight::Bold);
    AddButton(card, ui, "OnUseExistingWordsClicked", "Paint with these words", {0, 0}, {800, 400}, {520, 92},
              [&ui] { ui.OnUseExistingWordsClicked(); });
    AddButton(card, ui, "OnSelectNewWordsClicked", "Choose new words", {0, 0}, {800, 510}, {520, 84},
              [&ui] { ui.OnSelectNewWordsClicked(); }, Button::Look::Secondary);

    // The dojo's feeling-word board; Done stores the words and opens the canvas anew with them.
    Node& board = Stretch(layer, "m_wordSelectionBoard");
    ui.m_wordSelectionBoard = &board;
    auto words = WordBoard::Build(
        board, "Which three words fit you now?", [&ui](Node* n) { ui.OnButtonClickedDownState(n); },
        [&ui](Node* n) { ui.OnButtonClickedUpState(n); });
    // Binds the manager itself and not the local words struct, which is gone once this function
    // returns. The order of the two calls matters: the words must be stored before the canvas
    // opens with them.
    words.done.on_click.add([&manager = words.manager, &ui] {
        manager.OnDoneButtonClicked();
        ui.PostFeelingsSelection();
    });
    AddButton(words.card, ui, "SelectionScreenVisibility", "Back", {0.5f, 1}, {-560, -100}, {220, 84},
              [&ui] { ui.SelectionScreenVisibility(true); }, Button::Look::Secondary);
    // A direct child of the layer, so the wisp stays while the options and the board change places
    // and goes when the layer is hidden.
    Node& wisp = layer.add_child("m_wisp");
    wisp.local_position = {260, 860, 0};
    auto& animator = wisp.add<engine::anim::Animator>();
    art::WispClips::install(animator);
    wisp.add<art::WispView>(0.9f, art::WispPalette::night());
    wisp.add<WispAnimator>().setIdleState = true;
    ui.m_wisp = &wisp;

    // Comes after the other screens and the wisp, so its veil dims them while the prompt is open.
    Node& prompt = Stretch(layer, "m_paintingSavedPrompt");
    ui.m_paintingSavedPrompt = &prompt;
    Veil(prompt, "Veil", 0.7f);
    Node& saved = Card(prompt, "Card", {1320, 660}, {0, 10});
    // Centred on (330, 310) in the card of 1320 by 660, the picture spans x 70 to 590 and leaves
    // the right side, from 650, to the texts and buttons.
    Node& thumb = Place(saved, "m_savedPaintingImage", {0, 0.5f}, {330, -20}, {520, 362});
    auto& thumbImage = thumb.add<Image>();
    thumbImage.shadow = true;
    ui.m_savedPaintingImage = &thumbImage;
    AddText(saved, "Title", "Your painting is saved", {0, 0}, {960, 120}, {620, 70}, t.font_title, t.text, FontWeight::Bold);
    // AddText returns the component itself, so the line spacing chained to the call changes the
    // text in the tree and not a copy.
    AddText(saved, "Message", "It hangs in your Shrine now, which has opened on the map. Keep a copy, paint with new words, or finish for today.",
            {0, 0}, {960, 250}, {600, 170}, t.font_body, t.text_muted)
        .style.line_spacing = 1.15f;
    AddButton(saved, ui, "OnSaveCopyClicked", "Save a copy", {0, 0}, {960, 400}, {460, 80}, [&ui] { ui.OnSaveCopyClicked(); },
              Button::Look::Secondary);
    // This button and the next repeat node names and handlers of the options card. A search by
    // name may meet either one, and a change to a handler affects both screens: "Finish" makes the
    // same call as "Paint with these words".
    AddButton(saved, ui, "OnSelectNewWordsClicked", "Choose new words", {0, 0}, {960, 495}, {460, 80},
              [&ui] { ui.OnSelectNewWordsClicked(); }, Button::Look::Secondary);
    AddButton(saved, ui, "OnUseExistingWordsClicked", "Finish", {0, 0}, {960, 590}, {460, 84},
              [&ui] { ui.OnUseExistingWordsClicked(); });
    prompt.set_active(false);
}

}  // namespace

void BuildPaintingScene(Node& root) {
    const Theme& t = theme();
    Node& internet = root.add_child("Internet");
    internet.add<RequestAPI>();
    internet.add<Internet>();

    Node& uiNode = root.add_child("PaintingUIManager");
    // Made before any button, since the press feedback and many click callbacks keep a reference
    // to it.
    auto& ui = uiNode.add<PaintingUIManager>();
    Node& apiNode = root.add_child("PaintingAPIManager");
    apiNode.add<RequestAPI>();
    apiNode.add<UnlockModuleRequestAPI>();
    apiNode.add<PaintingAPIManager>();

    Node& cameraNode = root.add_child("m_PaintingCamera");
    auto& camera = cameraNode.add<PaintingCamera>();
    cameraNode.add<UPixelPerfectCamera>();
    // Has to be on the node before BuildCanvas, which looks it up there to connect the wheel and
    // the drag test.
    auto& pinch = cameraNode.add<PinchZoomCamera>();
    pinch.minOrthoZoom = 1.8f;
    pinch.maxOrthoZoom = 5.4f;
    pinch.orthoZoomSpeed = 0.01f;
    pinch.panLimitMin = {-360, -250};
    pinch.panLimitMax = {360, 250};

    // Comes before the canvas so that it is drawn behind it.
    root.add_child("Backdrop").add<StudioBackdrop>();
    BuildCanvas(root, ui, camera);
    BuildWordLayer(root, ui);

    // The outer node carries the place and the inner one the button. The UI manager gets the outer
    // node, so switching that off removes the whole control.
    Node& mapButton = Place(root, "map_button", {0, 0}, {150, 70}, {240, 84});
    Node& back = Stretch(mapButton, "OnMapSceneButtonClicked");
    auto& backButton = back.add<Button>("Map", Button::Look::Secondary);
    backButton.font_size = t.font_caption;
    // The canvas's manager is asked first, and the UI manager takes over when there is no
    // PaintingManager instance. With neither, the click does nothing.
    backButton.on_click.add([] {
        if (auto* canvas = PaintingManager::Instance()) canvas->OnMapSceneButtonClicked();
        else if (auto* frame = PaintingUIManager::Instance()) frame->GoBackToMap();
    });
    Feedback(backButton, ui);
    ui.map_button = &mapButton;

    BuildCleanDialog(root, ui);
    // The dialog, the pop-up and the activity indicator are added last, so they lie over the
    // canvas, the word layer and the map button.
    ui.m_popUpManager = &SharedWidgets::BuildPopUp(root);
    ui.m_activity = &SharedWidgets::BuildActivityIndicator(root);
}
