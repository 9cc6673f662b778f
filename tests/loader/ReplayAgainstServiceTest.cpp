// The offline queue against the real service: what is done offline survives a restart and
// reaches the service in order after a fresh sign-in; each failure rule of the replay; a kill
// in the middle of a replay, and an answer lost on its way back, lose nothing and store
// nothing twice.

#include <fstream>
#include <sstream>

#include "core/QueueFixture.hpp"

using queue_support::Fate;
using queue_support::QueueFixture;
using Strings = std::vector<std::string>;

namespace {

constexpr const char* kLog = "user/tracking/log/save";
constexpr const char* kUnlock = "user/module/unlock";

class QueueAgainstService : public QueueFixture {
protected:
    // Offline on the map: [sign-in, visit "map", unlock Meditation, visit "oracle"]. The
    // phone stays offline until the replay.
    void QueueFourOffline() {
        connectivity.set_connected(false);
        Frame();
        Visit("map");
        QueueUnlock("Meditation");
        Visit("oracle");
        ASSERT_EQ(Endpoints(QueueFile()), (Strings{"login", kLog, kUnlock, kLog}));
    }
};

TEST_F(QueueAgainstService, OfflineWorkSurvivesARestartAndReplaysInOrderWithTheFreshToken) {
    SignUpAndSignIn("robin@example.org");
    connectivity.set_connected(false);
    Frame();
    Logger::StartApplication();
    Logger::StartMapModule();
    Visit("map");
    QueueUnlock("Meditation");
    Visit("oracle");
    Logger::EndModule();  // the map record, as the Oracle icon leaves the map
    QueueUnlock("Journal");
    Frames(2);
    EXPECT_TRUE(transport.sent().empty());

    Kill();
    const auto queued = QueueFile();
    ASSERT_EQ(Endpoints(queued), (Strings{"login", kLog, kUnlock, kLog, kLog, kUnlock}));
    for (std::size_t i = 0; i < queued.size(); ++i) EXPECT_EQ(queued[i].id, static_cast<int>(i) + 1);
    {
        std::ifstream in(dir / "game" / "MissedAPI.dat", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().find(kPassword), std::string::npos);
    }
    // Meanwhile the stored token has stopped working: only a fresh sign-in gets anything in.
    UserData::User().token = "expired-token";
    ASSERT_TRUE(UserData::SaveUser());

    Replay();  // back online: the map's "Connected" report opens the loader
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_TRUE(QueueFile().empty());

    const std::string token = UserData::User().token;
    EXPECT_NE(token, "expired-token");
    EXPECT_NE(token, firstToken);
    const auto& sent = transport.sent();
    ASSERT_EQ(transport.paths(), (Strings{"login", kLog, kUnlock, kLog, kLog, kUnlock}));
    EXPECT_EQ(sent[0].response.status, 200);  // the password came from the credential store
    EXPECT_EQ(sent[0].header("Idempotency-Key"), "<none>");
    for (std::size_t i = 1; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].header("Authorization"), "Bearer " + token) << i;
        EXPECT_EQ(sent[i].header("Idempotency-Key"), queued[i].idempotencyKey) << i;
        EXPECT_EQ(sent[i].response.status, 200) << i;
    }
    EXPECT_EQ(StoredCodes(), (Strings{"1:map", "1:oracle", "0:map"}));
    const auto modules = ModuleStates(token);
    EXPECT_EQ(modules.at("Meditation"), "Unlocked");
    EXPECT_EQ(modules.at("Journal"), "Unlocked");
}

// A sign-in refused with 401 is dropped and the rest go out with the token the app had; each
// request refused with 401 is never retried but kept aside on the device, and the replay goes
// on to the next.
struct RefusedSignIn {
    const char* name;
    bool oldTokenWorks;
    Strings stored;
    Strings parked;
    const char* meditation;
};

class RefusedSignInTest : public QueueAgainstService,
                          public ::testing::WithParamInterface<RefusedSignIn> {};

