// The drawing kit's parts that stand alone: the shapes and their part maps, the undo history's
// bound, line points, and the pinch-zoom camera's zoom and pan limits.

#include <gtest/gtest.h>

#include <set>

#include "painting/PaintingCamera.hpp"
#include "painting/PinchZoomCamera.hpp"
#include "painting/kit/DrawingContents.hpp"
#include "painting/kit/History.hpp"
#include "painting/kit/Line.hpp"
#include "painting/kit/ShapeArt.hpp"

using namespace painting_kit;

// Exercises the drawing parts directly, with no scene or engine loop: shapes become label maps and
// masks, marks get sorting orders, actions move between undo and redo, and touches change a
// camera. Each test builds its own objects, so none depends on another. Within a test the steps
// build on each other, because the history, the line and the camera keep their state from call to
// call.
TEST(Shapes, EachShapeHasManyPartsThatShowAndOneHitPerPoint) {
    const auto shapes = ShapeArt::All();
    ASSERT_GE(shapes.size(), 4u);
    std::set<std::string> names;
    for (const auto& shape : shapes) {
        names.insert(shape.name);
        EXPECT_GE(shape.parts.size(), 10u) << shape.name;
        const PartMap map = ShapeArt::Rasterise(shape, 1120, 780);
        std::set<int> seen(map.labels.begin(), map.labels.end());
        // The background covers everything; every part shows somewhere.
        EXPECT_FALSE(seen.count(0)) << shape.name;
        // Label 0 means no part, so part i carries label i + 1.
        for (std::size_t i = 0; i < shape.parts.size(); ++i) EXPECT_TRUE(seen.count(static_cast<int>(i) + 1)) << shape.name << " " << shape.parts[i].name;
        const auto masks = ShapeArt::Masks(map, static_cast<int>(shape.parts.size()));
        std::size_t covered = 0;
        // Starting at 3 and stepping by 4 visits the alpha byte of each RGBA pixel; only fully
        // opaque pixels count.
        for (const auto& m : masks)
            for (std::size_t k = 3; k < m.image.rgba.size(); k += 4) covered += m.image.rgba[k] == 255;
        EXPECT_EQ(covered, map.labels.size()) << shape.name << ": the masks do not overlap and leave no gap";
        EXPECT_FALSE(ShapeArt::VisibleInk(shape, map).empty());
    }
    EXPECT_EQ(names.size(), shapes.size());
    // The lotus: a later part lies over an earlier one.
    const auto lotus = ShapeArt::Lotus();
    const auto map = ShapeArt::Rasterise(lotus, 1120, 780);
    // Taking 1 off turns a label back into a part index. A point outside the map gives 0, so it
    // must not be used this way.
    EXPECT_EQ(lotus.parts[map.At({560, 400}) - 1].name, "TopPetal");
    EXPECT_EQ(lotus.parts[map.At({50, 50}) - 1].name, "Sky");
    EXPECT_EQ(map.At({-5, 50}), 0);
}

TEST(Sorting, NewMarksLieAboveTheLastFilledPart) {
    DrawingContents c;
    EXPECT_EQ(c.RaiseSortingOrder(), 1);
    c.lastPartSortingOrder = 7;
    // The order passes the last filled part, giving 8 after 7, and then keeps counting from there,
    // so 9 follows rather than another 8.
    EXPECT_EQ(c.RaiseSortingOrder(), 8);
    EXPECT_EQ(c.RaiseSortingOrder(), 9);
}

