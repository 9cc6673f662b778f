// The records kept in the user record and the tracking files survive being written and read
// back: every member, every nested list, absent values and date-time kinds included.

#include <gtest/gtest.h>

#include "core/state/Log.hpp"
#include "engine/data/Json.hpp"
#include "journal/Journal.hpp"
#include "map/ModuleAvailabilityData.hpp"
#include "meditation/Meditation.hpp"
#include "meditation/WordData.hpp"
#include "oracle/OracleAssessmentData.hpp"
#include "oracle/OracleSurveyData.hpp"
#include "painting/Painting.hpp"

using engine::data::DateTime;
using engine::data::DateTimeKind;

namespace {

// Writes a record to JSON text, reads it into a new object and compares the two. The tests below
// fill records with values that are easy to lose, such as empty lists, unset optionals, negative
// numbers and quoted text, and pass them through this helper. Separate checks follow where
// equality alone might hide a loss, above all for date-time kinds.
template <class T>
T RoundTrip(const T& record) {
    // Starts from defaults, so a member missing from the text keeps its default and shows up as a
    // difference, provided the test gave it another value.
    T back{};
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(engine::json::from_text(engine::json::to_text(record), back));
    return back;
}

const Word kCalm{1, "calm", "Calm", "#6FA8DC", 111, 168, 220, true};
// The odd digits in the sub-second part would expose rounding on the way through text. The two
// constants also differ in kind, so a reader that gave one kind to all times would be caught.
const DateTime kLocal(2026, 3, 5, 18, 4, 9, 1'234'567, DateTimeKind::Local);
const DateTime kUtc(2021, 3, 4, 10, 11, 12, 5'000'000, DateTimeKind::Utc);

}  // namespace

TEST(StoredRecords, CatalogueModulesAndQuestionnaires) {
    WordData words;
    words.words = {kCalm, {2, "tired", "Tired", "#999999", 153, 153, 153, false}};
    EXPECT_EQ(RoundTrip(words), words);

    ModuleAvailabilityData modules;
    modules.code = 200;
    ModuleDetails oracle;
    oracle.name = "Oracle";
    oracle.key = "oracle";
    oracle.status = "Unlocked";
    oracle.child = {{"Crayon", "crayon", "Unlocked"}, {"Ink", "ink", "Locked"}};
    oracle.badges = {{1, "oracle_novice", "NOVICE", 3}, {2, "oracle_master", "MASTER", 6}};
    oracle.stepValue = 5;
    oracle.total = 14;
    oracle.total_painting = 2;
    oracle.total_journals = 1;
    oracle.unlocked_brushes_count = 1;
    oracle.total_brushes_available = 12;
    oracle.completedSteps = 4;
    oracle.completedStars = 2;
    oracle.totalStars = 3;
    oracle.completed = 14;
    oracle.currentBadge = oracle.badges[0];
    oracle.isBadgeFound = true;
    ModuleDetails dojo;
    dojo.name = "Dojo";
    dojo.status = "Locked";
    // One module is filled almost throughout and the other has little more than a name and status,
    // so set and unset members travel in the same list.
    modules.data = ModuleAvailability{{oracle, dojo}};
    auto modules_back = RoundTrip(modules);
    EXPECT_EQ(modules_back, modules);
    EXPECT_EQ(modules_back.code, 200);
    EXPECT_FALSE(modules_back.data->modules[1].currentBadge);

    // The first part has one option picked and one not, and the second has no options at all. The
    // pick and the empty list must both come back.
    OracleSurveyData survey;
    survey.code = 200;
    survey.data = SurveyData{{Questions{
        "11",
        "mcq",
        "How often...",
        "1",
        {Parts{"q11_a", "...down?", {{"1", "Not at all", false}, {"2", "Several days", true}}},
         Parts{"q11_b", "...on edge?", {}}}}}};
    EXPECT_EQ(RoundTrip(survey), survey);  // the user's picks resume after a restart

    OracleAssessmentData weekly;
    weekly.code = 200;
    // A negative number and an empty text must return as they are, not as absent values.
    weekly.data = WeeklyAssessment{{-1, ""}};
    EXPECT_EQ(RoundTrip(weekly), weekly);
}

