// The journal screen and the release scenes through the scenes the app registers, against
// the real service and driven by the script driver: a new entry online and offline, edits and
// deletions online and offline (one queued request per entry), the list's failures, the
// first-entry pop-up, the tutorial, the module-screen rule, and screenshots.

#include "journal/JournalFixture.hpp"

#include "core/state/PlayerPrefManager.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "journal/BalloonFlight.hpp"
#include "journal/BurialAnimation.hpp"
#include "journal/EntriesManager.hpp"
#include "journal/JournalAPIManager.hpp"
#include "journal/JournalUIManager.hpp"
#include "map/PopUpHandler.hpp"

using namespace journal_test;
using engine::ui::RectTransform;
using engine::ui::Vec2;

namespace {

// The composer from the menu to the last page, one choice per page.
std::string WriteEntry(int category, const std::string& message, bool hasControl) {
    // Expects the menu to be showing already. The day and feelings pages are passed without moving
    // their sliders, so their defaults are saved. The message becomes part of one script line and
    // must not contain a line break. The yes or no choice also decides which scene follows a new
    // entry: burial for yes, release for no.
    return "tap menuPanel/Card/OnNextButtonClicked\n"
           "tap Category:" +
           std::to_string(category) +
           "\n"
           "tap CategoryPage/Card/OnNextButtonClicked\n"
           "tap DayPage/Card/OnNextButtonClicked\n"
           "tap messageInputField\n"
           "type messageInputField " +
           message +
           "\n"
           "tap MessagePage/Card/OnNextButtonClicked\n" +
           std::string(hasControl ? "tap YesToggle\n" : "tap NoToggle\n") +
           "tap FeelingsPage/Card/OnNextButtonClicked\n"
           "expect visible ConfirmationPage\n"
           "tap ConfirmationPage/Card/OnNextButtonClicked\n"
           "frames 4\n";
}

// The screen shows its first panel about three seconds after loading: the tutorial test finds it
// hidden at 2.8 s and visible at 3.2 s. A shorter wait would send the first tap to a hidden menu.
constexpr const char* kOpen = "load JournalModule\nwait 3.2\n";

}  // namespace

// Starts every test signed in and with the tutorial marked as seen, so opening the journal leads
// to the menu. The helpers read three separate places: the queue of unsent requests, the rows
// built on screen, and the running frames.
class JournalScreen : public JournalTest {
  protected:
    // The base set-up comes first because signing in needs the running service. A failed assertion
    // inside SignIn returns from SignIn alone, but GoogleTest then skips the test body.
    void SetUp() override {
        JournalTest::SetUp();
        SignIn();
        PlayerPrefManager::JournalModuleStarted(true);
    }
    // Looked up on each call because the tests load JournalModule several times; a reference kept
    // across a load could belong to the earlier screen.
    PopUpHandler& PopUp() { return *JournalUIManager::Instance()->popUpManager; }
    // Counts by endpoint, since the queue can hold other requests as well, such as the login that
    // stands in front in the offline test.
    int JournalSaves() {
        int n = 0;
        for (const auto& e : QueuedEndpoints()) n += e == "user/journal/save";
        return n;
    }
    // Returns a default Entry when no save is queued, and the last one when there are several,
    // because each is read into the same object. Tests therefore check that JournalSaves is 1
    // first.
    Entry QueuedEntry() {
        Entry e;
        for (const auto& r : UserData::MissedAPIs().m_Request_List)
            if (r.endpoint == "user/journal/save") { EXPECT_TRUE(engine::json::from_text(*r.json, e)); }
        return e;
    }
    // Rows are what the list has built, not what the cache holds: a cached entry with status
    // "deleted" gets no row, and a row can outlast its entry's deletion until the list is built
    // again.
    int Rows() {
        return static_cast<int>(JournalUIManager::Instance()->entriesManager->rows.size());
    }
    // Runs frames until `done` holds (at most `limit` seconds); false if it never did.
    bool Until(const std::function<bool()>& done, double limit = 30) {
        // Counts sixty frames to a second, so the default limit of 30 allows 1800 frames before
        // giving up.
        for (int i = 0; i < limit * 60; ++i) {
            if (done()) return true;
            Frame();
        }
        // One more check, for a condition that came true in the very last frame.
        return done();
    }
};

