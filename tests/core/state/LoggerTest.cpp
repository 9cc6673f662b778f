// The activity tracking log against a real loopback service: what is sent when, what is
// written at a background, and what the next run sends.

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/GameFixture.hpp"
#include "core/net/Internet.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/Logger.hpp"
#include "engine/data/AtomicFile.hpp"
#include "engine/data/Json.hpp"

using engine::json::Json;
using testing_support::GameFixture;
namespace fs = std::filesystem;

namespace {

constexpr const char* kLogPath = "/api/user/tracking/log/save";

class LoggerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Logger::Reset();
        for (const char* name : {"MapScene", "OracleModule", "MeditationModule", "BrushPainting"})
            engine->scenes().add(name, [](engine::core::Node& root) {
                auto& n = root.add_child("Internet");
                n.add<RequestAPI>();
                n.add<Internet>();
            });
        engine->scenes().add("Bare", [](engine::core::Node&) {});
        SignIn();
        Frame();
    }
    void TearDown() override {
        Logger::Reset();
        InternetReachability::onApplicationEnd = {};
        GameFixture::TearDown();
    }
    void SignIn() {
        UserData::User().email = "logs.user@example.org";
        UserData::User().token = "tok-1";
        ASSERT_TRUE(UserData::SaveUser());
    }
    void Open(const char* scene) {
        engine->load_scene(scene);
        Frames(2);
    }
    // The first map of a run, as the map screen opens.
    void OpenMap() {
        Open("MapScene");
        Logger::StartApplication();
        Logger::StartMapModule();
        Logger::RegisterEvent("map");
        Frames(2);
    }
    // The process ends: everything held in memory is gone, the files stay.
    void Kill() {
        Logger::Reset();
        UserData::ForgetCache();
        UserData::User().token = "tok-2";
    }
    std::vector<Json> Sent() const {
        std::vector<Json> sent;
        for (const auto& r : server.received())
            if (r.path == kLogPath) sent.push_back(engine::json::parse(r.body).value_or(Json()));
        return sent;
    }
    // id/code pairs of what was sent, sorted, for records sent together.
    std::vector<std::pair<std::string, std::string>> SentIds() const {
        std::vector<std::pair<std::string, std::string>> ids;
        for (const auto& j : Sent()) ids.emplace_back(j.value("id", ""), j.value("code", ""));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    fs::path UserFile(const std::string& name) const {
        return fs::path(AppUtility::GetUserDirectory()) / name;
    }
    static std::vector<std::string> Keys(const Json& j) {
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        std::sort(keys.begin(), keys.end());
        return keys;
    }
};

using Ids = std::vector<std::pair<std::string, std::string>>;

TEST_F(LoggerTest, MapToOracleAndBackSendsBothVisitsAndEachModuleRecordOnLeaving) {
    OpenMap();
    ASSERT_TRUE(Logger::applicationLog);
    EXPECT_EQ(Logger::applicationLog->id, "ls_activity_application");
    EXPECT_EQ(Logger::applicationLog->session_id, Logger::applicationLog->start_timestamp);
    EXPECT_EQ(Logger::moduleLog->id, "ls_activity_map");
    const auto session = Logger::applicationLog->start_timestamp;

    // The map's Oracle icon.
    Logger::RegisterEvent("oracle");
    Logger::EndModule();
    Open("OracleModule");
    EXPECT_EQ(SentIds(), (Ids{{"ls_activity_map", "map"}, {"visit", "map"}, {"visit", "oracle"}}));

    Logger::StartOracleModule();
    Frames(3);
    Logger::EndModule();  // the Oracle's way back to the map
    Open("MapScene");
    Logger::StartApplication();  // a later map of the run starts no second record
    Logger::StartMapModule();
    Frames(2);

    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].value("id", ""), "ls_activity_oracle");
    EXPECT_EQ(Logger::applicationLog->start_timestamp, session);
    const std::vector<std::string> activityKeys = {
        "code", "device_id", "duration", "end_timestamp", "id", "latitude", "longitude",
        "session_id", "start_timestamp", "timezone", "type"};
    auto eventKeys = activityKeys;
    std::erase(eventKeys, "end_timestamp");
    for (const auto& j : sent) {
        const bool visit = j.value("id", "") == "visit";
        EXPECT_EQ(Keys(j), visit ? eventKeys : activityKeys) << j.dump();
        EXPECT_EQ(j.value("type", -1), visit ? 1 : 0);
        EXPECT_EQ(j.value("session_id", ""), session.ToIsoString());
        EXPECT_EQ(j.value("latitude", -1.0), 0.0);
        EXPECT_FALSE(j.value("timezone", "").empty());
        EXPECT_EQ(j.value("device_id", "").size(), 32u);
        if (visit) {
            EXPECT_EQ(j.value("duration", -1.0), 0.0);
        }
    }
    // The Oracle record lasted the three frames' wall time, and its end is after its start.
    const auto start = engine::data::DateTime::Parse(sent[3].value("start_timestamp", ""));
    const auto end = engine::data::DateTime::Parse(sent[3].value("end_timestamp", ""));
    ASSERT_TRUE(start && end);
    EXPECT_NEAR(sent[3].value("duration", -1.0), engine::data::TotalSeconds(*end - *start), 1e-6);
    EXPECT_GE(*end, *start);
    EXPECT_EQ(server.received_at(kLogPath).header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(server.received_at(kLogPath).header("Content-Type"), "application/json");
}