TEST(StoredRecords, MeditationAndPainting) {
    Meditation meditation;
    meditation.selectedTime = 10;
    // 452.5 has an exact binary form, as has 7.5 or 0.25, so plain equality is fair here.
    meditation.timeMeditated = 452.5f;
    meditation.selectedMusic = "Forest Dawn";
    meditation.selectedNatureSound = "Birdsong";
    meditation.selectedmandalaName = "7";
    meditation.timeIndex = 3;
    // Zero and minus one are different indexes, and neither may be taken for a missing value.
    meditation.musicAudioIndex = 0;
    meditation.natureAudioIndex = -1;
    EXPECT_EQ(RoundTrip(meditation), meditation);

    Painting painting;
    painting.created_at = kLocal;
    painting.words = {"Calm", "Hopeful", "Tired"};
    painting.module = "painting";
    painting.module_stage = "before_painting";
    painting.painting_name = "_05_03_2026_18_04_09.png";
    painting.painting = "iVBORw0KGgo=";
    painting.painting_url = "";  // cleared, which is not the same as never set
    painting.meditation_time = 452;
    PaintingInfo saved;
    saved.id = 5;
    saved.meditation_time = 452;
    saved.file = "_05_03_2026_18_04_09.png";
    saved.created_at = kLocal;
    saved.brush = "crayon";
    // The empty slot has to keep its place in the list, so two elements go out and two come back.
    saved.user_painting_words = {kCalm, std::nullopt};
    saved.bytes = {0x89, 'P', 'N', 'G'};
    painting.saved = {saved, PaintingInfo{}};

    const std::string text = engine::json::to_text(painting);
    EXPECT_EQ(text.find("bytes"), std::string::npos);  // the image stays in memory only
    Painting back = RoundTrip(painting);
    EXPECT_TRUE(back.saved[0].bytes.empty());
    // The image was not written, so it is put back by hand. Without this the comparison below
    // would fail on that member and say nothing about the others.
    back.saved[0].bytes = saved.bytes;
    EXPECT_EQ(back, painting);
    EXPECT_EQ(back.painting_url, std::optional<std::string>(""));
    EXPECT_FALSE(back.brush);
    // Kind and ticks are checked on their own, so the test does not depend on what the equality of
    // date-times compares.
    EXPECT_EQ(back.created_at.Kind(), DateTimeKind::Local);
    EXPECT_EQ(back.created_at.Ticks(), kLocal.Ticks());
}

TEST(StoredRecords, JournalWithItsOptionalTimes) {
    Journal journal;
    Entry live;
    live.day_scale = 5;
    live.category = "Work";
    live.status = "published";
    live.category_index = 2;
    // The quotes and the line break need escaping in JSON, and must come back unescaped.
    live.message = "Deadline on \"Friday\"\nand more";
    live.feelingsScale = 1;
    live.control = 1;
    live.hasControlMessage = "Put it away until next time";
    live.created = kLocal;
    live.createdLocal = kLocal;
    live.updatedOnTime = kUtc;
    // Starts as a copy of the live entry, so the lines below state just what differs. The deletion
    // time is set here alone, which lets the check on entry 0 prove that an unset time stays
    // unset.
    Entry deleted = live;
    deleted.status = "deleted";
    deleted.hasControl = false;
    deleted.control = 0;
    deleted.hasControlMessage = "Watch it float away";
    deleted.deletedOnTime = kLocal.AddDays(1);
    journal.entries = {live, deleted};
    journal.currentEntry.message = "half written";

    Journal back = RoundTrip(journal);
    EXPECT_EQ(back, journal);
    EXPECT_EQ(back.entries[0].created.Kind(), DateTimeKind::Local);
    EXPECT_EQ(back.entries[0].updatedOnTime->Kind(), DateTimeKind::Utc);
    EXPECT_FALSE(back.entries[0].deletedOnTime);
    EXPECT_FALSE(back.currentEntry.hasControlMessage);
}

TEST(StoredRecords, TrackingRecordsOfTheLogFiles) {
    ActivityLog activity;
    activity.id = "ls_activity_meditation";
    activity.timezone = "India Standard Time";
    activity.session_id = kLocal;
    activity.code = "meditation";
    activity.device_id = "3f2a9c1e-device";
    activity.start_timestamp = kLocal.AddSeconds(30);
    activity.end_timestamp = kLocal.AddSeconds(95.25);
    // Agrees with the two times above: 95.25 - 30 = 65.25 seconds.
    activity.duration = 65.25;
    ActivityLog activity_back = RoundTrip(activity);
    EXPECT_EQ(activity_back, activity);
    EXPECT_EQ(activity_back.end_timestamp.Kind(), DateTimeKind::Local);

    EventLog visit;
    visit.id = "visit";
    visit.code = "paintinghall";
    visit.start_timestamp = kLocal;
    EXPECT_EQ(RoundTrip(visit), visit);
    // The test never sets the type, so the 1 is the default of an event record and must survive
    // the trip.
    EXPECT_EQ(RoundTrip(visit).type, 1);
}