TEST_F(JournalScreen,
       ANewEntryOnlineIsSavedBuriedAndTheJournalReturnsSixteenSecondsAfterTheAnimation) {
    // Shot adds a screenshot command to the script, so each picture is taken at that point of the
    // walk. The Next button of the message page is checked before and after typing, because it
    // stays disabled while the message is empty.
    Run(std::string(kOpen) + "expect visible menuPanel\n" + Shot("journal_menu") +
        "tap menuPanel/Card/OnNextButtonClicked\n"
        "expect visible CategoryPage\n" +
        Shot("journal_category") +
        "tap Category:3\n"
        "tap CategoryPage/Card/OnNextButtonClicked\n"
        "slide daySlider 4\n" +
        Shot("journal_day") +
        "tap DayPage/Card/OnNextButtonClicked\n"
        "expect disabled MessagePage/Card/OnNextButtonClicked\n"
        "tap messageInputField\n"
        "type messageInputField I keep worrying about my check-up next week\n"
        "expect interactable MessagePage/Card/OnNextButtonClicked\n" +
        Shot("journal_message") +
        "tap MessagePage/Card/OnNextButtonClicked\n"
        "slide feelingsSlider 1\n" +
        Shot("journal_feelings") +
        "tap FeelingsPage/Card/OnNextButtonClicked\n"
        "expect text ConfirmationPage/Card/categoryText Health\n" +
        Shot("journal_confirmation") +
        "tap ConfirmationPage/Card/OnNextButtonClicked\n"
        "frames 4\n"
        "expect scene JournalBuryStress\n");
    // Read from the service and not from the local record, so these checks prove what was really
    // sent: toggle 3 as "Health", and the two slider values 4 and 1. The control choice was never
    // touched, so its values show the defaults of a fresh entry.
    const auto entries = ServiceEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["category"], "Health");
    EXPECT_EQ(entries[0]["category_index"], 3);
    EXPECT_EQ(entries[0]["day_scale"], 4);
    EXPECT_EQ(entries[0]["feelingsScale"], 1);
    EXPECT_EQ(entries[0]["message"], "I keep worrying about my check-up next week");
    EXPECT_EQ(entries[0]["status"], "published");
    EXPECT_EQ(entries[0]["hasControl"], true);
    EXPECT_EQ(entries[0]["control"], 1);
    EXPECT_EQ(entries[0]["hasControlMessage"], "Put it away until next time");
    // A new entry is sent with its local time still unset. The stamp is put on when the entry
    // joins the cache, so only the cached copy has it at this point.
    EXPECT_EQ(entries[0]["createdLocal"], "0001-01-01T00:00:00");
    EXPECT_EQ(JournalModule().total_journals, 1);
    EXPECT_EQ(JournalModule().total, 1);
    EXPECT_FALSE(AppUtility::isFirstJournalPromptShown)
        << "a confirmed save clears the prompt flag";
    // The entry is in the cache and the composer is empty again, even though the service has
    // already confirmed the save.
    ASSERT_EQ(UserData::User().journal.entries.size(), 1u);
    EXPECT_EQ(UserData::User().journal.currentEntry, Entry{});

    Seconds(3);
    Screenshot("journal_bury");
    auto* burial = engine->scene_root()->find_descendant("AnimationPanel")->get<BurialAnimation>();
    // The length of the animation is not fixed here; waiting for its end gives the sixteen seconds
    // below a known start. The pointer is good only while this scene is loaded.
    ASSERT_TRUE(Until([&] { return burial->finished(); }));
    Seconds(1.5);
    EXPECT_TRUE(Shown("BreathingPanel"));
    EXPECT_FALSE(Shown("AnimationPanel"));
    Screenshot("journal_breathing");
    // Together with the 1.5 s and the screenshot's frame this reaches 15.9 s after the animation.
    // The 0.2 s that follow end at 16.1 s, so the change of scene has to fall between the two
    // checks.
    Seconds(16 - 1.5 - 0.1 - 1.0 / 60);  // the screenshot's frame counts too
    EXPECT_EQ(Scene(), "JournalBuryStress") << "still breathing just before 16 s";
    Seconds(0.2);
    EXPECT_EQ(Scene(), "JournalModule");

    // The menu again, with the first-entry pop-up, shown once.
    Seconds(3.2);
    EXPECT_TRUE(Shown("menuPanel"));
    ASSERT_TRUE(PopUp().IsShown());
    EXPECT_EQ(PopUp().messageTitle->text(), "Awesome");
    EXPECT_EQ(PopUp().messageLabel->text(), JournalUIManager::kFirstEntryMessage);
    EXPECT_EQ(RectTransform::of(PopUp().messageLabel->node())->size, (Vec2{900, 400}));
    Screenshot("journal_first_entry");
    // Closing the pop-up and loading the journal again shows that the pop-up does not depend on
    // the number of entries, which is still one.
    Run("tap OnOkPopUpClicked\n" + std::string(kOpen));
    EXPECT_TRUE(Shown("menuPanel"));
    EXPECT_FALSE(PopUp().IsShown()) << "shown once until the next confirmed save";
}

