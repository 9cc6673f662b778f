// The journal's pure parts: the merge of a fetched list with the cache, the cache's own
// operations, the category names read from toggle names, and the texts the screens build.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/BreathingGuide.hpp"
#include "journal/CategoriesManager.hpp"
#include "journal/EntryDetailsManager.hpp"
#include "journal/EntryPanelManager.hpp"
#include "journal/Journal.hpp"
#include "journal/JournalAPIManager.hpp"

using engine::data::DateTime;
using engine::data::DateTimeKind;

namespace {

// Gives both creation times the same value, so a test that needs an unstamped entry has to clear
// createdLocal itself. The default status is spelled exactly as HasPublished expects it.
Entry At(DateTime when, const std::string& message, const std::string& status = "published") {
    Entry e;
    e.created = when;
    e.createdLocal = when;
    e.message = message;
    e.status = status;
    return e;
}

// Reduces a list to its messages in list order, so one comparison shows both which copy of an
// entry survived and where it stands.
std::vector<std::string> Messages(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.message);
    return out;
}

// A fixed local time, so the tests place their entries by offsets from it and do not depend on the
// clock.
const DateTime kTen(2024, 5, 6, 10, 0, 0, 0, DateTimeKind::Local);

}  // namespace

TEST(JournalMerge, CachedEntriesReplaceTheirFetchedTwinsWithinASecondOrJoinTheEnd) {
    struct Case {
        const char* what;
        std::vector<Entry> fetched, cached;
        std::vector<std::string> expected;
    };
    // Entries are matched by how far apart their times lie, with one second as the first distance
    // that no longer matches: 0.9 s gives one entry, 1 s gives two. Every message is different, so
    // the expected list also tells whose copy was kept. The date counts too, not just the time of
    // day.
    const std::vector<Case> cases = {
        {"the local copy wins in the fetched entry's place",
         {At(kTen.AddHours(-1), "a"), At(kTen, "b from service"), At(kTen.AddHours(1), "c")},
         {At(kTen, "b edited here")},
         {"a", "b edited here", "c"}},
        {"0.9 s apart is the same entry (the service may drop the fraction)",
         {At(kTen, "service")},
         {At(kTen.AddSeconds(0.9), "local")},
         {"local"}},
        {"one second apart is another entry",
         {At(kTen, "service")},
         {At(kTen.AddSeconds(1), "local")},
         {"service", "local"}},
        {"10:00 today and 10:00 yesterday are two entries",
         {At(kTen, "today")},
         {At(kTen.AddDays(-1), "yesterday")},
         {"today", "yesterday"}},
        {"entries the service did not return follow, in cache order",
         {At(kTen, "x")},
         {At(kTen.AddDays(-3), "p"), At(kTen.AddDays(-2), "q")},
         {"x", "p", "q"}},
        {"a cached entry matches only the first of two close fetched ones",
         {At(kTen, "first"), At(kTen.AddSeconds(0.5), "second")},
         {At(kTen.AddSeconds(0.2), "mine")},
         {"mine", "second"}},
        {"an appended cached entry can be matched by a later cached one",
         {},
         {At(kTen, "older copy"), At(kTen.AddSeconds(0.3), "newer copy")},
         {"newer copy"}},
        {"an empty cache leaves the fetched list", {At(kTen, "only")}, {}, {"only"}},
    };
    for (const auto& c : cases) {
        auto fetched = c.fetched;
        // MergeEntries changes its first argument in place, hence the copy taken from the const
        // case. The cached list is read in order, and an entry it appends becomes part of the list
        // that later cached entries are compared with.
        JournalAPIManager::MergeEntries(fetched, c.cached);
        EXPECT_EQ(Messages(fetched), c.expected) << c.what;
    }
}

TEST(JournalMerge, OnlyExactlyPublishedEntriesCountAsSomethingToShow) {
    EXPECT_FALSE(JournalAPIManager::HasPublished({}));
    // The comparison is case-sensitive: "Published" with a capital does not count, and neither
    // does an empty list.
    EXPECT_FALSE(
        JournalAPIManager::HasPublished({At(kTen, "a", "deleted"), At(kTen, "b", "Published")}));
    // One published entry is enough, wherever it stands among deleted ones.
    EXPECT_TRUE(
        JournalAPIManager::HasPublished({At(kTen, "a", "deleted"), At(kTen, "b", "published")}));
}

