// The painting hall through the scene the app registers: the wall made only for what can be
// seen, each card's 561x305 picture and texts, dragging by the count, the brushes panel and
// the zoomed painting that keep each other out, the template look without images, and the
// way back to the shrine.

#include "shrine/ShrineFixture.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/RecyclingList.hpp"
#include "painting/PaintingUI.hpp"
#include "shrine/ShrineMeditationUIManager.hpp"
#include "shrine/ViewPaintingsManager.hpp"

using namespace shrine_test;

class PaintingHallTest : public ShrineTest {
protected:
    // `count` saved paintings with their files on disk, read as the shrine reads them.
    void SavePaintings(int count, bool withFiles = true) {
        auto& saved = UserData::User().painting.saved;
        saved.clear();
        for (int i = 0; i < count; ++i) {
            PaintingInfo p;
            char name[64];
            std::snprintf(name, sizeof name, "_%02d_03_2026_10_00_00.png", 28 - i);
            p.file = name;
            p.brush = i % 2 ? "soft feather" : "river stone";
            p.created_at = engine::data::DateTime(0, engine::data::DateTimeKind::Local) ;
            if (auto when = engine::data::DateTime::Parse("2026-03-" + std::to_string(28 - i) + "T10:00:00")) p.created_at = *when;
            p.user_painting_words = {Word{.text = "Calm"}, Word{.text = "Hopeful"}, std::nullopt};
            saved.push_back(p);
            if (withFiles) {
                const auto png = PaintingPng(i, 400, 260);
                std::ofstream(PaintingDir() / p.file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
            }
        }
        AppUtility::LoadPaintings();
    }
    void OpenHall() {
        engine->load_scene("ShrineMeditationHall");
        Frames(3);
        Seconds(1.2);  // the list fills half a second after it starts, its pictures a band a frame
    }
    engine::ui::RecyclingList& List() { return *driver->Find("m_paintingsList")->get<engine::ui::RecyclingList>(); }
    ViewPaintingsManager& Feeder() { return *driver->Find("m_paintingsList")->get<ViewPaintingsManager>(); }
};

TEST_F(PaintingHallTest, TheWallMakesCardsOnlyForWhatIsSeenWithTheirPicturesAndTextsAndScrollsToTheEnd) {
    NewUser();
    SavePaintings(12);
    ASSERT_TRUE(AppUtility::hasSomePaintingToShow);
    OpenHall();
    EXPECT_EQ(AppUtility::ActiveSceneName(), "ShrineMeditationHall");
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
    auto& list = List();
    EXPECT_EQ(list.count(), 12);
    EXPECT_TRUE(list.drag_enabled);
    EXPECT_LE(list.created_views(), 4);
    Node* first = list.view_for(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "0");
    auto* picture = first->find("Picture/BackgroundImage")->get<engine::ui::Image>();
    ASSERT_TRUE(picture->sprite().image);
    EXPECT_EQ(picture->sprite().image.width(), 561);
    EXPECT_EQ(picture->sprite().image.height(), 305);
    EXPECT_EQ(first->find("Texts/TitleText")->get<engine::ui::Text>()->text(), "river stone");
    EXPECT_EQ(first->find("Texts/WordsText")->get<engine::ui::Text>()->text(), "Calm, Hopeful, ");
    EXPECT_EQ(first->find("Texts/DateText")->get<engine::ui::Text>()->text(), "3/28/2026 10:00:00 AM");
    // The shrine door slides shut behind the user.
    auto& ui = *ShrineMeditationUIManager::Instance();
    EXPECT_TRUE(ui.isClosing || std::fabs(ui.m_shrineDoor->local_position.x) < 0.001f);
    Seconds(2.5);
    EXPECT_FALSE(ui.isClosing);
    Screenshot("painting_hall");

    // Scrolled to the end, the same few views show the last paintings.
    list.scroll_to_index(11);
    Frames(2);
    EXPECT_LE(list.created_views(), 4);
    Node* last = list.view_for(11);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->name(), "11");
    EXPECT_EQ(last->find("Texts/TitleText")->get<engine::ui::Text>()->text(), "soft feather");
    // The recycled cards show the template look, not their old paintings, while their pictures
    // are made a band a frame.
    auto* lastPicture = last->find("Picture/BackgroundImage")->get<engine::ui::Image>();
    EXPECT_EQ(lastPicture->sprite().name, "DefaultBackground");
    EXPECT_GT(Feeder().PicturesInProgress(), 0u);
    const int decodedBefore = Feeder().decodedPictures;
    Seconds(1);
    EXPECT_EQ(Feeder().PicturesInProgress(), 0u);
    EXPECT_EQ(Feeder().decodedPictures - decodedBefore, static_cast<int>(list.visible_indices().size()));
    EXPECT_EQ(lastPicture->sprite().name, UserData::User().painting.saved[11].file);
    EXPECT_EQ(lastPicture->sprite().image.width(), 561);

