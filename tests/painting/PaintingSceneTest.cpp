// The painting module through its real scene and the script driver, against the real
// service: the options screen, painting lines, stamps and fills, undo and redo, the save with
// its file and request, the offline queue, finishing, and screenshots.

#include "painting/PaintingSceneFixture.hpp"

#include "engine/image/Png.hpp"
#include "painting/GameManager.hpp"
#include "painting/PaintingManager.hpp"
#include "painting/PaintingUIManager.hpp"
#include "painting/kit/History.hpp"
#include "painting/kit/ToolContent.hpp"
#include "painting/kit/DrawingContents.hpp"
#include "painting/kit/Stamp.hpp"

#include <SDL_keycode.h>
#include <fstream>

using namespace painting_test;

namespace {


std::vector<std::filesystem::path> PaintingFiles() {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(AppUtility::GetPaintingDirectory())) out.push_back(e.path());
    return out;
}

constexpr engine::render::Color kCalm{127, 183, 190, 255}, kJoyful{255, 200, 87, 255}, kLoved{229, 143, 156, 255};

// Paints the sky of the lotus pond in Calm, a Joyful line across it and a Loved star.
const char* kPaintingScript = R"(
tap OnUseExistingWordsClicked
tap SelectTool/Bucket
tap SelectToolContent/Calm
pointer {SKY}
down
up
wait 0.5
tap SelectTool/Pencil
tap SelectToolContent/Joyful
drag {LINE} 0.5
tap SelectTool/Star
tap SelectToolContent/Loved
pointer {STAR}
down
up
wait 0.3
)";

std::string PaintingScript() {
    std::string s = kPaintingScript;
    auto put = [&](const std::string& key, const std::string& value) { s.replace(s.find(key), key.size(), value); };
    put("{SKY}", At(50, 50));
    put("{LINE}", At(100, 300) + " " + At(300, 300));
    put("{STAR}", At(850, 330));
    return s;
}

}  // namespace

TEST_F(PaintingSceneTest, TheOptionsScreenShowsTheWordsAndTheCanvasPutsTheirSwatchesFirst) {
    SignIn({"Loved", "Calm", "Joyful"});
    OpenPainting();
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
    EXPECT_TRUE(Shown("m_optionsSelectionScreen"));
    EXPECT_FALSE(Shown("m_paintCanvas"));
    Run("expect text m_selectedFeelingWords Loved, Calm, Joyful");
    Seconds(0.5);
    Screenshot("painting_options");

    Run("tap OnUseExistingWordsClicked");
    ASSERT_TRUE(Shown("m_paintCanvas"));
    EXPECT_FALSE(Shown("m_paintingWordSelectionCanvas"));
    auto* tool = GameManager::Instance();
    ASSERT_NE(tool, nullptr);
    Node* palette = engine->scene_root()->find_descendant("SelectToolContent");
    ASSERT_NE(palette, nullptr);
    const char* expected[] = {"Loved", "Calm", "Joyful"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(palette->children()[i]->name(), expected[i]);
        EXPECT_TRUE(palette->children()[i]->active_self());
    }
    EXPECT_FALSE(palette->find("Sad")->active_self());  // a word not chosen has no swatch shown
    ASSERT_NE(tool->currentToolContent, nullptr);
    EXPECT_EQ(tool->currentToolContent->node().name(), "Loved");
    auto* canvas = PaintingManager::Instance();
    EXPECT_EQ(canvas->m_ColoursOnPainting[0], kLoved);
    EXPECT_EQ(UserData::User().painting.meditation_time, 180);
    EXPECT_EQ(canvas->m_ParticleSystem->maxParticles, 1'800'000);
    Run("expect contains m_captionStrip Words: Loved, Calm, Joyful");
}