TEST(JournalCache, AnAddedEntryIsStampedAndTheNextStartsFreshAndAnEditWritesBack) {
    Journal journal;
    journal.currentEntry = At(kTen, "first");
    // Cleared so that the check below proves the stamp: the entry goes in without a local time,
    // and its cached copy ends up with the value of created.
    journal.currentEntry.createdLocal = DateTime();
    journal.currentEntry.day_scale = 5;
    journal.AddCurrentEntryToList();
    ASSERT_EQ(journal.entries.size(), 1u);
    EXPECT_EQ(journal.entries[0].createdLocal, kTen);
    EXPECT_EQ(journal.entries[0].day_scale, 5);
    // Adding resets currentEntry to a default Entry, so nothing of the added one, such as its
    // day_scale of 5, leaks into the next.
    EXPECT_EQ(journal.currentEntry, Entry{});

    // currentEntry is a copy, so the cached entry keeps its old message until StoreCurrentEntry
    // writes the change back.
    journal.currentEntry = journal.entries[0];
    journal.currentEntry.message = "changed";
    EXPECT_TRUE(journal.StoreCurrentEntry());
    EXPECT_EQ(journal.entries[0].message, "changed");
    // One second away from the cached entry is no match. The store then reports false and does not
    // append, so the list stays at one entry.
    journal.currentEntry = At(kTen.AddSeconds(1), "not cached");
    EXPECT_FALSE(journal.StoreCurrentEntry());
    EXPECT_EQ(journal.entries.size(), 1u);
}

TEST(JournalCache, AQueuedSaveCarriesTheEntryAsJson) {
    const RequestData r = JournalAPIManager::QueuedSave(At(kTen, "queued"));
    EXPECT_EQ(r.type, APIType::POST);
    EXPECT_EQ(r.endpoint, "user/journal/save");
    // A queued save carries its body in json and leaves fields unset; code that reads the queue
    // back depends on this.
    EXPECT_FALSE(r.fields);
    ASSERT_TRUE(r.json);
    Entry back;
    ASSERT_TRUE(engine::json::from_text(*r.json, back));
    EXPECT_EQ(back.message, "queued");
    // Comparing ticks checks that the creation time survives the trip through JSON without loss,
    // which matching by time relies on.
    EXPECT_EQ(back.created.Ticks(), kTen.Ticks());
}

TEST(JournalComposer, CategoryTogglesAreReadByTheIndexAfterTheColon) {
    // There must be text before the colon and a whole number from 0 to 5 after it. "x::5" still
    // gives 5, while "2b" fails because the rest is not entirely a number, and 6 and -1 fail
    // because they are out of range.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"Category:3", 3},
        {"Category:0", 0},
        {"x::5", 5},
        {"Category:", std::nullopt},
        {"Category", std::nullopt},
        {"Category:6", std::nullopt},
        {"Category:-1", std::nullopt},
        {"Category:2b", std::nullopt},
        {":4", std::nullopt},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(CategoriesManager::IndexIn(name), index) << name;
}

TEST(JournalComposer, PlaceholdersBlankTextAndTheControlLine) {
    // Indexes 0 and 5 are the ends of the valid range; one step outside either end gives an empty
    // text instead of an error.
    EXPECT_EQ(EntryPanelManager::PlaceHolderText(0), "Relationships are on my mind because...");
    EXPECT_EQ(EntryPanelManager::PlaceHolderText(5), "Other things are on my mind because...");
    EXPECT_EQ(EntryPanelManager::PlaceHolderText(6), "");
    EXPECT_EQ(EntryPanelManager::PlaceHolderText(-1), "");
    EXPECT_TRUE(EntryPanelManager::IsBlank(" \t\n "));
    EXPECT_TRUE(EntryPanelManager::IsBlank(""));
    EXPECT_FALSE(EntryPanelManager::IsBlank("  a "));

    Entry e;
    // The flag picks the words before the comma, and the stored message follows unchanged. The two
    // are set separately here, so a caller has to keep them in step.
    e.hasControl = true;
    e.hasControlMessage = "Put it away until next time";
    EXPECT_EQ(EntryDetailsManager::ControlLine(e), "Under Control, Put it away until next time");
    e.hasControl = false;
    e.hasControlMessage = "Watch it float away";
    EXPECT_EQ(EntryDetailsManager::ControlLine(e), "Not under Control, Watch it float away");
}

// One cycle lasts eight seconds: in from 0 to 4, out from 4 to 8, then again from the start.
// Openness follows it from 0 up to 1 and back to 0. The words are sampled just beside the changes,
// at 3.9, 4.1 and 8.1, so rounding at the exact boundary cannot decide the result.
TEST(JournalRelease, TheBreathingGuideAlternatesEveryFourSeconds) {
    EXPECT_EQ(BreathingGuide::Words(0), "Breathe in");
    EXPECT_EQ(BreathingGuide::Words(3.9), "Breathe in");
    EXPECT_EQ(BreathingGuide::Words(4.1), "Breathe out");
    EXPECT_EQ(BreathingGuide::Words(8.1), "Breathe in");
    EXPECT_NEAR(BreathingGuide::Openness(0), 0, 1e-4);
    EXPECT_NEAR(BreathingGuide::Openness(4), 1, 1e-4);
    EXPECT_NEAR(BreathingGuide::Openness(8), 0, 1e-4);
}