TEST_F(JournalScreen,
       ANewEntryOfflineIsQueuedListedAtOnceFloatsAwayAndReachesTheServiceAtTheReplay) {
    // The connection is cut before the journal is loaded, so both the opening and the save happen
    // offline.
    Run("offline\n" + std::string(kOpen) + WriteEntry(1, "Deadline on Friday", false) +
        "expect scene JournalReleaseStress\n");
    // The save waits behind a login request, which lets the replay sign in before it sends the
    // entry. The counters and the cache are updated right away, without waiting for the service.
    EXPECT_EQ(JournalSaves(), 1);
    EXPECT_EQ(QueuedEndpoints().front(), "login");
    EXPECT_EQ(JournalModule().total_journals, 1);
    EXPECT_EQ(JournalModule().total, 1);
    EXPECT_TRUE(AppUtility::isFirstJournalPromptShown) << "an offline save leaves the prompt flag";
    ASSERT_EQ(UserData::User().journal.entries.size(), 1u);
    EXPECT_EQ(UserData::User().journal.entries[0].hasControlMessage, "Watch it float away");
    EXPECT_TRUE(ServiceEntries().empty());

    // The balloon is held, let go, and rises out of the sky.
    Seconds(1.5);
    Screenshot("journal_release_held");
    auto* flight = engine->scene_root()->find_descendant("AnimationPanel")->get<BalloonFlight>();
    ASSERT_NE(flight, nullptr);
    EXPECT_FALSE(flight->released());
    // Taken while the balloon is still held, as the reference for the rise. Smaller y is higher on
    // the screen, so rising means falling below this value.
    const float heldY = flight->balloon->y();
    Seconds(2.5);
    EXPECT_TRUE(flight->released());
    EXPECT_LT(flight->balloon->y(), heldY - 100);
    Screenshot("journal_release_rising");
    ASSERT_TRUE(Until([&] { return flight->finished(); }));
    EXPECT_LT(flight->balloon->y(), BalloonFlight::kGoneAbove);
    // Counted from the end of the flight: still here at 15.9 s, gone at 16.1 s. No screenshot lies
    // in between, so no frame has to be subtracted.
    Seconds(15.9);
    EXPECT_EQ(Scene(), "JournalReleaseStress");
    Seconds(0.2);
    EXPECT_EQ(Scene(), "JournalModule");
    // By now the menu is up and the pop-up would be showing if the offline save had cleared the
    // prompt flag.
    Seconds(3.2);
    EXPECT_FALSE(PopUp().IsShown()) << "no first-entry pop-up after an offline save";

    // Offline, the list comes from the cache at once.
    Run("tap menuPanel/Card/OnJournalEntriesButtonClicked\nframes 2\nexpect visible "
        "entriesPanel\n");
    EXPECT_EQ(Rows(), 1);
    Screenshot("journal_list_offline");

    // Back online, opening the journal replays the queue first and comes back.
    Run("online\nload JournalModule\nframes 2\n");
    // Gives the loader time to send the queue and load the journal again. The scene name alone
    // would not prove the replay, so the empty queue and the service's list are checked as well.
    Frames(20);
    EXPECT_EQ(Scene(), "JournalModule");
    EXPECT_TRUE(UserData::MissedAPIs().m_Request_List.empty());
    const auto entries = ServiceEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["message"], "Deadline on Friday");
    EXPECT_EQ(entries[0]["category"], "Career");

    // The list from the service merges with the cache: the two copies are one entry.
    Run("wait 3.2\ntap menuPanel/Card/OnJournalEntriesButtonClicked\nframes 2\nexpect visible "
        "entriesPanel\n");
    // The queued entry kept its creation time, so the service's copy lies within a second of the
    // cached one and is merged with it. Had the times drifted apart, the list would show the entry
    // twice.
    EXPECT_EQ(UserData::User().journal.entries.size(), 1u);
    EXPECT_EQ(Rows(), 1);
}

