// The activity log's records on their way to the real service across runs: a run killed in
// the background leaves its records for the next run, which sends them even offline (through
// the queue); a module record saved at a background and then ended normally reaches the
// service once.

#include <algorithm>

#include "core/QueueFixture.hpp"

using queue_support::QueueFixture;
using Strings = std::vector<std::string>;

namespace {

class ActivityUpload : public QueueFixture {
protected:
    // The first map of a run, as the map screen opens.
    void OpenMap() {
        engine->load_scene("MapScene");
        Frame();
        Logger::StartApplication();
        Logger::StartMapModule();
        Logger::RegisterEvent("map");
        Frames(2);
    }
    void OpenMeditation() {
        Logger::EndModule();  // the forest icon leaves the map
        engine->load_scene("MeditationModule");
        Frame();
        Logger::StartMeditationModule();
        Logger::RegisterEvent("meditation");
        Frames(2);
    }
    static std::string Iso(const engine::data::DateTime& t) { return t.ToIsoString(); }
    const queue_support::StoredLog* Find(const std::vector<queue_support::StoredLog>& logs,
                                         const std::string& id) {
        for (const auto& l : logs)
            if (l.log.value("id", "") == id) return &l;
        return nullptr;
    }
};

TEST_F(ActivityUpload, KilledInTheBackgroundTheNextRunQueuesBothRecordsOfflineAndTheyAreStoredOnce) {
    SignUpAndSignIn("moss@example.org");
    OpenMap();
    OpenMeditation();
    const auto run1 = Logger::applicationLog->start_timestamp;
    const auto meditationStart = Logger::moduleLog->start_timestamp;
    engine->set_paused(true);  // to the background, and killed there
    EXPECT_EQ(StoredCodes(), (Strings{"1:map", "0:map", "1:meditation"}));

    Kill();
    connectivity.set_connected(false);
    Frame();
    OpenMap();  // the next run's first map, offline
    EXPECT_FALSE(std::filesystem::exists(AppUtility::GetUserDirectory() + "/log.json"));
    EXPECT_FALSE(std::filesystem::exists(AppUtility::GetUserDirectory() + "/moduleLog.json"));
    EXPECT_EQ(StoredCodes().size(), 3u);

    Kill();  // the queue is on file; the run that replays it may be a later one
    Replay();
    EXPECT_TRUE(QueueFile().empty());
    const auto logs = StoredLogs();
    ASSERT_EQ(logs.size(), 6u);
    const auto* app = Find(logs, "ls_activity_application");
    const auto* meditation = Find(logs, "ls_activity_meditation");
    ASSERT_TRUE(app && meditation);
    EXPECT_EQ(app->log.value("start_timestamp", ""), Iso(run1));
    EXPECT_EQ(app->log.value("session_id", ""), Iso(run1));
    EXPECT_TRUE(app->log.contains("end_timestamp"));
    EXPECT_EQ(meditation->log.value("start_timestamp", ""), Iso(meditationStart));
    EXPECT_EQ(meditation->log.value("session_id", ""), Iso(run1));
    EXPECT_EQ(meditation->type, 0);
    // The new run's own visit went with them, under the new run's session.
    EXPECT_EQ(logs.back().code, "map");
    EXPECT_EQ(logs.back().type, 1);
    EXPECT_NE(logs.back().log.value("session_id", ""), Iso(run1));
}

TEST_F(ActivityUpload, AModuleRecordSavedAtABackgroundThenEndedIsStoredOnceAcrossRuns) {
    SignUpAndSignIn("lark@example.org");
    OpenMap();
    OpenMeditation();
    engine->set_paused(true);
    engine->set_paused(false);
    engine->set_paused(true);  // two backgrounds: the file is written twice
    engine->set_paused(false);
    Logger::EndModule();  // the way back to the map
    Frames(2);
    engine->set_paused(true);  // only the application record is left to write

    Kill();
    OpenMap();
    Frames(2);
    auto stored = StoredCodes();
    ASSERT_EQ(stored.size(), 6u);
    // The saved record and the new run's visit go out together and may land in either order.
    std::sort(stored.begin() + 4, stored.end());
    EXPECT_EQ(stored, (Strings{"1:map", "0:map", "1:meditation", "0:meditation", "0:application",
                               "1:map"}));
}

}  // namespace