TEST(UndoHistory, IsBoundedAndANewActionDropsWhatWasUndone) {
    History h;
    // The loop index serves as the sorting order, so each entry can be recognised later; the
    // newest is kCapacity + 49.
    for (int i = 0; i < static_cast<int>(History::kCapacity) + 50; ++i) h.AddToPool({nullptr, HistoryElement::Added, {}, i});
    EXPECT_EQ(h.Count(), History::kCapacity);
    EXPECT_EQ(h.GetLastElement()->sortingOrder, static_cast<int>(History::kCapacity) + 49);
    HistoryElement e;
    ASSERT_TRUE(h.TakeForUndo(e));
    ASSERT_TRUE(h.TakeForUndo(e));
    EXPECT_EQ(h.RedoCount(), 2u);
    // Redo returns the latest undone action first. The undos took kCapacity + 49 and then + 48, so
    // + 48 comes back and + 49 still waits until the new action drops it.
    ASSERT_TRUE(h.TakeForRedo(e));
    EXPECT_EQ(e.sortingOrder, static_cast<int>(History::kCapacity) + 48);
    h.AddToPool({nullptr, HistoryElement::Added, {}, -1});
    EXPECT_EQ(h.RedoCount(), 0u);
    EXPECT_FALSE(h.TakeForRedo(e));
    h.CleanPool();
    EXPECT_EQ(h.Count(), 0u);
    EXPECT_FALSE(h.TakeForUndo(e));
}

TEST(Lines, PointsTooCloseAreDroppedAndSmoothingKeepsTheEnds) {
    Line line;
    line.AddPoint({0, 0});
    line.AddPoint({1, 1});  // closer than the step
    line.AddPoint({10, 0});
    line.AddPoint({20, 10});
    EXPECT_EQ(line.GetPointsCount(), 3);
    const auto smooth = Line::Smooth(line.Points());
    EXPECT_GT(smooth.size(), 3u);
    EXPECT_EQ(smooth.front(), (engine::render::Vec2{0, 0}));
    EXPECT_EQ(smooth.back(), (engine::render::Vec2{20, 10}));
    // With this switch off, a point is ignored however far away it lies: (40, 40) is about 36
    // units from the last one.
    line.createPaintLines = false;
    line.AddPoint({40, 40});
    EXPECT_EQ(line.GetPointsCount(), 3);
}

TEST(PinchZoom, FingersApartZoomInWithinTheLimitsAndPanStaysInItsBox) {
    PaintingCamera camera;
    camera.orthographicSize = 50;
    PinchZoomCamera pinch;  // the defaults: speed 0.5, sizes 10 to 100
    pinch.camera = &camera;
    pinch.panLimitMin = {-100, -50};
    pinch.panLimitMax = {100, 50};
    // Two fingers moving 20 units apart each: the distance grows by 40.
    pinch.ApplyTouches({{{100, 100}, {-20, 0}}, {{300, 100}, {20, 0}}}, 1 / 60.0f);
    // The gap went from 160 to 200, and 40 times the speed 0.5 takes 20 off the size of 50. The
    // frame time plays no part in this.
    EXPECT_FLOAT_EQ(camera.orthographicSize, 30);
    for (int i = 0; i < 10; ++i) pinch.ApplyTouches({{{100, 100}, {-20, 0}}, {{300, 100}, {20, 0}}}, 1 / 60.0f);
    EXPECT_FLOAT_EQ(camera.orthographicSize, 10);
    pinch.OnWheel({0, -3});  // the wheel back: zoom out
    // Three wheel units back add 60 to the size of 10, which is still below the limit of 100.
    EXPECT_FLOAT_EQ(camera.orthographicSize, 70);
    // One finger pans against its movement, kept in the box.
    pinch.ApplyTouches({{{100, 100}, {-600, 0}}}, 0.5f);
    EXPECT_FLOAT_EQ(camera.position.x, 100);
    pinch.ApplyMouseDrag({0, 500});
    EXPECT_FLOAT_EQ(camera.position.y, -50);
    camera.orthographic = false;
    camera.fieldOfView = 60;
    pinch.ApplyZoomChange(200);
    // In perspective mode the same upper limit of 100 holds for the field of view, and a positive
    // change widens it.
    EXPECT_FLOAT_EQ(camera.fieldOfView, 100);
    camera.ResetView();
    EXPECT_FLOAT_EQ(camera.Zoom(), 1);
}
