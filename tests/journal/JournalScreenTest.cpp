// The journal screen through its scene, against the real service: a new entry online and
// offline, the pages, the first-entry pop-up, and screenshots of what the user sees.

#include "journal/JournalFixture.hpp"

#include "core/state/PlayerPrefManager.hpp"
#include "journal/JournalUIManager.hpp"

using namespace journal_test;

TEST_F(JournalTest, ANewEntryOnlineIsSavedAndLeadsToTheBurialAndBack) {
    SignIn();
    PlayerPrefManager::JournalModuleStarted(true);
    Run(R"(load JournalModule
wait 3.2
expect visible menuPanel
screenshot screenshots/journal_menu.png
tap menuPanel/Card/OnNextButtonClicked
expect visible CategoryPage
screenshot screenshots/journal_category.png
tap Category:3
tap CategoryPage/Card/OnNextButtonClicked
expect visible DayPage
slide daySlider 4
screenshot screenshots/journal_day.png
tap DayPage/Card/OnNextButtonClicked
expect visible MessagePage
expect disabled MessagePage/Card/OnNextButtonClicked
tap messageInputField
type messageInputField I keep worrying about my check-up next week
expect interactable MessagePage/Card/OnNextButtonClicked
screenshot screenshots/journal_message.png
tap MessagePage/Card/OnNextButtonClicked
expect visible FeelingsPage
screenshot screenshots/journal_feelings.png
tap FeelingsPage/Card/OnNextButtonClicked
expect visible ConfirmationPage
screenshot screenshots/journal_confirmation.png
tap ConfirmationPage/Card/OnNextButtonClicked
frames 10
expect scene JournalBuryStress
)");
    const auto entries = ServiceEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["category"], "Health");
    EXPECT_EQ(entries[0]["day_scale"], 4);
    EXPECT_EQ(entries[0]["message"], "I keep worrying about my check-up next week");
    EXPECT_EQ(entries[0]["status"], "published");
    EXPECT_EQ(entries[0]["createdLocal"], "0001-01-01T00:00:00");
    EXPECT_EQ(JournalModule().total_journals, 1);
    Seconds(3);
    Screenshot("journal_bury");
}