    // A tap zooms the painting in; the next tap does nothing until it is closed.
    Run("tap 11");
    ASSERT_TRUE(Shown("m_PaintingPanel_Image"));
    EXPECT_TRUE(PaintingUI::isShowingPainting);
    EXPECT_NE(TextOf("Caption").find("Brush: soft feather"), std::string::npos);
    Screenshot("painting_hall_zoomed");
    Run("tap m_PaintingPanel_Image/OnPaintingCloseButtonClicked");
    EXPECT_FALSE(Shown("m_PaintingPanel_Image"));
    EXPECT_FALSE(PaintingUI::isShowingPainting);
}

// Each card is kept in a layer and copied to its new place while the wall scrolls: the frames
// must look as whole redraws without layers do (see-through pixels may differ by rounding),
// cards coming into view included, and the wall never paints the whole screen again.
TEST_F(PaintingHallTest, ScrolledFramesThroughTheCardLayersLookAsWholeRedraws) {
    NewUser();
    SavePaintings(12);
    OpenHall();
    Seconds(2.5);
    auto& list = List();
    auto& canvas = display->canvas();
    engine->set_draw_policy(engine::core::DrawPolicy::EveryFrame);
    engine::image::Image layered, whole;
    const engine::render::RectI screen{0, 0, engine::render::kDesignWidth, engine::render::kDesignHeight};
    for (int i = 0; i < 40; ++i) {
        list.set_offset({list.offset().x + 37, 0});
        Frame();
        ASSERT_TRUE(display->capture(screen, layered));
        // The same moment painted whole: no time passes and no picture is made meanwhile.
        canvas.set_damage_tracking(false);
        canvas.set_layers_enabled(false);
        Feeder().set_enabled(false);
        engine->run_frame(0);
        Feeder().set_enabled(true);
        canvas.set_damage_tracking(true);
        canvas.set_layers_enabled(true);
        ASSERT_TRUE(display->capture(screen, whole));
        int worst = 0;
        std::size_t where = 0;
        for (std::size_t k = 0; k < whole.rgba.size(); ++k)
            if (std::abs(layered.rgba[k] - whole.rgba[k]) > worst) worst = std::abs(layered.rgba[k] - whole.rgba[k]), where = k / 4;
        ASSERT_LE(worst, 2) << "frame " << i << " at " << where % whole.width << "," << where / whole.width;
    }
    engine->set_draw_policy(engine::core::DrawPolicy::OnRequest);
    EXPECT_LE(list.created_views(), 4);
}

