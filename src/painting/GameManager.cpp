/*
 * Turns each frame's input into lines, stamps and fills on the selected picture and records them
 * for undo and redo. awake gives each shape a contents node with its own history, found by the
 * shape's index, and start picks the tool, thickness and swatch. update then maps the pointer to
 * the world and lets the current tool's feature decide the mark. At most one line is open, held in
 * currentLine. It must be closed with EndLine before the tool or picture changes, because EndLine
 * works with whatever is selected at that moment.
 */
#include "painting/GameManager.hpp"

#include <SDL_keycode.h>

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "painting/PaintingCamera.hpp"
#include "painting/WebPrint.hpp"
#include "painting/kit/Area.hpp"
#include "painting/kit/CommonUtil.hpp"
#include "painting/kit/DrawingContents.hpp"
#include "painting/kit/History.hpp"
#include "painting/kit/Line.hpp"
#include "painting/kit/PaintCursor.hpp"
#include "painting/kit/ShapePart.hpp"
#include "painting/kit/ShapesManager.hpp"
#include "painting/kit/Stamp.hpp"
#include "painting/kit/ThicknessSize.hpp"
#include "painting/kit/Tool.hpp"
#include "painting/kit/ToolContent.hpp"
#include "painting/kit/UIEvents.hpp"

using namespace painting_kit;
using engine::core::Node;

namespace {
constexpr engine::render::Color kWhite{255, 255, 255, 255};
constexpr float kMiddleThickness = 12;
}  // namespace

GameManager* GameManager::Instance() {
    static engine::core::InstanceSlot<GameManager> slot;
    return slot.get();
}

// ---- Set-up ----

void GameManager::awake() {
    if (drawingArea) uiEvents = drawingArea->get<UIEvents>();
    // The list is shared through Area and runs parallel to shapesManager->shapes: entry i belongs
    // to shape i. It is filled only when empty, so on_disable has to clear it before another awake
    // can build new nodes.
    if (Area::shapesDrawingContents.empty() && shapesManager && drawingArea) {
        for (const auto& shape : shapesManager->shapes) {
            Node& n = drawingArea->add_child(shape.definition.name + " Contents");
            n.local_position = {0, 0, 0};
            n.local_scale = {1, 1, 1};
            n.add<DrawingContents>();
            n.add<History>();
            // Contents start hidden; LoadCurrentShape turns on those of the selected shape.
            n.set_active(false);
            Area::shapesDrawingContents.push_back(n.get<DrawingContents>());
        }
    }
}

void GameManager::start() {
    if (cursor) {
        cursorDefaultSize = cursor->local_scale;
        // The cursor shrinks while a mark is being made: a scale of 1.2 becomes 1.0.
        cursorClickSize = {cursorDefaultSize.x / 1.2f, cursorDefaultSize.y / 1.2f, cursorDefaultSize.z / 1.2f};
    }
    interactable = false;
    clickDownOnDrawArea = false;
    linesCount = 0;
    ChangeCursorToArrow();
    if (!currentBrush && !brushes.empty()) currentBrush = brushes.front();
    if (currentBrush) SelectTool(currentBrush);
    // Picks the middle button: index 2 of five, and also index 2 of four, the later of the two in
    // the middle.
    if (!currentThickness && !thicknesses.empty()) currentThickness = thicknesses[thicknesses.size() / 2];
    if (currentThickness) SelectThickness(currentThickness);
    // The current swatch is the palette's first: the first word's, once the canvas has ordered it.
    if (!toolContents.empty()) {
        Node* palette = toolContents.front()->node().parent();
        ToolContent* first = nullptr;
        // Walks the palette's children and not toolContents, because their order can differ from
        // the list's and hidden swatches have to be passed over.
        for (const auto& child : palette->children())
            if (auto* c = child->get<ToolContent>(); c && child->active_self()) {
                first = c;
                break;
            }
        if (first) {
            first->shadow = currentBrush && currentBrush->enableContentsShadow;
            SelectToolContent(first);
        }
    }
    // With no callback set, or one that answers false, the selected picture is shown straight
    // away.
    if (!isNewPaintingModule || !isNewPaintingModule()) LoadCurrentShape();
}

void GameManager::on_disable() { Area::shapesDrawingContents.clear(); }

