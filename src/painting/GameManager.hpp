#pragma once
// GameManager: the drawing tool of the painting scene. It turns the pointer over the drawing
// area into lines, stamps and fills on the selected shape with the current tool, swatch and
// thickness, keeps each shape's drawing contents and their undo and redo history, moves the
// cursor figure, and offers the tool bar's operations (tools, swatches, thickness, shapes,
// undo, redo, clean). The scene sets its fields (BuildPaintingScene); the canvas and the
// painting flow call it through Instance(). Main thread only.

#include <random>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Vec3.hpp"
#include "engine/ui/Sprite.hpp"
#include "painting/kit/MobilePaintSurface.hpp"

namespace engine::core {
class Node;
}

class PaintingCamera;

namespace painting_kit {
class DrawingContents;
class History;
class Line;
class PaintCursor;
class ShapesManager;
class ThicknessSize;
class Tool;
class ToolContent;
class UIEvents;
}  // namespace painting_kit

class GameManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;
    using Vec2 = engine::render::Vec2;

    // The templates of a line and of a stamp.
    struct LinePrefab {
        bool roundedCaps = true;
    };
    struct StampPrefab {
        float size = 84;  // at the middle thickness
        bool hasSprite = true;
    };

    static GameManager* Instance();

    int linesCount = 0;
    Node* cursor = nullptr;  // with a PaintCursor, and a child "Shadow" with another
    LinePrefab linePrefab;
    StampPrefab stampPrefab;
    engine::core::Ref<painting_kit::Line> currentLine;
    Node* drawingArea = nullptr;
    std::vector<painting_kit::ToolContent*> toolContents;  // all children of one parent
    static inline bool interactable = false;
    static inline bool pointerInDrawArea = false;
    static inline bool clickDownOnDrawArea = false;
    engine::core::Vec3 cursorDefaultSize{1, 1, 1};
    engine::core::Vec3 cursorClickSize{1, 1, 1};
    engine::ui::Sprite arrowSprite;
    engine::ui::Sprite currentCursorSprite;
    painting_kit::Tool* currentBrush = nullptr;
    std::vector<painting_kit::Tool*> brushes;
    painting_kit::ToolContent* currentToolContent = nullptr;
    painting_kit::ThicknessSize* currentThickness = nullptr;
    std::vector<painting_kit::ThicknessSize*> thicknesses;
    // The size lines and stamps are drawn with: set by a thickness button or the size bar.
    painting_kit::MobilePaintSurface paintSurface;
    static inline engine::core::Ref<painting_kit::UIEvents> uiEvents;
    PaintingCamera* drawCamera = nullptr;
    painting_kit::ShapesManager* shapesManager = nullptr;
    // Called with each point a line takes (the area's units) and its colour: the particles.
    std::function<void(Vec2, engine::render::Color)> onLinePoint;
    // Whether the painting module runs this scene (else the shape shows at once).
    std::function<bool()> isNewPaintingModule;

    void LoadCurrentShape();
    void SelectToolContent(painting_kit::ToolContent* content);
    void SelectTool(painting_kit::Tool* tool);
    void SelectThickness(painting_kit::ThicknessSize* thickness);
    // A size from the size bar: no thickness button stays lit.
    void SetBrushSize(float size);
    void SelectShape(int index);
    void ChangeCursorToArrow();
    void ChangeCursorToCurrentSprite();
    void SetCursorSprite(const engine::ui::Sprite& sprite);
    void CleanCurrentShapeScreen();
    void CleanShapes();
    void SetCursorClickSize();
    void SetCursorDefaultSize();
    void UnDo();
    void ReDo();

    // The selected shape's contents and history (null when there is no valid shape).
    painting_kit::DrawingContents* CurrentContents() const;
    painting_kit::History* CurrentHistory() const;
    engine::render::Color SwatchColour() const;

    void awake() override;
    void start() override;
    void update() override;
    void on_disable() override;
    void on_destroy() override;

private:
    void BeginLine(Vec2 world);
    void EndLine();
    void PlaceStamp(Vec2 world, const std::string& sprite, float size, bool withSound);
    void FillAt(Vec2 world);
    void Clean(std::size_t shapeIndex);
    painting_kit::PaintCursor* Cursor() const;
    painting_kit::PaintCursor* CursorShadow() const;
    float Thickness() const;

    std::mt19937 random_{std::random_device{}()};
    Vec2 pointer_;
};