// Killed in the background inside the Meditation module: the next run's first map sends the
// run's application record and the meditation record, online or (queued) offline.
class KilledInTheBackground : public LoggerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KilledInTheBackground, NextRunsFirstMapSendsBothSavedRecordsThenDeletesThem) {
    const bool onlineNextRun = GetParam();
    OpenMap();
    Logger::EndModule();
    Open("MeditationModule");
    Logger::StartMeditationModule();
    Logger::RegisterEvent("meditation");
    Frames(2);
    const auto firstRun = Logger::applicationLog->start_timestamp;
    const auto meditationStart = Logger::moduleLog->start_timestamp;
    engine->set_paused(true);
    ASSERT_TRUE(fs::exists(UserFile("log.json")));
    ASSERT_TRUE(fs::exists(UserFile("moduleLog.json")));
    const std::size_t sentInFirstRun = Sent().size();
    EXPECT_EQ(sentInFirstRun, 3u);  // two visits and the map record; nothing at the background

    Kill();
    engine->set_paused(false);
    if (!onlineNextRun) connectivity.set_connected(false);
    Frame();
    OpenMap();
    EXPECT_FALSE(fs::exists(UserFile("log.json")));
    EXPECT_FALSE(fs::exists(UserFile("moduleLog.json")));
    EXPECT_NE(Logger::applicationLog->start_timestamp, firstRun);

    std::vector<Json> saved;
    if (onlineNextRun) {
        auto sent = Sent();
        ASSERT_EQ(sent.size(), sentInFirstRun + 3);  // both records and this run's "map" visit
        // Sent together, they may arrive in any order.
        for (auto it = sent.begin() + sentInFirstRun; it != sent.end(); ++it)
            if (it->value("id", "") != "visit") saved.push_back(*it);
        EXPECT_EQ(server.received().back().header("Authorization"), "Bearer tok-2");
    } else {
        EXPECT_EQ(Sent().size(), sentInFirstRun);
        UserData::ForgetCache();  // what the queue file holds
        auto& queue = UserData::MissedAPIs().m_Request_List;
        ASSERT_EQ(queue.size(), 4u);  // the sign-in, both records and this run's "map" visit
        for (std::size_t i = 1; i < queue.size(); ++i) {
            EXPECT_EQ(queue[i].type, APIType::POST);
            EXPECT_EQ(queue[i].endpoint, "user/tracking/log/save");
            EXPECT_FALSE(queue[i].fields);
        }
        for (std::size_t i = 1; i < 3; ++i)
            saved.push_back(engine::json::parse(queue[i].json.value_or("")).value_or(Json()));
    }
    std::sort(saved.begin(), saved.end(),
              [](const Json& a, const Json& b) { return a.value("id", "") < b.value("id", ""); });
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].value("id", ""), "ls_activity_application");
    EXPECT_EQ(saved[0].value("start_timestamp", ""), firstRun.ToIsoString());
    EXPECT_EQ(saved[1].value("id", ""), "ls_activity_meditation");
    EXPECT_EQ(saved[1].value("start_timestamp", ""), meditationStart.ToIsoString());
    EXPECT_EQ(saved[1].value("session_id", ""), firstRun.ToIsoString());
    EXPECT_EQ(saved[1].value("type", -1), 0);
    EXPECT_TRUE(saved[1].contains("end_timestamp"));
}

INSTANTIATE_TEST_SUITE_P(OnlineAndOffline, KilledInTheBackground, ::testing::Bool());