void GameManager::on_destroy() {
    if (shapesManager)
        for (auto& shape : shapesManager->shapes)
            if (auto* n = shape.gamePrefab.get()) n->set_active(false);
    if (drawingArea)
        for (const auto& child : drawingArea->children())
            if (child->get<DrawingContents>()) child->set_active(false);
}

// ---- Shapes ----

DrawingContents* GameManager::CurrentContents() const {
    // Null for an invalid selection or an index beyond the list, so callers have to check the
    // result. CurrentHistory passes the null on.
    if (!shapesManager || !shapesManager->IsValidSelection()) return nullptr;
    const auto i = static_cast<std::size_t>(shapesManager->lastSelectedShape);
    return i < Area::shapesDrawingContents.size() ? Area::shapesDrawingContents[i].get() : nullptr;
}

History* GameManager::CurrentHistory() const {
    auto* contents = CurrentContents();
    return contents ? contents->node().get<History>() : nullptr;
}

void GameManager::LoadCurrentShape() {
    if (!shapesManager || !shapesManager->IsValidSelection()) return;
    for (std::size_t i = 0; i < shapesManager->shapes.size(); ++i) {
        const bool on = static_cast<int>(i) == shapesManager->lastSelectedShape;
        if (auto* n = shapesManager->shapes[i].gamePrefab.get()) n->set_active(on);
        if (i < Area::shapesDrawingContents.size())
            if (auto* c = Area::shapesDrawingContents[i].get()) c->node().set_active(on);
    }
    // Each picture has its own history, so the undo and redo buttons are brought up to date after
    // a switch.
    if (auto* history = CurrentHistory()) history->CheckUnDoRedoButtonsStatus();
}

void GameManager::SelectShape(int index) {
    if (!shapesManager || index < 0 || index >= static_cast<int>(shapesManager->shapes.size())) return;
    // Must come before lastSelectedShape changes: EndLine finds the contents and history through
    // it, and for a tap it would otherwise remove the last entry of the new picture's history.
    EndLine();
    shapesManager->lastSelectedShape = index;
    LoadCurrentShape();
}

// ---- Tools, swatches, thickness ----

void GameManager::SelectToolContent(ToolContent* content) {
    if (!content) return;
    // The old swatch is deselected before the new one is selected, so choosing the current swatch
    // again leaves it selected.
    if (currentToolContent) currentToolContent->DisableSelection();
    currentToolContent = content;
    if (currentBrush && !currentBrush->useAsCursor) SetCursorSprite(currentBrush->brushSprite);
    content->EnableSelection();
    if (auto* c = Cursor()) c->color = content->brushColor;
}

void GameManager::SelectTool(Tool* tool) {
    if (!tool) return;
    // Must come before currentBrush changes, since EndLine asks the tool that drew the line
    // whether a tap leaves a dot.
    EndLine();
    if (currentBrush) currentBrush->DisableSelection();
    currentBrush = tool;
    tool->EnableSelection();
    currentCursorSprite = tool->brushSprite;
    for (auto* content : toolContents) content->shadow = tool->enableContentsShadow;
    ChangeCursorToCurrentSprite();
}

void GameManager::SelectThickness(ThicknessSize* thickness) {
    if (!thickness) return;
    if (currentThickness) currentThickness->DisableSelection();
    currentThickness = thickness;
    thickness->EnableSelection();
    paintSurface.brushSize = std::clamp(thickness->value, paintSurface.brushSizeMin, paintSurface.brushSizeMax);
}

void GameManager::SetBrushSize(float size) {
    // A freely chosen size belongs to no thickness button, so none stays selected. Marks take
    // their size from paintSurface.brushSize and not from currentThickness, which may therefore be
    // null.
    if (currentThickness) currentThickness->DisableSelection();
    currentThickness = nullptr;
    paintSurface.brushSize = std::clamp(size, paintSurface.brushSizeMin, paintSurface.brushSizeMax);
}

float GameManager::Thickness() const { return paintSurface.brushSize; }

engine::render::Color GameManager::SwatchColour() const {
    return currentToolContent ? currentToolContent->brushColor : engine::render::Color{58, 50, 72, 255};
}

// ---- Cursor ----

PaintCursor* GameManager::Cursor() const { return cursor ? cursor->get<PaintCursor>() : nullptr; }

