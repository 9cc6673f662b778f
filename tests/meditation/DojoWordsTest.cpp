// The word board after a meditation, against the real service: exactly three words, the board
// emptied on reopening, the words sent as "after_meditation" (or queued offline), the Journal
// opened on the phone and on the map, and the first way on to painting.

#include "meditation/DojoFixture.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "meditation/SetupOption.hpp"
#include "meditation/WordSelectionManager.hpp"

using namespace dojo_test;

namespace {

// Each test starts from the word panel that OpenBoard shows, picks words by tapping and then reads
// the board's fields, the stored user data and the service. Usable and Label find a toggle by its
// word alone, so the toggles on the board are named by the words they carry.
class DojoWords : public DojoTest {
protected:
    // Straight to the board, as the end of a meditation leaves the scene.
    WordSelectionManager& OpenBoard() {
        OpenDojo();
        Controls().ShowWordSelectionScreen();
        Frames(1);
        auto* board = FindAny("wordPanel")->get<WordSelectionManager>();
        EXPECT_NE(board, nullptr);
        return *board;
    }
    bool Usable(const std::string& word) { return ToggleOf(word).interactable_self(); }
    engine::render::Color Label(const std::string& word) { return SetupOption::Label(ToggleOf(word))->style.color; }
};

}  // namespace

// The board turns on the count of picked words. Below three, every word can be tapped and Done
// cannot; at three it is the other way round, except that the picked words stay usable.
TEST_F(DojoWords, ThreeWordsRestTheBoardAndUnpickingOneWakesItAgain) {
    SignIn();
    WordSelectionManager& board = OpenBoard();
    ASSERT_TRUE(Shown("wordPanel"));
    EXPECT_EQ(FindAny("_mMandala_Image")->get<engine::ui::Image>()->sprite().name, "Mandalas/0");
    EXPECT_FALSE(board._mDone_Button->interactable_self());
    Run("tap Calm\ntap Hopeful");
    EXPECT_EQ(board._mCounter, 2);
    EXPECT_EQ(board._mProgress_Slider->value(), 2);
    EXPECT_FALSE(board._mDone_Button->interactable_self());
    EXPECT_TRUE(Usable("Sad"));
    Run("tap Tired");
    // The vectors compare in order, so the list must keep the words as they were tapped.
    EXPECT_EQ(board._mSelectedWords_List, (std::vector<std::string>{"Calm", "Hopeful", "Tired"}));
    EXPECT_TRUE(board._mDone_Button->interactable_self());
    EXPECT_EQ(board._mDone_Button->node().children()[0]->get<engine::ui::Image>()->sprite().name, "DoneReady");
    EXPECT_FALSE(Usable("Sad"));
    // White marks a picked word and also one put to rest, so the label alone does not tell the two
    // apart; the toggle's state does.
    EXPECT_EQ(Label("Sad"), SetupOption::kWhite);
    // Were the picked words put to rest too, there would be no way back below three.
    EXPECT_TRUE(Usable("Calm"));
    Screenshot("dojo_words");
    // A fourth word made on by code is switched back off.
    ToggleOf("Sad").set_is_on(true);
    // No frame runs after the change, so the refusal must happen while the toggle is being set.
    EXPECT_FALSE(ToggleOf("Sad").is_on());
    // The refused word goes from the white of a resting word to brown, though three words are
    // still picked.
    EXPECT_EQ(Label("Sad"), SetupOption::kBrown);
    EXPECT_EQ(board._mCounter, 3);

    // Going from three words to two takes the middle one out, leaves the others in order and
    // undoes both the Done button's state and its picture.
    Run("tap Hopeful");
    EXPECT_EQ(board._mSelectedWords_List, (std::vector<std::string>{"Calm", "Tired"}));
    EXPECT_FALSE(board._mDone_Button->interactable_self());
    EXPECT_EQ(board._mDone_Button->node().children()[0]->get<engine::ui::Image>()->sprite().name, "DoneResting");
    EXPECT_TRUE(Usable("Sad"));
    EXPECT_EQ(Label("Sad"), SetupOption::kBrown);
    EXPECT_EQ(Label("Calm"), SetupOption::kWhite);
    EXPECT_EQ(Label("Hopeful"), SetupOption::kBrown);

    // Closed and opened again, the board is empty.
    Controls().HideAllPanels();
    // The same board object is used again here: hiding keeps the panel in the scene, so the old
    // words go only because showing it resets them.
    Controls().ShowWordSelectionScreen();
    Frames(1);
    EXPECT_EQ(board._mCounter, 0);
    EXPECT_FALSE(ToggleOf("Calm").is_on());
    EXPECT_EQ(Label("Calm"), SetupOption::kBrown);
    EXPECT_TRUE(board._mSelectedWords_List.empty());
}