TEST_F(PaintingSceneTest, LinesStampsAndFillsAreSavedAsThePaintingAreaAndSentBeforeAndAfter) {
    SignIn();
    OpenPainting();
    Run(PaintingScript());
    auto* tool = GameManager::Instance();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->CurrentHistory(), nullptr);
    EXPECT_EQ(tool->CurrentHistory()->Count(), 3u);  // fill, line, stamp
    // Undo takes the star away, redo brings it back.
    Run("tap UnDo\nexpect interactable ReDo\ntap ReDo");
    EXPECT_EQ(tool->CurrentHistory()->Count(), 3u);
    EXPECT_EQ(tool->CurrentHistory()->RedoCount(), 0u);
    Run("pointer " + At(700, 200) + "\n");
    Screenshot("painting_in_progress");

    Run("tap OnSavePaintingClicked\nwait 1");
    EXPECT_TRUE(Shown("m_paintingSavedPrompt"));
    EXPECT_FALSE(Shown("map_button"));
    Screenshot("painting_saved_prompt");

    // The file: exactly the painting area, showing what was painted.
    auto files = PaintingFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_EQ(name.size(), std::string("_05_03_2026_18_04_09.png").size());
    auto image = engine::image::read_png_file(files[0].string());
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image->width, 1120);
    EXPECT_EQ(image->height, 780);
    ExpectNear(Pixel(*image, 50, 50), kCalm, 3, "the filled sky");
    ExpectNear(Pixel(*image, 200, 300), kJoyful, 3, "the line");
    ExpectNear(Pixel(*image, 850, 330), kLoved, 40, "the star");
    ExpectNear(Pixel(*image, 560, 420), {255, 255, 255, 255}, 3, "an unfilled petal");

    // The record and the service.
    const Painting& p = UserData::User().painting;
    ASSERT_EQ(p.saved.size(), 1u);
    EXPECT_EQ(p.saved[0].file, name);
    EXPECT_EQ(p.painting_name, "");  // sent, so the image fields are emptied
    EXPECT_EQ(p.painting, "");
    EXPECT_EQ(p.module_stage, "before_painting");
    EXPECT_FALSE(UserData::User().modulesData->data->IsLocked("Dojo"));
    EXPECT_EQ(UserData::User().recentlyUnlockedModuleName, "Dojo");
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit());
    auto listed = ServicePaintings();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["file"], name);

    // Finishing tells the service and returns to the map.
    Run("tap OnUseExistingWordsClicked\nwait 0.2\nexpect scene MapScene");
    EXPECT_EQ(p.module_stage, "after_painting");
    EXPECT_FALSE(AppUtility::isSomethingInProgress);
    EXPECT_EQ(ServicePaintings().size(), 1u);
}

TEST_F(PaintingSceneTest, AnOfflineSaveIsQueuedOnceAndSentByTheLoaderLater) {
    SignIn();
    OpenPainting();
    Run("offline\n" + PaintingScript() + "tap OnSavePaintingClicked\nwait 1");
    EXPECT_TRUE(Shown("m_paintingSavedPrompt"));
    auto& queue = UserData::MissedAPIs().m_Request_List;
    ASSERT_EQ(queue.size(), 2u);  // the sign-in, then the painting
    EXPECT_EQ(queue[1].endpoint, "user/save/painting");
    const auto queued = *engine::json::parse(*queue[1].json);
    EXPECT_EQ(queued["module_stage"], "before_painting");
    EXPECT_FALSE(queued["painting"].get<std::string>().empty());
    EXPECT_EQ(UserData::User().painting.painting, "");
    EXPECT_EQ(UserData::User().modulesData->data->GetModule("Meditation")->total_painting, 1);
    EXPECT_TRUE(ServicePaintings().empty());

    // Finishing offline goes to the map at once, with "after_painting" queued too.
    Run("tap OnUseExistingWordsClicked\nwait 0.2\nexpect scene MapScene");
    std::vector<std::string> stages;
    for (const auto& r : queue)
        if (r.endpoint == "user/save/painting") stages.push_back((*engine::json::parse(*r.json))["module_stage"]);
    EXPECT_EQ(stages, (std::vector<std::string>{"before_painting", "after_painting"}));

    // Back online, the painting scene opens through the loader, which sends the queue once.
    Run("online");
    OpenPainting();
    EXPECT_EQ(engine->active_scene_name(), "Loader");
    EXPECT_EQ(AppUtility::sceneToBeLoaded, "BrushPainting");
    Seconds(6);
    EXPECT_EQ(engine->active_scene_name(), "BrushPainting");
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit());
    EXPECT_EQ(ServicePaintings().size(), 1u);
}