PaintCursor* GameManager::CursorShadow() const {
    Node* shadow = cursor ? cursor->find("Shadow") : nullptr;
    return shadow ? shadow->get<PaintCursor>() : nullptr;
}

void GameManager::ChangeCursorToArrow() {
    if (auto* c = Cursor()) c->sprite = arrowSprite;
    if (auto* s = CursorShadow()) s->sprite = arrowSprite;
    if (cursor) cursor->local_rotation = 300;
}

void GameManager::ChangeCursorToCurrentSprite() {
    if (auto* c = Cursor()) {
        c->sprite = currentCursorSprite;
        c->color = SwatchColour();
    }
    if (auto* s = CursorShadow()) s->sprite = currentCursorSprite;
    if (cursor) cursor->local_rotation = currentBrush ? currentBrush->cursorRotation : 0;
}

void GameManager::SetCursorSprite(const engine::ui::Sprite& sprite) {
    if (auto* c = Cursor()) c->sprite = sprite;
}

void GameManager::SetCursorClickSize() {
    if (cursor) cursor->local_scale = cursorClickSize;
}

void GameManager::SetCursorDefaultSize() {
    if (cursor) cursor->local_scale = cursorDefaultSize;
}

// ---- Marks ----

void GameManager::BeginLine(Vec2 world) {
    auto* contents = CurrentContents();
    auto* history = CurrentHistory();
    if (!contents || !history || !currentBrush) return;
    SetCursorClickSize();
    Node& n = contents->node().add_child("Line");
    auto& line = n.add<Line>();
    ++linesCount;
    const int order = contents->RaiseSortingOrder();
    // EndLine takes back a tap with RemoveLastElement, which relies on no other mark being
    // recorded while this line is open.
    history->AddToPool({&n, HistoryElement::Added, SwatchColour(), order});
    line.SetSortingOrder(order);
    line.SetMaterial(currentBrush->drawMaterial);
    line.roundedCaps = linePrefab.roundedCaps && !currentBrush->repeatedTexture;
    line.createPaintLines = currentBrush->createPaintLines;
    // The history entry holds the swatch's colour in any case, but the line takes it only from a
    // swatch with applyColor.
    if (currentToolContent && currentToolContent->applyColor) line.SetColor(currentToolContent->brushColor);
    const float width = Thickness() * currentBrush->lineThicknessFactor;
    line.SetWidth(width, width);
    line.textureMode = currentBrush->lineTextureMode;
    currentLine = &line;
    line.AddPoint(world);
    if (onLinePoint) onLinePoint(world, line.Color());
}

void GameManager::EndLine() {
    Line* line = currentLine.get();
    if (!line) return;
    currentLine = nullptr;
    auto* contents = CurrentContents();
    auto* history = CurrentHistory();
    // BeginLine adds the first point, so one or two points mean the pointer hardly moved. Such a
    // line is taken back in full: its sorting order, its history entry and its node. From three
    // points on it stays a line.
    const int points = line->GetPointsCount();
    if (points == 0) {
        line->node().destroy();
    } else if (points < 3 && contents && history) {
        // A tap: not a line. A tool with rounded edges leaves a dot there instead.
        const Vec2 at = line->Points().front();
        // Position and width are copied out first, because the dot is placed after the line's node
        // has been destroyed.
        const float width = line->Width();
        --contents->currentSortingOrder;
        history->RemoveLastElement();
        line->node().destroy();
        if (currentBrush && currentBrush->roundedEdges) PlaceStamp(at, "Dot", width, false);
    } else {
        line->createPaintLines = false;
    }
    // Comes last because PlaceStamp, when it leaves a dot, sets the click size again.
    SetCursorDefaultSize();
}

void GameManager::PlaceStamp(Vec2 world, const std::string& sprite, float size, bool withSound) {
    auto* contents = CurrentContents();
    auto* history = CurrentHistory();
    if (!contents || !history) return;
    SetCursorClickSize();
    Node& n = contents->node().add_child("Stamp");
    auto& stamp = n.add<Stamp>();
    // A whole number from -15 to 14, both included, so repeated stamps differ in their tilt.
    stamp.rotation = static_cast<float>(std::uniform_int_distribution<int>(-15, 14)(random_));
    stamp.position = world;
    stamp.size = size;
    const int order = contents->RaiseSortingOrder();
    history->AddToPool({&n, HistoryElement::Added, SwatchColour(), order});
    if (stampPrefab.hasSprite) {
        if (withSound && currentBrush && currentBrush->audioClip)
            CommonUtil::PlayOneShotClipAt(currentBrush->audioClip, {0, 0}, 1);
        stamp.sprite = sprite;
        stamp.color = currentToolContent && currentToolContent->applyColor ? currentToolContent->brushColor : kWhite;
        stamp.sortingOrder = order;
    }
}