TEST_F(JournalScreen, EditsAndADeletionOfAnEntryStillQueuedRewriteItsOneQueuedSave) {
    // The first save stays in the queue, which is the condition for everything that follows: later
    // changes have to find that request and rewrite it.
    Run("offline\n" + std::string(kOpen) + WriteEntry(2, "Rent is due", true));
    // Twenty-five seconds cover the burial and the sixteen seconds of breathing. An edit opens
    // directly on the message page, so the script has no category or day page to pass.
    Run("wait 25\nexpect scene JournalModule\nwait 3.2\n"
        "tap menuPanel/Card/OnJournalEntriesButtonClicked\nframes 2\n"
        "tap OnUpdateButtonClicked\n"
        "expect visible MessagePage\n"
        "tap messageInputField\n"
        "type messageInputField Rent is due, and the car needs fixing\n"
        "tap MessagePage/Card/OnNextButtonClicked\n"
        "tap FeelingsPage/Card/OnNextButtonClicked\n"
        "tap ConfirmationPage/Card/OnNextButtonClicked\n"
        "frames 4\n"
        "expect scene JournalBuryStress\n");
    ASSERT_EQ(JournalSaves(), 1) << "the edit rewrote the queued save";
    Entry queued = QueuedEntry();
    EXPECT_EQ(queued.message, "Rent is due, and the car needs fixing");
    // The edit's time is filled in although the service has never seen the entry, and the cached
    // copy changes together with the queued one.
    EXPECT_TRUE(queued.updatedOnTime);
    EXPECT_EQ(UserData::User().journal.entries[0].message, "Rent is due, and the car needs fixing");

    // After the edit the journal reopens on the list; deleting asks first.
    Run("wait 25\nexpect scene JournalModule\nwait 3.2\nexpect visible entriesPanel\n"
        "tap OnDeleteButtonClicked\n");
    EXPECT_EQ(PopUp().messageLabel->text(), "Are you sure, about deleting this Journal Entry?");
    Screenshot("journal_delete_question");
    // Answering No has to leave both the entry and the count untouched; the same question is then
    // asked again and answered with Yes.
    Run("tap OnNoPopUpClicked\n");
    EXPECT_EQ(UserData::User().journal.entries[0].status, "published");
    EXPECT_EQ(JournalModule().total_journals, 1);
    Run("tap OnDeleteButtonClicked\ntap OnYesPopUpClicked\nframes 2\n");
    EXPECT_EQ(Scene(), "JournalModule") << "a deletion shows no release scene";
    // The two counters part here: total_journals follows the live entries and drops to 0, while
    // total stays at 1.
    EXPECT_EQ(JournalModule().total_journals, 0);
    EXPECT_EQ(JournalModule().total, 1) << "the hall keeps counting a deleted entry";
    EXPECT_TRUE(AppUtility::isFirstJouralDeletion);
    ASSERT_EQ(JournalSaves(), 1) << "still one request for the entry";
    // The request holds the entry's latest state, so the deletion replaces the status but keeps
    // the edited message, as the service's copy shows after the replay.
    queued = QueuedEntry();
    EXPECT_EQ(queued.status, "deleted");
    EXPECT_TRUE(queued.deletedOnTime);
    // The list, read offline again, has nothing live to show.
    EXPECT_TRUE(Shown("menuPanel"));
    EXPECT_EQ(PopUp().messageTitle->text(), "Journal Entries");
    EXPECT_EQ(PopUp().messageLabel->text(), "Wisp is excited for you to start writing!");

    // The replay sends that one save, as a deletion.
    Run("tap OnOkPopUpClicked\nonline\nload JournalModule\n");
    Frames(20);
    const auto entries = ServiceEntries();
    // The service stores the entry with status "deleted" rather than dropping it, so its list has
    // one element even though the entry was never published there.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["status"], "deleted");
    EXPECT_EQ(entries[0]["message"], "Rent is due, and the car needs fixing");
}