TEST_F(LoggerTest, BackgroundAndBackThenLeavingSendsTheModuleRecordOnceAcrossRuns) {
    OpenMap();
    Logger::EndModule();
    Open("MeditationModule");
    Logger::StartMeditationModule();
    engine->set_paused(true);
    engine->set_paused(false);
    ASSERT_TRUE(fs::exists(UserFile("moduleLog.json")));
    Logger::EndModule();  // the way back to the map
    Frames(2);
    EXPECT_FALSE(fs::exists(UserFile("moduleLog.json")));

    // A second background writes the application record alone; the next run sends only it.
    engine->set_paused(true);
    EXPECT_TRUE(fs::exists(UserFile("log.json")));
    EXPECT_FALSE(fs::exists(UserFile("moduleLog.json")));
    Kill();
    engine->set_paused(false);
    OpenMap();
    EXPECT_EQ(SentIds(), (Ids{{"ls_activity_application", "application"},
                              {"ls_activity_map", "map"},
                              {"ls_activity_meditation", "meditation"},
                              {"visit", "map"},
                              {"visit", "map"}}));
}

TEST_F(LoggerTest, OpeningPaintingFromTheMapLeavesTheMapRecordUnsent) {
    OpenMap();
    Logger::StartPaintingModule();  // the painting icon ends nothing
    Open("BrushPainting");
    Logger::EndModule();
    Frames(2);
    EXPECT_EQ(SentIds(), (Ids{{"ls_activity_painting", "painting"}, {"visit", "map"}}));
}

TEST_F(LoggerTest, SignOutSendsTheRunsRecordsOnceAndALaterSignInStartsAFreshRecord) {
    OpenMap();
    const auto firstStart = Logger::applicationLog->start_timestamp;
    engine->set_paused(true);  // files from a background earlier in the run
    engine->set_paused(false);
    Logger::SubmitBeforeSignOut();
    Frames(2);
    EXPECT_EQ(SentIds(), (Ids{{"ls_activity_application", "application"},
                              {"ls_activity_map", "map"},
                              {"visit", "map"}}));
    EXPECT_FALSE(fs::exists(UserFile("log.json")));
    EXPECT_FALSE(fs::exists(UserFile("moduleLog.json")));
    // Until the service confirms, the run goes on being recorded in the same session, from now.
    ASSERT_TRUE(Logger::applicationLog);
    ASSERT_TRUE(Logger::moduleLog);
    EXPECT_EQ(Logger::moduleLog->code, "map");
    EXPECT_EQ(Logger::applicationLog->session_id, firstStart);
    EXPECT_GT(Logger::applicationLog->start_timestamp, firstStart);
    Logger::SignOut();
    EXPECT_FALSE(Logger::applicationLog);
    UserData::DeleteAll();

    // Signed out, a background writes nothing; the next sign-in's map opens a new record.
    engine->set_paused(true);
    engine->set_paused(false);
    SignIn();
    EXPECT_FALSE(fs::exists(UserFile("log.json")));
    OpenMap();
    ASSERT_TRUE(Logger::applicationLog);
    EXPECT_EQ(Logger::applicationLog->id, "ls_activity_application");
    EXPECT_NE(Logger::applicationLog->start_timestamp, firstStart);
    EXPECT_EQ(Sent().size(), 4u);  // only the new map visit
}

TEST_F(LoggerTest, AnUnreadableSavedFileIsDeletedAndTheOtherStillSent) {
    AppUtility::CreateUserDirectory();
    ASSERT_TRUE(engine::data::AtomicFile::replace(UserFile("log.json"), "{not json"));
    ActivityLog journal;
    journal.id = "ls_activity_journal";
    journal.code = "journal";
    journal.start_timestamp = engine::data::DateTime::Now();
    ASSERT_TRUE(engine::data::AtomicFile::replace(UserFile("moduleLog.json"), journal.ToString()));
    OpenMap();
    EXPECT_FALSE(fs::exists(UserFile("log.json")));
    EXPECT_FALSE(fs::exists(UserFile("moduleLog.json")));
    EXPECT_EQ(SentIds(), (Ids{{"ls_activity_journal", "journal"}, {"visit", "map"}}));
}

TEST_F(LoggerTest, AVisitFromASceneWithoutInternetStillGoesOut) {
    OpenMap();
    Open("Bare");
    ASSERT_EQ(Internet::Instance(), nullptr);
    Logger::RegisterEvent("journal");
    Frames(2);
    EXPECT_EQ(Sent().back().value("code", ""), "journal");
    EXPECT_EQ(server.received().back().header("Authorization"), "Bearer tok-1");
}

}  // namespace