void GameManager::FillAt(Vec2 world) {
    SetCursorClickSize();
    auto* contents = CurrentContents();
    auto* history = CurrentHistory();
    ShapePart* part = shapesManager ? shapesManager->PartAt(world) : nullptr;
    if (!part || !contents || !history) return;
    if (currentBrush && currentBrush->audioClip) CommonUtil::PlayOneShotClipAt(currentBrush->audioClip, {0, 0}, 1);
    const engine::render::Color colour = SwatchColour();
    // Filling a part again with the colour it already has records nothing if that part is also the
    // newest history entry, so repeated presses do not pile up undo steps that change nothing.
    if (auto* last = history->GetLastElement();
        last && last->object.get() == &part->node() && part->targetColor == colour)
        return;
    // Built before the part changes, because it keeps the old colour, the old order and the old
    // lastPartSortingOrder for UnDo. With currentSortingOrder at 4, the part goes to order 5.
    HistoryElement element{&part->node(), HistoryElement::Filled, colour, contents->currentSortingOrder + 1,
                           part->targetColor, part->sortingOrder, contents->lastPartSortingOrder};
    part->targetColor = colour;
    const std::string& name = part->node().name();
    // Colour and order are kept twice, on the part and under its name in the contents, so every
    // change, UnDo and ReDo included, has to write both.
    contents->shapePartsColors[name] = colour;
    part->SetSortingOrder(element.sortingOrder);
    contents->shapePartsSortingOrder[name] = element.sortingOrder;
    contents->lastPartSortingOrder = element.sortingOrder;
    history->AddToPool(element);
}

// ---- Undo, redo, clean ----

void GameManager::UnDo() {
    EndLine();
    auto* contents = CurrentContents();
    auto* history = CurrentHistory();
    HistoryElement e;
    if (!contents || !history || !history->TakeForUndo(e)) return;
    Node* n = e.object.get();
    if (!n) return;
    if (e.type == HistoryElement::Added) {
        // The mark is hidden and not destroyed, so that ReDo can show the same node again.
        n->set_active(false);
    } else if (auto* part = n->get<ShapePart>()) {
        part->targetColor = e.previousColor;
        part->SetSortingOrder(e.previousSortingOrder);
        contents->shapePartsColors[n->name()] = e.previousColor;
        contents->shapePartsSortingOrder[n->name()] = e.previousSortingOrder;
        // After fills at orders 5 and 8, undoing the second puts this back to 5.
        contents->lastPartSortingOrder = e.previousLastPartSortingOrder;
    }
}

void GameManager::ReDo() {
    EndLine();
    auto* contents = CurrentContents();
    auto* history = CurrentHistory();
    HistoryElement e;
    if (!contents || !history || !history->TakeForRedo(e)) return;
    Node* n = e.object.get();
    if (!n) return;
    if (e.type == HistoryElement::Added) {
        n->set_active(true);
    } else if (auto* part = n->get<ShapePart>()) {
        part->targetColor = e.color;
        part->SetSortingOrder(e.sortingOrder);
        contents->shapePartsColors[n->name()] = e.color;
        contents->shapePartsSortingOrder[n->name()] = e.sortingOrder;
        // FillAt gave the part and this field the same order, so one stored value restores both.
        contents->lastPartSortingOrder = e.sortingOrder;
    }
}