TEST_F(JournalScreen, OnlineAnEditIsSentWithItsRealCreationTimeAndADeletionReopensTheList) {
    // The wait covers the flight and the breathing. The journal then opens with the first-entry
    // pop-up, because this save was confirmed, and the next script has to close it before it can
    // reach the menu.
    Run(std::string(kOpen) + WriteEntry(0, "Talked with Sam", false) +
        "wait 30\nexpect scene JournalModule\nwait 3.2\n");
    Run("tap OnOkPopUpClicked\ntap menuPanel/Card/OnJournalEntriesButtonClicked\nframes 2\nexpect "
        "visible entriesPanel\n");
    EXPECT_EQ(Rows(), 1);
    Screenshot("journal_list");
    // The details page shows the stored values as text: category 0 as "Relationships", and the No
    // choice as the control line with its default message.
    Run("tap OnEntryClicked\nexpect visible EntryDetails\n"
        "expect text EntryDetails/Card/controlText Not under Control, Watch it float away\n"
        "expect text EntryDetails/Card/categoryText Relationships\n");
    Screenshot("journal_details");
    Run("tap OnCloseClicked\nexpect hidden EntryDetails\n"
        "tap OnUpdateButtonClicked\n"
        "tap messageInputField\ntype messageInputField Talked with Sam, and it went well\n"
        "tap MessagePage/Card/OnNextButtonClicked\n"
        "tap FeelingsPage/Card/OnNextButtonClicked\n"
        "tap ConfirmationPage/Card/OnNextButtonClicked\nframes 4\n"
        "expect scene JournalReleaseStress\n");
    // Nothing was queued, so the edit went straight to the service, which still holds one entry
    // and not a second one for the new text.
    EXPECT_TRUE(UserData::MissedAPIs().m_Request_List.empty());
    auto entries = ServiceEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["message"], "Talked with Sam, and it went well");
    EXPECT_FALSE(entries[0]["updatedOnTime"].is_null());
    EXPECT_NE(entries[0]["createdLocal"], "0001-01-01T00:00:00")
        << "an edit carries its real local creation time";
    // The edit is made on the cached copy, whose local time was stamped from created when it was
    // added. The two are therefore equal, unlike after the first save.
    EXPECT_EQ(entries[0]["createdLocal"], entries[0]["created"]);

    // Back on the list after the edit; a deletion online is sent and the list reopens.
    Run("wait 35\nexpect scene JournalModule\nwait 3.2\nexpect visible entriesPanel\n"
        "tap OnDeleteButtonClicked\ntap OnYesPopUpClicked\nframes 4\n");
    EXPECT_TRUE(AppUtility::showVisualization) << "set again once the deletion was sent";
    EXPECT_FALSE(AppUtility::isFirstJouralDeletion) << "a deletion the service confirmed leaves it";
    // The deleted entry is still in the service's list, so the screen has to look at the status,
    // not at the length of the list, to decide that nothing is left to show.
    entries = ServiceEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["status"], "deleted");
    EXPECT_TRUE(Shown("menuPanel")) << "the fetch found nothing live";
    EXPECT_EQ(PopUp().messageTitle->text(), "Journal Entries");
}

