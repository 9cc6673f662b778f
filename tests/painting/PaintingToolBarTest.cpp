// The canvas's brush-size bar and snapshot through the real painting scene and the script
// driver: the bar sets the size lines are drawn with from the pointer's height, within the
// surface's range, and follows the thickness buttons; the snapshot pauses drawing, flashes,
// writes a screen-sized picture with the painting area at its bottom-left corner and shows it.

#include "painting/PaintingSceneFixture.hpp"

#include "engine/image/Png.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "painting/AdjustBrushSize.hpp"
#include "painting/GameManager.hpp"
#include "painting/WebPrint.hpp"
#include "painting/kit/DrawingContents.hpp"
#include "painting/kit/History.hpp"
#include "painting/kit/Line.hpp"
#include "painting/kit/ThicknessSize.hpp"

using namespace painting_test;

namespace {

class PaintingToolBar : public PaintingSceneTest {
protected:
    void OpenCanvas() {
        SignIn();
        OpenPainting();
        Run("tap OnUseExistingWordsClicked");
        tool = GameManager::Instance();
        ASSERT_NE(tool, nullptr);
    }
    Node& Find(const std::string& name) {
        Node* n = driver->Find(name, true);
        EXPECT_NE(n, nullptr) << name;
        return *n;
    }
    engine::ui::Rect WorldRect(const std::string& name) { return engine::ui::RectTransform::of(Find(name))->world_rect(); }
    GameManager* tool = nullptr;
};

std::string Point(float x, float y) { return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)); }

}  // namespace

TEST_F(PaintingToolBar, TheSizeBarSetsTheBrushFromThePointersHeightWithinTheSurfacesRange) {
    OpenCanvas();
    auto& bar = *Find("AdjustBrushSize").get<AdjustBrushSize>();
    const auto r = WorldRect("AdjustBrushSize");
    const float foot = r.y + r.h, mid = r.x + r.w / 2;
    // The bar took the surface's range, its whole height standing for the largest size.
    EXPECT_EQ(bar.brushSizeMin, tool->paintSurface.brushSizeMin);
    EXPECT_EQ(bar.brushSizeMax, tool->paintSurface.brushSizeMax);
    EXPECT_NEAR(bar.scale, bar.brushSizeMax / r.h, 1e-4);
    EXPECT_EQ(tool->paintSurface.brushSize, 12);  // the middle thickness button's

    struct Case {
        float height;    // above the foot; past either end is clamped
        float size;      // what the surface then paints with
        float indicator; // the indicator's height above the foot
    };
    const Case cases[] = {{r.h * 0.75f, bar.brushSizeMax * 0.75f, r.h * 0.75f},
                          {r.h + 80, bar.brushSizeMax, r.h},
                          {-40, bar.brushSizeMin, 0},
                          {r.h * 0.5f, bar.brushSizeMax * 0.5f, r.h * 0.5f}};
    for (const auto& c : cases) {
        Run("drag " + Point(mid, foot - r.h * 0.3f) + " " + Point(mid, foot - c.height) + " 0.3");
        EXPECT_NEAR(tool->paintSurface.brushSize, c.size, 0.6f) << c.height;
        EXPECT_NEAR(engine::ui::RectTransform::of(Find("AdjustBrushSize/Indicator"))->position().y, -c.indicator, 1.0f)
            << c.height;
    }
    // No thickness button stays lit, and a line is drawn with the bar's size.
    EXPECT_EQ(tool->currentThickness, nullptr);
    for (auto* t : tool->thicknesses) EXPECT_FALSE(t->selected);
    Screenshot("painting_size_bar");
    Run("drag " + At(100, 500) + " " + At(500, 520) + " 0.4");
    auto* contents = tool->CurrentContents();
    ASSERT_NE(contents, nullptr);
    auto* line = contents->node().children().back()->get<painting_kit::Line>();
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->Width(), bar.brushSizeMax * 0.5f * 0.5f, 0.6f);  // the pencil paints half the size

    // A thickness button sets the size, and the indicator follows it.
    Run("tap SelectThickness/Thick\nwait 0.1");
    EXPECT_EQ(tool->paintSurface.brushSize, 24);
    EXPECT_NEAR(engine::ui::RectTransform::of(Find("AdjustBrushSize/Indicator"))->position().y, -24 / bar.scale, 1.0f);
}

TEST_F(PaintingToolBar, ASnapshotPausesDrawingFlashesAndKeepsTheScreenWithThePaintingAtItsCorner) {
    OpenCanvas();
    constexpr engine::render::Color kCalm{127, 183, 190, 255};
    Run("tap SelectTool/Bucket\npointer " + At(50, 50) + "\ndown\nup\nwait 0.5");
    auto* history = tool->CurrentHistory();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->Count(), 1u);

    Run("tap PrintScreen");
    Frames(2);
    EXPECT_TRUE(WebPrint::isRunning);
    EXPECT_TRUE(Shown("Flash"));
    // While the snapshot runs, a press on the painting draws nothing.
    Run("tap SelectTool/Star\npointer " + At(300, 300) + "\ndown\nup");
    EXPECT_EQ(history->Count(), 1u);
    Seconds(1.2);
    EXPECT_FALSE(WebPrint::isRunning);
    ASSERT_TRUE(Shown("PaintingDisplayContainer"));
    EXPECT_FALSE(Shown("Flash"));

    // The file: the screen's size, the painting area at its bottom-left corner.
    auto& print = *Find("m_snapshot").get<WebPrint>();
    ASSERT_FALSE(print.lastFile.empty());
    EXPECT_EQ(std::filesystem::path(print.lastFile).parent_path(), std::filesystem::path(Services::Get().dataDirectory));
    auto image = engine::image::read_png_file(print.lastFile);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image->width, 1920);
    EXPECT_EQ(image->height, 1080);
    ExpectNear(Pixel(*image, 50, 1080 - 780 + 50), kCalm, 3, "the filled sky");
    EXPECT_EQ(print.creatingPainting->sprite().image.width(), 1120);
    EXPECT_EQ(print.creatingPainting->sprite().image.height(), 780);
    Screenshot("painting_snapshot");

    // Back to painting: the card goes, and the next press paints again.
    Run("tap KeepPainting");
    EXPECT_FALSE(Shown("PaintingDisplayContainer"));
    Run("pointer " + At(300, 300) + "\ndown\nup");
    EXPECT_EQ(history->Count(), 2u);
}
