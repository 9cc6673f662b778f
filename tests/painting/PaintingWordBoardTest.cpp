// The word board of the painting module through its real scene and the script driver, against
// the real service: the dojo's board with its three-word rule, Back to the options with the
// board emptied, and Done opening the canvas anew with the new words, which then travel with
// the saved painting.

#include "painting/PaintingSceneFixture.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Toggle.hpp"
#include "meditation/WordSelectionManager.hpp"
#include "painting/GameManager.hpp"
#include "painting/kit/ToolContent.hpp"

using namespace painting_test;

namespace {

class PaintingWordBoard : public PaintingSceneTest {
protected:
    WordSelectionManager& Board() {
        auto* board = engine->scene_root()->find_descendant("m_wordSelectionBoard")->get<WordSelectionManager>();
        EXPECT_NE(board, nullptr);
        return *board;
    }
    // The feeling words the service holds for the user (the last ones sent).
    std::vector<std::string> ServiceFeelingWords() {
        auto c = Http();
        auto login = c.Post("/api/login", httplib::Params{{"login", "ann@example.org"}, {"password", "Calm-river-42"}});
        std::vector<std::string> words;
        if (login && login->status == 200)
            engine::json::read((*engine::json::parse(login->body))["data"]["feeling_words"], words);
        return words;
    }
};

}  // namespace

TEST_F(PaintingWordBoard, NewWordsOpenTheCanvasAgainAndTravelWithTheSavedPainting) {
    SignIn({"Calm", "Joyful", "Loved"});
    OpenPainting();
    Run("tap OnSelectNewWordsClicked");
    ASSERT_TRUE(Shown("m_wordSelectionBoard"));
    EXPECT_TRUE(Shown("m_wisp"));
    EXPECT_FALSE(Shown("m_optionsSelectionScreen"));
    EXPECT_FALSE(Shown("ActivityIndicator"));
    WordSelectionManager& board = Board();
    EXPECT_EQ(board._mWordToggles_List.size(), 24u);

    // Back leaves the board for the options, and the board is empty when it opens again.
    Run("tap Sad\ntap Tired\nexpect disabled OnDoneButtonClicked\ntap SelectionScreenVisibility");
    EXPECT_TRUE(Shown("m_optionsSelectionScreen"));
    EXPECT_FALSE(Shown("m_wordSelectionBoard"));
    Run("tap OnSelectNewWordsClicked");
    EXPECT_EQ(board._mCounter, 0);
    EXPECT_TRUE(board._mSelectedWords_List.empty());

    // Three words rest the others and wake Done.
    Run("tap Hopeful\ntap Brave\ntap Proud\nexpect interactable OnDoneButtonClicked");
    EXPECT_FALSE(board._mContentPane_Transform->find("Calm")->get<engine::ui::Toggle>()->interactable_self());
    Screenshot("painting_word_board");

    // Done stores them and the scene opens again with them on the options screen.
    Run("tap OnDoneButtonClicked");
    EXPECT_EQ(UserData::User().painting.words, (std::vector<std::string>{"Hopeful", "Brave", "Proud"}));
    Frames(3);
    EXPECT_EQ(engine->active_scene_name(), "BrushPainting");
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
    EXPECT_TRUE(Shown("m_optionsSelectionScreen"));
    Run("expect text m_selectedFeelingWords Hopeful, Brave, Proud");

    // The canvas paints in their colours, and the saved painting carries them.
    Run("tap OnUseExistingWordsClicked");
    Node* palette = engine->scene_root()->find_descendant("SelectToolContent");
    ASSERT_NE(palette, nullptr);
    const char* expected[] = {"Hopeful", "Brave", "Proud"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(palette->children()[i]->name(), expected[i]);
    Run("tap SelectTool/Bucket\npointer " + At(50, 50) + "\ndown\nup\nwait 0.3\ntap OnSavePaintingClicked\nwait 1");
    EXPECT_TRUE(Shown("m_paintingSavedPrompt"));
    EXPECT_EQ(UserData::User().painting.module_stage, "before_painting");
    auto listed = ServicePaintings();
    ASSERT_EQ(listed.size(), 1u);
    std::vector<std::string> texts;
    for (const auto& w : listed[0]["user_painting_words"]) texts.push_back(w["text"].get<std::string>());
    EXPECT_EQ(texts, (std::vector<std::string>{"Hopeful", "Brave", "Proud"}));
    EXPECT_EQ(ServiceFeelingWords(), (std::vector<std::string>{"Hopeful", "Brave", "Proud"}));
}
