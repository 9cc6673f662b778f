// The hall of enlightenment through the scene the app registers, with totals set on the real
// service: each board's tier, flames and pot, the master statue, the zen level's rules, the
// preference board, the twelve-week chart and the way back to the shrine.

#include "shrine/ShrineFixture.hpp"

#include "engine/ui/Image.hpp"
#include "shrine/DojoZenEnlightenmentManager.hpp"
#include "shrine/HoEProUI.hpp"
#include "shrine/ShrineEnlightenmentUIManager.hpp"
#include "shrine/StatisticsManager.hpp"
#include "shrine/WeeklyProgress.hpp"
#include "shrine/ShrineArt.hpp"
#include "engine/anim/Animator.hpp"

using namespace shrine_test;

// Runs the hall as the app would and compares what its boards, zen label and statue show with
// totals chosen beforehand. The order matters: data goes in first, either posted to the service
// before the map opens or written straight into the loaded user's modules, then the hall is
// opened, and only then are boards looked up through the scene's manager. The preference board is
// built by hand inside a loaded hall and driven by preferences alone. The zen level and weekly
// chart tests run without a scene, on plain objects with fixed input.
class HallTest : public ShrineTest {
protected:
    void PostMeditations(int n) {
        const std::string token = Token();
        auto c = Http();
        for (int i = 0; i < n; ++i) {
            // Day and minute are built from single digits, so each post has its own timestamp: i =
            // 0 to 8 fill 1 to 9 March at 10:00, and i = 9 goes back to 1 March at 10:01. The
            // pattern holds up to n = 90; after that the minute would grow a third digit.
            engine::json::Json body{{"meditation_timestamp", "2026-03-0" + std::to_string(1 + i % 9) + "T10:0" +
                                                                 std::to_string(i / 9) + ":00+00:00"},
                                    {"meditation_badge_key", "meditation_novice"},
                                    {"meditation_selected_duration", 180},
                                    {"meditation_completed_duration", 180},
                                    {"meditation_mandala", "0"},
                                    {"meditation_audio", "Deep Water"},
                                    {"meditation_sound", "Rain Loop"}};
            auto res = c.Post("/api/user/saveMeditation", httplib::Headers{{"Authorization", "Bearer " + token}},
                              body.dump(), "application/json");
            // A fatal assertion needs a void function, and it leaves only this helper: the calling
            // test carries on after a failed post.
            ASSERT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
        }
    }
    StatisticsManager& Board(StatisticsManager::Type type) {
        for (auto* b : ShrineEnlightenmentUIManager::Instance()->boards)
            if (b->m_Type == type) return *b;
        // A function that returns a reference cannot use ASSERT, so a missing board is thrown and
        // GoogleTest reports it as a failure.
        throw std::runtime_error("no board");
    }
    static int BlueFlames(const StatisticsManager& b) {
        int n = 0;
        // Lit flames are told apart by sprite name alone; each match adds 1 to the sum.
        for (auto* f : b.flames) n += f->get<engine::ui::Image>()->sprite().name == "FlameBlue";
        return n;
    }
    void OpenHall() {
        engine->load_scene("ShrineHall");
        Frames(3);
        Seconds(1.1);
    }
};