TEST_F(DojoWords, DoneSendsTheWordsAfterTheMeditationAndOpensTheJournal) {
    SignIn();
    // An earlier painting record is laid down first, so the checks below can tell fields that were
    // replaced or emptied from fields that were never set.
    UserData::User().painting.words = {"Old", "Words", "Here"};
    UserData::User().painting.painting = "iVBORw0KGgo=";
    UserData::User().painting.painting_name = "earlier.png";
    OpenBoard();
    // Set to false beforehand, so that finding it true later shows that Done raised it.
    AppUtility::shouldShowModuleAnimation = false;
    Run("tap Peaceful\ntap Curious\ntap Brave\ntap OnDoneButtonClicked");
    const Painting& painting = UserData::User().painting;
    EXPECT_EQ(painting.words, (std::vector<std::string>{"Peaceful", "Curious", "Brave"}));
    EXPECT_EQ(painting.module, std::optional<std::string>("meditation"));
    EXPECT_EQ(painting.module_stage, std::optional<std::string>("after_meditation"));
    // The painting fields must hold an empty text; an optional without a value would not compare
    // equal.
    EXPECT_EQ(painting.painting, std::optional<std::string>(""));
    EXPECT_EQ(painting.painting_name, std::optional<std::string>(""));
    EXPECT_EQ(painting.painting_url, std::optional<std::string>(""));
    EXPECT_FALSE(AppUtility::isSomethingInProgress);
    EXPECT_TRUE(AppUtility::shouldShowModuleAnimation);
    // The Journal is open in the user's own data at once; the service is asked about it only after
    // the return to the map.
    EXPECT_FALSE(UserData::User().modulesData->data->IsLocked("Journal"));
    EXPECT_EQ(UserData::User().recentlyUnlockedModuleName, "Journal");
    ASSERT_FALSE(events.events().empty());
    EXPECT_EQ(events.events().back().name, "fb_mobile_tutorial_completion");
    // Up to here only local state was read; the frames give the request time to reach the service.
    Frames(2);
    EXPECT_EQ(ServiceFeelingWords(), (std::vector<std::string>{"Peaceful", "Curious", "Brave"}));
    // An empty queue shows that the words went out directly and were not kept for later.
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit());
    EXPECT_FALSE(Shown("ActivityIndicator"));
    ASSERT_TRUE(Shown("lastScreen"));
    Screenshot("dojo_last_screen");

    // Back on the map the Journal is announced and the service told.
    Run("tap GoToPaintingScene(true)\nwait 1\nexpect scene MapScene");
    Seconds(2);
    EXPECT_EQ(ServiceModule("Journal")["status"], "Unlocked");
    EXPECT_TRUE(Shown("journalIcon") || Shown("meditationUnlockedPanel"));
}

TEST_F(DojoWords, WordsPickedOfflineAreQueuedAsAPaintingRecord) {
    SignIn();
    OpenBoard();
    // The connection is cut only after the board is open, so signing in and loading still run
    // online.
    connectivity.set_connected(false);
    Frames(2);
    Run("tap Calm\ntap Safe\ntap Loved\ntap OnDoneButtonClicked");
    // A login stands ahead of the words in the queue, so the painting record is at position 1. The
    // assertion stops the test before that position is read if the queue is shorter.
    ASSERT_EQ(QueuedEndpoints(), (std::vector<std::string>{"login", "user/save/painting"}));
    const auto body = *engine::json::parse(*UserData::MissedAPIs().m_Request_List[1].json);
    EXPECT_EQ(body["module_stage"], "after_meditation");
    EXPECT_EQ(body["words"], engine::json::Json::parse(R"(["Calm","Safe","Loved"])"));
    // With the cache dropped, the count of 2 has to come from what was stored.
    UserData::ForgetCache();
    EXPECT_EQ(UserData::MissedAPIs().Count(), 2) << "the queue file is saved at once";
    EXPECT_EQ(UserData::User().recentlyUnlockedModuleName, "Journal");

    // Online again, the map's loader sends the words and the map then the Journal's unlock.
    connectivity.set_connected(true);
    Frames(2);
    // Loading the map is what sets the sending off; the seconds after it leave time for both the
    // words and the unlock.
    engine->load_scene("MapScene");
    Seconds(8);
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit());
    EXPECT_EQ(ServiceFeelingWords(), (std::vector<std::string>{"Calm", "Safe", "Loved"}));
    EXPECT_EQ(ServiceModule("Journal")["status"], "Unlocked");
}

// Both rounds go through the last screen, opened directly without picking words. The button marked
// false leads to painting, while the one marked true leads to the map.
TEST_F(DojoWords, TheFirstWayOnToPaintingSendsTheLevelEventOnce) {
    SignIn();
    OpenBoard();
    Controls().ShowLastScreen();
    Run("tap GoToPaintingScene(false)\nwait 0.5\nexpect scene BrushPainting");
    EXPECT_TRUE(PlayerPrefManager::PaintingUnlocked());
    // Counts over the whole log at each call, adding 1 for a matching name and 0 otherwise, so a
    // total still at 1 after the second round means that round added nothing.
    auto levelEvents = [this] {
        int n = 0;
        for (const auto& e : events.events()) n += e.name == "fb_mobile_level_achieved";
        return n;
    };
    EXPECT_EQ(levelEvents(), 1);
    OpenBoard();
    Controls().ShowLastScreen();
    Run("tap GoToPaintingScene(false)\nwait 0.5\nexpect scene BrushPainting");
    EXPECT_EQ(levelEvents(), 1);
}