TEST_F(PaintingHallTest, TheBrushesPanelMarksUnlockedBrushesAndKeepsPaintingsShut) {
    NewUser();
    auto& oracle = *UserData::User().modulesData->data->GetModule("Oracle");
    ASSERT_GE(oracle.child.size(), 2u);
    oracle.child[1].status = "Unlocked";
    SavePaintings(2);
    OpenHall();
    EXPECT_FALSE(List().drag_enabled);  // three or fewer: the wall stays still
    const std::string open = oracle.child[1].name, locked = oracle.child[0].name;
    auto labelOf = [this](const std::string& parent, const std::string& brush) {
        return driver->Find(parent)->find(brush)->get_in_children<engine::ui::Text>(true);
    };
    // The hall's plaques: white and bold for the unlocked brush.
    auto* plaque = engine->scene_root()->find("ShrineMeditationUIManager/" + open)->get_in_children<engine::ui::Text>(true);
    EXPECT_EQ(plaque->style.color, (engine::render::Color{255, 255, 255, 255}));
    EXPECT_EQ(plaque->style.weight, engine::render::FontWeight::Bold);
    Run("tap OnBrushesOpenButtonClicked");
    ASSERT_TRUE(Shown("m_brushesPanel"));
    EXPECT_EQ(labelOf("m_brushesContainer", open)->style.weight, engine::render::FontWeight::Bold);
    EXPECT_EQ(labelOf("m_brushesContainer", open)->style.color, (engine::render::Color{20, 20, 30, 255}));
    EXPECT_NE(labelOf("m_brushesContainer", locked)->style.weight, engine::render::FontWeight::Bold);
    // Every brush's line stands clear of the others and of the Close button, inside the card.
    {
        using engine::ui::RectTransform;
        Node* container = driver->Find("m_brushesContainer");
        const auto close = RectTransform::of(*driver->Find("m_brushesPanel/Card/OnPaintingCloseButtonClicked"))->world_rect();
        const auto card = RectTransform::of(*driver->Find("m_brushesPanel/Card"))->world_rect();
        ASSERT_EQ(container->children().size(), oracle.child.size());
        std::vector<engine::render::Rect> lines;
        for (const auto& line : container->children()) lines.push_back(RectTransform::of(*line)->world_rect());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& r = lines[i];
            EXPECT_LT(r.y + r.h, close.y) << i;
            EXPECT_GE(r.x, card.x) << i;
            EXPECT_LE(r.x + r.w, card.x + card.w) << i;
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                const auto& o = lines[j];
                EXPECT_TRUE(r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y) << i << " " << j;
            }
        }
    }
    Screenshot("painting_hall_brushes");
    // A painting tapped behind the panel stays shut.
    List().view_for(0)->get<PaintingUI>()->OnPaintingClicked();
    EXPECT_FALSE(Shown("m_PaintingPanel_Image"));
    Run("tap m_brushesPanel/Card/OnPaintingCloseButtonClicked");
    EXPECT_FALSE(Shown("m_brushesPanel"));
    List().view_for(0)->get<PaintingUI>()->OnPaintingClicked();
    EXPECT_TRUE(Shown("m_PaintingPanel_Image"));
}

TEST_F(PaintingHallTest, WithoutImagesTheCardsKeepTheTemplateLookAndTheDoorLeadsBackToTheShrine) {
    NewUser();
    PlayerPrefManager::ShrineModuleStarted(true);
    SavePaintings(4, false);
    EXPECT_FALSE(AppUtility::hasSomePaintingToShow);
    OpenHall();
    EXPECT_TRUE(List().drag_enabled);
    Node* card = List().view_for(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->name(), "0");
    EXPECT_EQ(card->find("Picture/BackgroundImage")->get<engine::ui::Image>()->sprite().name, "DefaultBackground");
    EXPECT_EQ(card->find("Texts/TitleText")->get<engine::ui::Text>()->text(), "");
    EXPECT_EQ(Feeder().decodedPictures, 0);
    // One file present but the flag set: the card without bytes keeps the template.
    SavePaintings(4, false);
    AppUtility::hasSomePaintingToShow = true;
    List().refresh();
    EXPECT_EQ(card->find("Picture/BackgroundImage")->get<engine::ui::Image>()->sprite().name, "DefaultBackground");

    Run("tap GoToShrine");
    EXPECT_TRUE(ShrineMeditationUIManager::Instance()->isOpening);
    ASSERT_TRUE(WaitForScene("ShrineModule", 5));
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
    EXPECT_FLOAT_EQ(AppUtility::spawningPoint.x, AppUtility::foxSpawningPoint.x);
    Seconds(1.2);
    EXPECT_EQ(Ui().m_slidingDoor, Ui().m_shrineHallDoor);  // the fox point closes the hall door
}