TEST_F(HallTest, EachBoardShowsItsTierFlamesAndPotForTheTotalsOnTheService) {
    SignIn();
    PostMeditations(10);  // one past the novice tier of three flames of three steps
    OpenMap();
    Seconds(6);
    // Stops here if the modules have not arrived, because the brush total below is read through
    // this pointer.
    ASSERT_TRUE(UserData::User().modulesData);
    PlayerPrefManager::HOEStarted(true);
    // Some weeks of paintings and journal entries for the chart.
    for (int k = 0; k < 12; ++k) {
        const auto when = engine::data::DateTime::Now() - std::chrono::hours(24 * 7 * k);
        // The count runs 3, 0, 1, 2 and repeats, which makes 18 paintings over the twelve weeks,
        // with some weeks left empty.
        for (int n = 0; n < (k * 5 + 3) % 4; ++n) {
            PaintingInfo p;
            p.created_at = when;
            // Stored in seconds: between 4 and 12 minutes, for example 4 + 14 % 9 = 9 minutes for
            // k = 2.
            p.meditation_time = 60 * (4 + (k * 7) % 9);
            UserData::User().painting.saved.push_back(p);
        }
        // 3k + 1 leaves 1 when divided by 3, so each week gets exactly one entry.
        for (int n = 0; n < (k * 3 + 1) % 3; ++n) {
            Entry e;
            e.created = when;
            e.status = "published";
            UserData::User().journal.entries.push_back(e);
        }
    }
    OpenHall();
    EXPECT_EQ(AppUtility::ActiveSceneName(), "ShrineHall");
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
    EXPECT_TRUE(Shown("m_defaultUI"));

    auto& meditation = Board(StatisticsManager::Type::Meditation);
    EXPECT_EQ(meditation.m_badgeText->text(), "Apprentice");
    EXPECT_EQ(meditation.m_title1Text->text(), "Till next Flame:");
    // Nine of the ten meditations fill the novice tier, so one is left towards the first
    // apprentice flame of three steps. That flame is not complete, hence no blue flames below.
    EXPECT_EQ(meditation.m_counterText->text(), "1/3");
    EXPECT_EQ(meditation.m_title2Text->text(), "Till next Tier:");
    EXPECT_EQ(meditation.flames.size(), 6u);
    EXPECT_EQ(BlueFlames(meditation), 0);
    // Tier 2: a cold pot with its ember lit beside the active pot, whose fire is out.
    ASSERT_NE(meditation.inactivePot, nullptr);
    EXPECT_FALSE(meditation.inactivePot->get<engine::ui::Image>()->enabled());
    EXPECT_TRUE(meditation.inactivePot->children().front()->get<engine::ui::Image>()->enabled());
    EXPECT_TRUE(meditation.m_activePot->active_self());
    EXPECT_FALSE(meditation.m_activeFire->active_self());

    auto& oracle = Board(StatisticsManager::Type::Oracle);
    EXPECT_EQ(oracle.m_badgeText->text(), "Novice");
    // The second number is this board's own step size: one for a flame here, against three on the
    // meditation board.
    EXPECT_EQ(oracle.m_counterText->text(), "0/1");
    EXPECT_EQ(oracle.flames.size(), 3u);
    EXPECT_FALSE(oracle.m_activePot->active_self());  // tier 1: only the cold pot
    EXPECT_NE(oracle.inactivePot, nullptr);
    auto& painting = Board(StatisticsManager::Type::Painting);
    // Still zero despite the 18 paintings put in the saved list above, so this text does not count
    // that list.
    EXPECT_EQ(painting.m_surveysText->text(), "0");
    const auto* brushes = UserData::User().modulesData->data->GetModule("Oracle");
    EXPECT_EQ(painting.m_brushesText->text(), "0/" + std::to_string(brushes->total_brushes_available));

    // Novice, Apprentice, Novice: zen level 1 under "Novice"; no statue aura.
    auto* zen = driver->Find("Zen")->get<DojoZenEnlightenmentManager>();
    EXPECT_EQ(zen->m_ZenLevel, 1);
    EXPECT_EQ(zen->m_zenLabel->text(), "Novice");
    EXPECT_FALSE(Shown("m_zenStatue"));

    // The board Wisp faces shows its canvas; walking round shows the next one.
    EXPECT_TRUE(oracle.m_canvas->active_in_hierarchy());
    Screenshot("hall_of_enlightenment");
    // Press and release are separate commands, so the key stays held for the whole wait and Wisp
    // walks as far as the next board.
    Run("press MoveWispLeft");
    Seconds(4.5);
    Run("release MoveWispLeft");
    EXPECT_FALSE(oracle.m_canvas->active_in_hierarchy());
    EXPECT_TRUE(meditation.m_canvas->active_in_hierarchy());
    Screenshot("hall_of_enlightenment_meditation");

    Run("tap GoToShrine");
    ASSERT_TRUE(WaitForScene("ShrineModule", 5));
    EXPECT_FLOAT_EQ(AppUtility::spawningPoint.x, AppUtility::shrineDoorSpawningPoint.x);
}