TEST_F(JournalScreen, ARefusedSaveKeepsTheConfirmationPageAndARefusedFetchShowsTheCache) {
    // A wrong token makes the service answer with a refusal while the connection is up, which is a
    // different path from being offline. The fixture's own requests use serviceToken and are not
    // affected.
    UserData::User().token = "not-a-token";
    Run(std::string(kOpen) + WriteEntry(5, "Nothing in particular", true));
    EXPECT_EQ(Scene(), "JournalModule");
    EXPECT_TRUE(Shown("ConfirmationPage"));
    EXPECT_FALSE(Shown("ActivityIndicator"));
    // A refused save is neither counted nor cached. The words stay in currentEntry, so the user
    // can try again from the confirmation page.
    EXPECT_EQ(JournalModule().total_journals, 0);
    EXPECT_TRUE(UserData::User().journal.entries.empty());
    EXPECT_EQ(UserData::User().journal.currentEntry.message, "Nothing in particular");

    // An empty cache and a refused fetch: the "Information" pop-up.
    Run("tap ConfirmationPage/Card/OnPreviousButtonClicked\ntap "
        "FeelingsPage/Card/OnPreviousButtonClicked\n"
        "tap MessagePage/Card/OnPreviousButtonClicked\ntap DayPage/Card/OnPreviousButtonClicked\n"
        "tap CategoryPage/Card/OnPreviousButtonClicked\nexpect visible menuPanel\n"
        "tap menuPanel/Card/OnJournalEntriesButtonClicked\nframes 2\n");
    EXPECT_EQ(PopUp().messageTitle->text(), "Information");
    EXPECT_EQ(PopUp().messageLabel->text(), "Sorry there is no data to show at this moment.");

    // A cache of deleted entries only and a refused fetch: the (empty) list.
    Entry gone;
    gone.status = "deleted";
    gone.created = engine::data::DateTime::Now();
    // Replaces the whole cache with one deleted entry. The cache is then no longer empty, so the
    // refused fetch opens the list instead of the "Information" pop-up, though no row is built.
    UserData::User().journal.entries = {gone};
    Run("tap OnOkPopUpClicked\ntap menuPanel/Card/OnJournalEntriesButtonClicked\nframes 2\n");
    EXPECT_TRUE(Shown("entriesPanel"));
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(UserData::User().journal.entries.size(), 1u);

    // A 200 without a list leaves the cache as it is, like a failure.
    for (const char* body : {"{}", "{\"data\":{}}", "not json"}) {
        JournalAPIManager::Instance()->OnJournalEntriesFetched(
            {.statusCode = 200, .bodyText = body});
        ASSERT_EQ(UserData::User().journal.entries.size(), 1u) << body;
        EXPECT_EQ(UserData::User().journal.entries[0].status, "deleted") << body;
        EXPECT_TRUE(Shown("entriesPanel")) << body;
    }
}

TEST_F(JournalScreen, TheFirstVisitShowsTheTutorialAndNextFromTheMenuAlwaysStartsAFreshEntry) {
    // Undoes what SetUp set, so this load counts as a first visit. Closing the tutorial sets the
    // mark again.
    PlayerPrefManager::JournalModuleStarted(false);
    Run("load JournalModule\nwait 2.8\nexpect hidden tutorialPanel\nwait 0.4\nexpect visible "
        "tutorialPanel\n");
    Screenshot("journal_tutorial");
    Run("tap OnHideTutorials\nexpect visible menuPanel\n");
    EXPECT_TRUE(PlayerPrefManager::JournalModuleStarted());

    // A reference to the app's own entry, so the checks after the tap see what the screen changed.
    // Each value set below differs from the default, or a missing reset would go unnoticed.
    Entry& entry = UserData::User().journal.currentEntry;
    entry.message = "left over";
    entry.day_scale = 1;
    entry.hasControl = false;
    entry.category_index = 4;
    Run("tap menuPanel/Card/OnNextButtonClicked\nexpect visible CategoryPage\n");
    EXPECT_EQ(entry.message, "");
    // The values of a fresh entry: day 3, feelings 2, under control, category 0. The name
    // "Relationships" has to be set along with the index, as the user may go on without touching a
    // toggle.
    EXPECT_EQ(entry.day_scale, 3);
    EXPECT_EQ(entry.feelingsScale, 2);
    EXPECT_TRUE(entry.hasControl);
    EXPECT_EQ(entry.category_index, 0);
    EXPECT_EQ(entry.category, "Relationships");

    // Clearing the message disables Next but keeps the last words in the entry.
    Run("tap CategoryPage/Card/OnNextButtonClicked\ntap DayPage/Card/OnNextButtonClicked\n"
        "tap messageInputField\ntype messageInputField Hello\n");
    auto* field = Find("messageInputField")->get<engine::ui::InputField>();
    // Spaces only, because a blank text has to count as empty. The entry is written only for text
    // that is not blank, so "Hello" stays.
    field->set_text("   ");
    EXPECT_FALSE(Find("MessagePage/Card/OnNextButtonClicked")
                     ->get<engine::ui::Button>()
                     ->interactable_self());
    EXPECT_EQ(entry.message, "Hello");
}