TEST_F(PaintingSceneTest, TapsFillsCleanAndKeysFollowTheDrawingToolsRules) {
    SignIn();
    OpenPainting();
    Run("tap OnUseExistingWordsClicked");
    auto* tool = GameManager::Instance();
    ASSERT_NE(tool, nullptr);
    auto* history = tool->CurrentHistory();
    auto* contents = tool->CurrentContents();
    ASSERT_TRUE(history && contents);
    // A tap with the pencil leaves no line but a dot.
    Run("pointer " + At(200, 200) + "\ndown\nup");
    EXPECT_EQ(history->Count(), 1u);
    Node* mark = contents->node().children().back().get();
    EXPECT_EQ(mark->name(), "Stamp");
    // The same fill twice adds one history element.
    Run("tap SelectTool/Bucket\npointer " + At(50, 50) + "\ndown\nup\ndown\nup");
    EXPECT_EQ(history->Count(), 2u);
    // Stamps turn by -15 to 14 degrees.
    Run("tap SelectTool/Heart");
    for (int i = 0; i < 12; ++i) Run("pointer " + At(100.0f + i * 60, 120) + "\ndown\nup");
    for (const auto& child : contents->node().children())
        if (auto* stamp = child->get<painting_kit::Stamp>(); stamp && stamp->sprite == "Heart") {
            EXPECT_GE(stamp->rotation, -15);
            EXPECT_LE(stamp->rotation, 14);
        }
    // Ctrl+Z undoes, Ctrl+Shift+Z redoes.
    engine::render::InputEvent key;
    key.kind = engine::render::InputKind::KeyDown;
    key.key = SDLK_z;
    key.modifiers = KMOD_LCTRL;
    engine->queue_input(key);
    Frame();
    EXPECT_EQ(history->RedoCount(), 1u);
    key.modifiers = KMOD_LCTRL | KMOD_LSHIFT;
    engine->queue_input(key);
    Frame();
    EXPECT_EQ(history->RedoCount(), 0u);
    // Start over clears everything; the next mark has order 1 and parts are white again.
    Run("tap OnCleanClicked\ntap YesButton");
    Frame();
    EXPECT_EQ(history->Count(), 0u);
    EXPECT_EQ(contents->shapePartsColors["Sky"], (engine::render::Color{255, 255, 255, 255}));
    Run("tap SelectTool/Star\npointer " + At(300, 300) + "\ndown\nup");
    EXPECT_EQ(history->GetLastElement()->sortingOrder, 1);
}

TEST_F(PaintingSceneTest, WithoutAPaintingFolderTheUserIsToldAndThePaintingStillReachesTheService) {
    SignIn();
    // A file where the user's folder should be: no painting folder can be made.
    std::ofstream(std::filesystem::path(Services::Get().dataDirectory) / AppUtility::UserDirectoryName("ann@example.org")) << "x";
    OpenPainting();
    Run(PaintingScript() + "tap OnSavePaintingClicked\nwait 1");
    EXPECT_TRUE(Shown("m_paintingSavedPrompt"));
    Run("expect contains messageLabel your painting is still sent");
    EXPECT_EQ(ServicePaintings().size(), 1u);
    ASSERT_EQ(UserData::User().painting.saved.size(), 1u);
}