TEST_F(HallTest, MasterBoardsClearTheirTitlesAndThreeOfThemWakeTheStatue) {
    NewUser();
    PlayerPrefManager::HOEStarted(true);
    auto& modules = UserData::User().modulesData->data->modules;
    // 1000 is enough to reach the last tier on each of these three boards. It is written before
    // the hall opens, since the boards show the totals they find then.
    for (auto& m : modules)
        if (m.name == "Oracle" || m.name == "Meditation" || m.name == "Journal") m.total = 1000;
    OpenHall();
    auto& journal = Board(StatisticsManager::Type::Journal);
    EXPECT_EQ(journal.m_badgeText->text(), "Master");
    EXPECT_EQ(journal.m_counterText->text(), "");
    EXPECT_EQ(journal.m_title1Text->text(), "");
    EXPECT_FALSE(journal.m_title1Object->active_self());
    EXPECT_EQ(journal.flames.size(), 9u);
    EXPECT_EQ(BlueFlames(journal), 9);
    EXPECT_EQ(journal.fireLevel, 3);
    // The animator parameter carries the board's own name and has to agree with fireLevel.
    EXPECT_EQ(journal.m_activeFire->get<engine::anim::Animator>()->get_integer("journal_level"), 3);
    EXPECT_TRUE(Shown("m_zenStatue"));
    auto* zen = driver->Find("Zen")->get<DojoZenEnlightenmentManager>();
    EXPECT_EQ(zen->m_ZenLevel, 3);
    EXPECT_EQ(zen->m_zenLabel->text(), "Zen Master");
    EXPECT_EQ(zen->m_statueImage->sprite().name, "Statue3");
    Screenshot("hall_of_enlightenment_master");

    // Two masters only: the statue stays asleep.
    for (auto& m : modules)
        if (m.name == "Journal") m.total = 0;
    // Opening the hall again makes it take in the changed total. The journal and zen variables
    // belong to the earlier opening and are not used past this point.
    OpenHall();
    EXPECT_FALSE(Shown("m_zenStatue"));
}

TEST(ZenLevelTest, TheLabelNamesTheLastTierWhileTheLevelCountsTheTiersBeforeIt) {
    struct Case {
        std::vector<int> tiers;
        int level;
        const char* label;
    };
    // The order of the calls counts: 2, 2, 1 ends as Novice at level 1, while 1, 2, 2 ends as
    // Apprentice at level 2. Label and level can also part, as 1, 3, 3 reads Zen Master at level 2
    // and only 3, 3, 3 reaches level 3.
    for (const Case& c : {Case{{3, 3, 3}, 3, "Zen Master"}, Case{{1, 3, 3}, 2, "Zen Master"},
                          Case{{2, 2, 1}, 1, "Novice"}, Case{{1, 2, 2}, 2, "Apprentice"},
                          Case{{2, 3, 3}, 2, "Zen Master"}, Case{{3, 1, 3}, 2, "Zen Master"}}) {
        // A new object for each case, because ZenLevel builds on the level left by the calls
        // before it.
        DojoZenEnlightenmentManager zen;
        engine::ui::Text label("", {});
        zen.m_zenLabel = &label;
        for (int t : c.tiers) zen.ZenLevel(t);
        EXPECT_EQ(zen.m_ZenLevel, c.level) << c.tiers[0] << c.tiers[1] << c.tiers[2];
        EXPECT_EQ(label.text(), c.label);
    }
    DojoZenEnlightenmentManager zen;
    // The label text and level 2 are set by hand so that either a reset or a rewrite would show.
    engine::ui::Text label("kept", {});
    zen.m_zenLabel = &label;
    zen.m_ZenLevel = 2;
    zen.ZenLevel(0);  // an unknown tier changes nothing
    EXPECT_EQ(zen.m_ZenLevel, 2);
    EXPECT_EQ(label.text(), "kept");
}