TEST_F(JournalScreen, TheRealScenesHandAWaitingQueueToTheLoaderOrMarkThemselvesInUse) {
    // Carrying on: marked in use, and "Painting" opens on the phone.
    ASSERT_TRUE(UserData::User().modulesData->data->IsLocked("Painting"));
    Run("load JournalModule\nframes 3\n");
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
    EXPECT_FALSE(UserData::User().modulesData->data->IsLocked("Painting"));
    EXPECT_EQ(UserData::User().recentlyUnlockedModuleName, "Painting");
    // Leaving for the map clears the in-use mark, which also gives the loop below a clean start.
    Run("wait 3.2\ntap GoBackToMap\nframes 3\nexpect scene MapScene\n");
    EXPECT_FALSE(AppUtility::isSomethingInProgress);

    // Online with a waiting request, each of the three scenes goes through the loader and back.
    for (const char* scene : {"JournalModule", "JournalReleaseStress", "JournalBuryStress"}) {
        // Built anew on each pass, so every scene gets a request with its own creation time.
        RequestData queued = JournalAPIManager::QueuedSave([] {
            Entry e;
            e.status = "published";
            e.message = "queued";
            e.created = engine::data::DateTime::Now();
            return e;
        }());
        UserData::MissedAPIs().AddRequest(queued);
        ASSERT_TRUE(UserData::SaveMissedAPIs());
        // The pass before leaves the mark set; without clearing it, the check right after the load
        // could not tell whether this scene had set it.
        AppUtility::isSomethingInProgress = false;
        // Two frames are enough for the hand-over but not for the return, so the state in between
        // can be seen: the scene to come back to is noted, and nothing is marked in use yet.
        Run(std::string("load ") + scene + "\nframes 2\n");
        EXPECT_EQ(AppUtility::sceneToBeLoaded.value_or(""), scene);
        EXPECT_FALSE(AppUtility::isSomethingInProgress) << scene;
        Frames(20);
        EXPECT_EQ(Scene(), scene) << "the loader returns";
        EXPECT_TRUE(UserData::MissedAPIs().m_Request_List.empty());
        // The mark is set once the scene is loaded a second time, now with an empty queue.
        EXPECT_TRUE(AppUtility::isSomethingInProgress) << scene;
    }
}