void GameManager::Clean(std::size_t index) {
    if (!shapesManager || index >= shapesManager->shapes.size() || index >= Area::shapesDrawingContents.size()) return;
    auto* contents = Area::shapesDrawingContents[index].get();
    if (!contents) return;
    // The history is cleaned first, while the marks its entries refer to have not yet been
    // destroyed.
    if (auto* history = contents->node().get<History>()) history->CleanPool();
    for (const auto& child : contents->node().children()) child->destroy();
    if (auto* element = shapesManager->shapes[index].gamePrefab.get())
        for (auto* part : ShapesManager::PartsOf(*element)) {
            part->targetColor = kWhite;
            contents->shapePartsColors[part->node().name()] = kWhite;
            part->ApplyInitialSortingOrder();
            part->ApplyInitialColor();
            contents->shapePartsSortingOrder[part->node().name()] = part->initialSortingOrder;
        }
    linesCount = 0;
    // With the marks gone the numbering starts over: a fill made next goes to order 1.
    contents->currentSortingOrder = 0;
    contents->lastPartSortingOrder = 0;
}

void GameManager::CleanCurrentShapeScreen() {
    // An open line lives under the contents that Clean empties, so it is closed while its node
    // still exists.
    EndLine();
    if (shapesManager && shapesManager->IsValidSelection()) Clean(static_cast<std::size_t>(shapesManager->lastSelectedShape));
    if (auto* history = CurrentHistory()) history->CheckUnDoRedoButtonsStatus();
}

void GameManager::CleanShapes() {
    EndLine();
    if (!shapesManager) return;
    for (std::size_t i = 0; i < shapesManager->shapes.size(); ++i) Clean(i);
}

// ---- Every frame ----

void GameManager::update() {
    using engine::render::InputKind;
    bool down = false, up = false;
    // Starts from the event system's position and then follows this frame's pointer events, so a
    // press is handled at the last position of the frame.
    pointer_ = engine::ui::EventSystem::of(engine()).pointer();
    for (const auto& e : engine().frame_input()) {
        if (e.kind == InputKind::PointerDown || e.kind == InputKind::PointerMove || e.kind == InputKind::PointerUp)
            pointer_ = e.position;
        if (e.kind == InputKind::PointerDown && e.button == 1) down = true;
        if (e.kind == InputKind::PointerUp && e.button == 1) up = true;
        // Ctrl+Z undoes and Ctrl+Shift+Z redoes, wherever the pointer is.
        if (e.kind == InputKind::KeyDown && e.key == SDLK_z && (e.modifiers & KMOD_CTRL)) {
            if (e.modifiers & KMOD_SHIFT) ReDo();
            else UnDo();
        }
    }
    if (cursor) {
        if (auto* rt = engine::ui::RectTransform::of(*cursor)) rt->set_position(pointer_);
    }
    pointerInDrawArea = uiEvents && uiEvents.get()->Reaches(pointer_) && !WebPrint::isRunning;
    if (cursor) cursor->set_active(pointerInDrawArea);

    // A line ends when the finger lifts or leaves the area.
    if (currentLine && (up || !pointerInDrawArea)) EndLine();
    // A line whose pointer has left the area is already closed by now. A release out here still
    // has to clear interactable, as the end of this method is not reached.
    if (!pointerInDrawArea || !interactable || WebPrint::isRunning) {
        if (up) interactable = false;
        return;
    }
    if (!currentBrush && !brushes.empty()) SelectTool(brushes.front());
    if (!currentBrush || !drawCamera) return;
    const Vec2 world = drawCamera->ScreenToWorld(pointer_);
    switch (currentBrush->feature) {
        case Tool::Line:
            if (down) {
                BeginLine(world);
            } else if (Line* line = currentLine.get()) {
                // Comparing the counts shows whether AddPoint took the point; the callback runs
                // only if it did.
                const int before = line->GetPointsCount();
                line->AddPoint(world);
                if (onLinePoint && line->GetPointsCount() > before) onLinePoint(world, line->Color());
            }
            break;
        case Tool::Fill:
            // Fills and stamps are complete on the press; the release only gives the cursor its
            // default size back.
            if (down) FillAt(world);
            if (up) SetCursorDefaultSize();
            break;
        case Tool::Stamp:
            // A thickness of 12 gives the prefab's own size and 18 gives 1.5 times it. Below 7.2
            // the factor stays at 0.6, and above 21.6 at 1.8.
            if (down)
                PlaceStamp(world, currentBrush->brushSprite.name,
                           stampPrefab.size * std::clamp(Thickness() / kMiddleThickness, 0.6f, 1.8f), true);
            if (up) SetCursorDefaultSize();
            break;
    }
    if (up) {
        interactable = false;
        clickDownOnDrawArea = false;
    }
}