TEST_F(HallTest, ThePreferenceBoardReadsItsTierActivityAndPaceEveryFrame) {
    NewUser();
    engine->load_scene("ShrineHall");
    Frames(2);
    Node& boardNode = engine->scene_root()->add_child("Visits");
    auto& board = boardNode.add<HoEProUI>();
    // The name is the first part of the preference keys used below, such as "visits tier", and the
    // count is the text after the slash in the counter.
    board.activityName = "visits";
    board.activityCount = "5";
    board.Flame1 = ShrineArt::Flame(true);
    board.Flame0 = ShrineArt::Flame(false);
    // The board keeps plain pointers to these texts, so they must outlive each frame in which it
    // updates.
    engine::ui::Text rank("", {}), counter("", {});
    board.Rank = &rank;
    board.Counter = &counter;
    for (int i = 0; i < 9; ++i) {
        // Images 0 to 2 form the novice row and 3 to 8 the apprentice row, giving rows of three
        // and six.
        auto& img = boardNode.add_child("Fire" + std::to_string(i)).add<engine::ui::Image>();
        (i < 3 ? board.noviceFires : board.apprenticeFires).push_back(&img);
    }
    auto lit = [](const std::vector<engine::ui::Image*>& fires) {
        int n = 0;
        for (auto* f : fires) n += f->sprite().name == "FlameBlue";
        return n;
    };
    // No preference has been written for this board yet, and it shows the lowest rank with nothing
    // lit.
    Frame();
    EXPECT_EQ(rank.text(), "Novice");
    EXPECT_EQ(counter.text(), "0/5");
    EXPECT_EQ(lit(board.noviceFires), 0);
    EXPECT_FALSE(board.apprenticeFires[0]->node().active_self());
    // Tiers are stored from zero here: 1 is Apprentice and 2 is Master, unlike the tiers passed to
    // ZenLevel, which start at 1.
    prefs->set_int("visits tier", 1);
    prefs->set_int("visits activity", 3);
    prefs->set_int("visits pace", 4);
    Frame();
    EXPECT_EQ(rank.text(), "Apprentice");
    EXPECT_EQ(counter.text(), "3/5");
    EXPECT_EQ(lit(board.apprenticeFires), 4);
    prefs->set_int("visits pace", 9);  // beyond the row: the fires stay as they were
    Frame();
    EXPECT_EQ(lit(board.apprenticeFires), 4);
    prefs->set_int("visits tier", 2);
    Frame();
    EXPECT_EQ(rank.text(), "Master");
    // A single space, where the hall's own master boards show an empty counter.
    EXPECT_EQ(counter.text(), " ");
    // The pace is still 9, yet at Master the whole row of six is lit and the novice row is hidden.
    EXPECT_EQ(lit(board.apprenticeFires), 6);
    EXPECT_FALSE(board.noviceFires[0]->node().active_self());
}

TEST(WeeklyProgressTest, PaintingsMinutesAndEntriesFallIntoTheirWeeksAndOlderOnesAreLeftOut) {
    using engine::data::DateTime;
    // A fixed moment is handed to Compute, so the result does not depend on the day the test runs.
    const DateTime now = *DateTime::Parse("2026-03-18T12:00:00");  // a Wednesday
    User user;
    auto painting = [&](const char* when, int seconds) {
        PaintingInfo p;
        p.created_at = *DateTime::Parse(when);
        p.meditation_time = seconds;
        user.painting.saved.push_back(p);
    };
    painting("2026-03-16T08:00:00", 600);  // this week's Monday
    // Only nine hours before the Monday painting, but weeks start on Monday, so it belongs to slot
    // 10 and not to slot 11, the current week.
    painting("2026-03-15T23:00:00", 300);  // last week's Sunday
    // Twelve weeks ending with this one begin on Monday 29 December 2025, so a November painting
    // has no slot.
    painting("2025-11-01T10:00:00", 900);  // too long ago
    Entry e;
    e.created = *DateTime::Parse("2026-03-17T09:00:00");
    e.status = "published";
    user.journal.entries = {e, e};
    // The two entries differ only in status, which shows that the deleted one is not counted.
    user.journal.entries[1].status = "deleted";
    const auto w = WeeklyProgress::Compute(user, now);
    EXPECT_EQ(w.paintings[11], 1);
    // Seconds become minutes: 600 gives 10 here and 300 gives 5 in the week before.
    EXPECT_EQ(w.minutes[11], 10);
    EXPECT_EQ(w.paintings[10], 1);
    EXPECT_EQ(w.minutes[10], 5);
    EXPECT_EQ(w.journals[11], 1);
    int all = 0;
    for (int v : w.paintings) all += v;
    // Two and not three: the November painting is dropped, not added to the oldest week.
    EXPECT_EQ(all, 2);
}