TEST_F(JournalScreen,
       AnEditLeftOnItsFirstPageKeepsItsWordsAndARefusedDeletionSendsTheNextEditBackToTheList) {
    Run(std::string(kOpen) + WriteEntry(4, "Dinner with my sister", true) +
        "wait 30\nexpect scene JournalModule\nwait 3.2\n");
    // During an edit the message page is the first page, so Previous leads back to the list and
    // not to the day page. Leaving this way ends the edit without sending it.
    Run("tap OnOkPopUpClicked\ntap menuPanel/Card/OnJournalEntriesButtonClicked\nframes 2\n"
        "tap OnUpdateButtonClicked\ntap messageInputField\ntype messageInputField Dinner with my "
        "sister went fine\n"
        "tap MessagePage/Card/OnPreviousButtonClicked\nexpect visible entriesPanel\n");
    EXPECT_FALSE(AppUtility::isUpdatingEntry);
    EXPECT_EQ(UserData::User().journal.entries[0].message, "Dinner with my sister went fine")
        << "kept in the cache";
    EXPECT_EQ(ServiceEntries()[0]["message"], "Dinner with my sister")
        << "sent only with a later save";

    // The service refuses the deletion: the entry stays deleted here, the row until the next build.
    const std::string token = UserData::User().token;
    // Only the app's token is spoiled. ServiceEntries uses the token kept by the fixture and can
    // still read what the service holds.
    UserData::User().token = "not-a-token";
    Run("tap OnDeleteButtonClicked\ntap OnYesPopUpClicked\nframes 2\n");
    EXPECT_EQ(UserData::User().journal.entries[0].status, "deleted");
    // The deletion switched this off, and only a confirmed request switches it on again. After the
    // refusal it stays off, which is what changes the path of the next edit.
    EXPECT_FALSE(AppUtility::showVisualization);
    EXPECT_TRUE(Shown("entriesPanel"));
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(ServiceEntries().size(), 1u);

    // The next edit the service confirms returns to the list rather than a release scene.
    UserData::User().token = token;
    // Set back by hand so that the edit is sent as a published entry. The row left over from
    // before the deletion still offers the Update button.
    UserData::User().journal.entries[0].status = "published";
    Run("tap OnUpdateButtonClicked\ntap MessagePage/Card/OnNextButtonClicked\n"
        "tap FeelingsPage/Card/OnNextButtonClicked\ntap "
        "ConfirmationPage/Card/OnNextButtonClicked\nframes 3\n");
    // The confirmed edit finds the visualization switched off, skips the release scene and
    // switches it on again. The message sent is the one kept in the cache earlier, since nothing
    // new was typed.
    EXPECT_EQ(Scene(), "JournalModule");
    EXPECT_TRUE(AppUtility::showVisualization);
    EXPECT_TRUE(Shown("entriesPanel"));
    EXPECT_EQ(ServiceEntries()[0]["message"], "Dinner with my sister went fine");
}

TEST_F(JournalScreen, APressShrinksAButtonByAFifthOnEveryAxisUnlessItIsSwitchedOff) {
    // Press and release are separate commands here, so the scale can be read while the button is
    // held: 1 less a fifth is 0.8.
    Run(std::string(kOpen) + "press menuPanel/Card/OnNextButtonClicked\n");
    Node* write = Find("menuPanel/Card/OnNextButtonClicked");
    EXPECT_NEAR(write->local_scale.x, 0.8f, 1e-5);
    EXPECT_NEAR(write->local_scale.y, 0.8f, 1e-5);
    EXPECT_NEAR(write->local_scale.z, 0.8f, 1e-5);
    // The release restores the full size and also opens the category page, which the next script
    // relies on.
    Run("release menuPanel/Card/OnNextButtonClicked\n");  // a release over the button is a click
    EXPECT_NEAR(write->local_scale.x, 1.0f, 1e-5);
    EXPECT_NEAR(write->local_scale.z, 1.0f, 1e-5);

    // Next on the message page is off while the message is empty: pressing it changes nothing.
    Run("expect visible CategoryPage\ntap CategoryPage/Card/OnNextButtonClicked\ntap "
        "DayPage/Card/OnNextButtonClicked\n");
    Node* next = Find("MessagePage/Card/OnNextButtonClicked");
    auto* screen = JournalUIManager::Instance();
    // The handlers are called directly with the disabled button. Both have to leave its scale at
    // 1: if the release changed it without a press before, the button would end up at the wrong
    // size.
    screen->OnButtonClickedDownState(next);
    EXPECT_FLOAT_EQ(next->local_scale.x, 1.0f);
    screen->OnButtonClickedUpState(next);
    EXPECT_FLOAT_EQ(next->local_scale.x, 1.0f);
}