TEST_P(RefusedSignInTest, TheSignInIsDroppedAndEveryRequestAnswered401IsParkedAndTheReplayGoesOn) {
    const auto& c = GetParam();
    SignUpAndSignIn("sky@example.org");
    QueueFourOffline();
    UserData::User().password = "not-the-password";  // changed on another device
    if (!c.oldTokenWorks) UserData::User().token = "revoked-token";
    ASSERT_TRUE(UserData::SaveUser());

    Replay();
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_EQ(transport.paths(), (Strings{"login", kLog, kUnlock, kLog}));
    EXPECT_EQ(transport.sent()[0].response.status, 401);
    EXPECT_TRUE(QueueFile().empty());
    EXPECT_EQ(Endpoints(ParkedInFile()), c.parked);
    EXPECT_EQ(notes.size(), c.parked.empty() ? 0u : 1u);  // told once a replay
    EXPECT_EQ(StoredCodes(), c.stored);
    EXPECT_EQ(ModuleStates(firstToken).at("Meditation"), c.meditation);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSignInTest,
    ::testing::Values(RefusedSignIn{"OldTokenStillWorks", true, {"1:map", "1:oracle"}, {}, "Unlocked"},
                      RefusedSignIn{"OldTokenRevoked", false, {}, {kLog, kUnlock, kLog}, "Locked"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueAgainstService, ARequestTheServiceRefusesIsRetriedTwiceThenParkedWithANote) {
    SignUpAndSignIn("fern@example.org");
    connectivity.set_connected(false);
    Frame();
    QueueUnlock("Atlantis");  // no such module: 422 at every replay
    Visit("map");
    const std::string refusedKey = QueueFile()[1].idempotencyKey;

    for (int replay = 1; replay <= 2; ++replay) {
        Replay();
        SCOPED_TRACE(replay);
        EXPECT_EQ(engine->active_scene_name(), "MapScene");
        const auto left = QueueFile();
        ASSERT_EQ(Endpoints(left), (Strings{"login", kUnlock, kLog}));
        EXPECT_EQ(left[1].refusals, replay);
        EXPECT_TRUE(StoredCodes().empty());  // everything behind it waits
        EXPECT_TRUE(notes.empty());
    }
    EXPECT_EQ(transport.sent()[1].response.status, 422);

    Replay();
    EXPECT_EQ(notes, (Strings{"Information|Some of your progress could not be sent. It is kept "
                              "safe on this device."}));
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_EQ(StoredCodes(), (Strings{"1:map"}));
    EXPECT_TRUE(QueueFile().empty());

    Kill();  // kept on the device, as it was queued
    const auto& parked = UserData::MissedAPIs().m_Parked_List;
    ASSERT_EQ(parked.size(), 1u);
    EXPECT_EQ(parked[0].endpoint, kUnlock);
    EXPECT_EQ(parked[0].fields, (FieldMap{{"key", "Atlantis"}}));
    EXPECT_EQ(parked[0].idempotencyKey, refusedKey);
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit());
}

TEST_F(QueueAgainstService, ANetworkFailureMidReplayStopsItAndKeepsEverythingForTheNextReplay) {
    SignUpAndSignIn("reed@example.org");
    QueueFourOffline();
    const auto queued = QueueFile();
    // The connection goes just as the unlock is sent: the service is not there any more.
    transport.beforeSend = [this](std::size_t index) {
        if (index == 2) StopService();
    };
    Replay();
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    ASSERT_EQ(transport.paths(), (Strings{"login", kLog, kUnlock}));
    EXPECT_EQ(transport.sent()[2].response.status, 0);
    auto left = QueueFile();
    ASSERT_EQ(Endpoints(left), (Strings{"login", kUnlock, kLog}));
    EXPECT_EQ(left[1].idempotencyKey, queued[2].idempotencyKey);
    EXPECT_EQ(left[2].idempotencyKey, queued[3].idempotencyKey);

    transport.beforeSend = nullptr;
    StartService();
    EXPECT_EQ(StoredCodes(), (Strings{"1:map"}));
    Replay();
    EXPECT_TRUE(QueueFile().empty());
    EXPECT_EQ(StoredCodes(), (Strings{"1:map", "1:oracle"}));
    EXPECT_EQ(ModuleStates(UserData::User().token).at("Meditation"), "Unlocked");
}

TEST_F(QueueAgainstService, AnAcceptedRequestWhoseAnswerIsLostIsSentAgainAndStoredOnce) {
    SignUpAndSignIn("wren@example.org");
    QueueFourOffline();
    transport.decide = [](std::size_t index) {
        return index == 1 ? Fate::LoseAnswer : Fate::Deliver;
    };
    Replay();
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_EQ(StoredCodes(), (Strings{"1:map"}));  // the service has it; the app does not know
    EXPECT_EQ(Endpoints(QueueFile()), (Strings{"login", kLog, kUnlock, kLog}));

    Replay();
    const auto& sent = transport.sent();
    ASSERT_EQ(transport.paths(), (Strings{"login", kLog, "login", kLog, kUnlock, kLog}));
    EXPECT_EQ(sent[3].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
    EXPECT_NE(sent[3].header("Authorization"), sent[1].header("Authorization"));  // fresh token
    EXPECT_EQ(sent[3].response.status, 200);
    EXPECT_EQ(StoredCodes(), (Strings{"1:map", "1:oracle"}));
    EXPECT_TRUE(QueueFile().empty());
}

// A journal save that the service applied but whose answer was lost stays queued; the user
// then edits the entry, which rewrites the queued save. The next replay must bring the edit,
// not the service's remembered answer to the first version.
TEST_F(QueueAgainstService, AnEntryEditedAfterItsSaveWasAppliedButUnansweredReachesTheService) {
    SignUpAndSignIn("moss@example.org");
    connectivity.set_connected(false);
    Frame();
    Entry entry;
    entry.created = engine::data::DateTime(2026, 12, 1, 9, 30, 0);
    entry.status = "published";
    entry.message = "first words";
    RequestData save;
    save.endpoint = MissedAPIs::kJournalSaveEndpoint;
    save.json = engine::json::to_text(entry);
    UserData::MissedAPIs().AddRequest(save);
    ASSERT_TRUE(UserData::SaveMissedAPIs());

    transport.decide = [](std::size_t index) { return index == 1 ? Fate::LoseAnswer : Fate::Deliver; };
    Replay();
    ASSERT_EQ(transport.sent().size(), 2u);
    ASSERT_EQ(transport.sent()[1].response.status, 200);  // applied; the app does not know
    transport.decide = nullptr;

    connectivity.set_connected(false);
    Frame();
    entry.message = "better words";
    ASSERT_TRUE(UserData::MissedAPIs().UpdateJournalEntry(entry, false));
    Replay();
    EXPECT_TRUE(QueueFile().empty());

    httplib::Client c("127.0.0.1", service->port());
    auto r = c.Get("/api/user/journals", {{"Authorization", "Bearer " + UserData::User().token}});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    const auto journals = nlohmann::json::parse(r->body)["data"]["journals"];
    ASSERT_EQ(journals.size(), 1u);
    EXPECT_EQ(journals[0].value("message", ""), "better words");
}

// The app is killed while the answer to the k-th request of [sign-in, visit, unlock, visit]
// is on its way: the service has handled it, the app never learns it. The next run replays
// from the file; nothing is lost and nothing is stored twice.
class KilledMidReplay : public QueueAgainstService, public ::testing::WithParamInterface<int> {};

TEST_P(KilledMidReplay, TheNextRunFinishesTheReplayAndTheServiceStoresEachRequestOnce) {
    const std::size_t killed = static_cast<std::size_t>(GetParam());
    SignUpAndSignIn("ash@example.org");
    QueueFourOffline();
    const auto queued = QueueFile();
    transport.decide = [killed](std::size_t index) {
        return index == killed ? Fate::Hold : Fate::Deliver;
    };
    engine->load_scene("MeditationModule");
    Frame();
    connectivity.set_connected(true);  // online inside the module: the loader opens from it
    for (int i = 0; i < 40 && transport.sent().size() <= killed; ++i) Frame();
    Frames(3);
    ASSERT_EQ(transport.sent().size(), killed + 1);
    ASSERT_EQ(transport.sent()[killed].response.status, 200);  // the service did it
    EXPECT_EQ(engine->active_scene_name(), "Loader");

    Kill();
    transport.decide = nullptr;
    const auto left = QueueFile();
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front().endpoint, queued[killed].endpoint);
    EXPECT_EQ(left.back().idempotencyKey, queued.back().idempotencyKey);

    Replay("MeditationModule");
    EXPECT_EQ(engine->active_scene_name(), "MeditationModule");
    EXPECT_TRUE(QueueFile().empty());
    const auto& resent = transport.sent()[killed + 1];
    EXPECT_EQ(resent.path(), transport.sent()[killed].path());
    EXPECT_EQ(resent.header("Idempotency-Key"), queued[killed].idempotencyKey == ""
                                                    ? "<none>"
                                                    : queued[killed].idempotencyKey);
    EXPECT_EQ(StoredCodes(), (Strings{"1:map", "1:oracle"}));
    EXPECT_EQ(ModuleStates(UserData::User().token).at("Meditation"), "Unlocked");
}

INSTANTIATE_TEST_SUITE_P(EachRequest, KilledMidReplay, ::testing::Values(0, 1, 2, 3));

}  // namespace
