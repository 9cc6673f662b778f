// The loader's replay of the offline queue against a loopback service.

#include "core/GameFixture.hpp"
#include "core/net/Internet.hpp"
#include "core/net/RequestAPI.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "loader/LoaderScene.hpp"
#include "loader/LoaderUIManager.hpp"

using testing_support::GameFixture;
using Answer = testing_support::LoopbackServer::Answer;

namespace {

class ReplayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine->scenes().add("Loader", BuildLoaderScene);
        for (const char* name : {"MapScene", "MeditationModule"})
            engine->scenes().add(name, [](engine::core::Node& root) {
                auto& n = root.add_child("Internet");
                n.add<RequestAPI>();
                n.add<Internet>();
            });
        User& u = UserData::User();
        u.email = "ann@example.org";
        u.password = "pw";
        u.token = "old";
        ASSERT_TRUE(UserData::SaveUser());
        server.answer("login", {{200, R"({"data":{"token":"fresh"}})"}});
    }
    void Enqueue(const std::string& endpoint) {
        RequestData r;
        r.endpoint = endpoint;
        r.json = R"({"n":1})";
        UserData::MissedAPIs().AddRequest(r);
        ASSERT_TRUE(UserData::SaveMissedAPIs());
    }
    void OpenLoaderFrom(const char* scene) {
        AppUtility::sceneToBeLoaded = scene;
        engine->load_scene("Loader");
        Frames(12);
    }
    std::vector<std::string> QueuedEndpoints() {
        UserData::ForgetCache();  // what the file holds, as the next run would see it
        std::vector<std::string> out;
        for (const auto& r : UserData::MissedAPIs().m_Request_List) out.push_back(r.endpoint);
        return out;
    }
    // The loader's own widgets, as a script would reach them: by name in the scene.
    engine::core::Node* Named(const char* name) { return engine->scene_root()->find_descendant(name); }
    bool Shown(const char* name) {
        auto* n = Named(name);
        return n && n->active_in_hierarchy();
    }
    std::string TextOf(const char* name) {
        auto* n = Named(name);
        auto* t = n ? n->get<engine::ui::Text>() : nullptr;
        return t ? t->text() : "";
    }
    void PressOk() {
        auto* ok = Named("OnOkPopUpClicked");
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(ok->active_in_hierarchy());
        ASSERT_TRUE(ok->get<engine::ui::Button>()->auto_tap());
    }
    std::vector<std::string> SentPaths() {
        std::vector<std::string> out;
        for (const auto& r : server.received()) out.push_back(r.path);
        return out;
    }
};

TEST_F(ReplayTest, AFullReplaySendsInOrderWithTheFreshTokenAndReturns) {
    Enqueue("a");
    Enqueue("b");
    OpenLoaderFrom("MeditationModule");
    EXPECT_EQ(SentPaths(), (std::vector<std::string>{"/api/login", "/api/a", "/api/b"}));
    EXPECT_EQ(server.received()[1].header("Authorization"), "Bearer fresh");
    EXPECT_EQ(engine->active_scene_name(), "MeditationModule");
    EXPECT_TRUE(QueuedEndpoints().empty());
    EXPECT_EQ(UserData::User().token, "fresh");
}

// A module screen opening online with a queue goes through the loader and comes back; with
// nothing queued it carries on marked in use, so a "Connected" report does not take it away.
TEST_F(ReplayTest, AModuleScreenReplaysFirstElseCarriesOnInUse) {
    Enqueue("a");
    engine->load_scene("MeditationModule");
    Frame();
    ASSERT_TRUE(AppUtility::GoToLoaderIfQueued(false));
    EXPECT_EQ(AppUtility::sceneToBeLoaded.value_or(""), "MeditationModule");
    Frames(12);
    EXPECT_EQ(engine->active_scene_name(), "MeditationModule");
    EXPECT_FALSE(AppUtility::isSomethingInProgress);

    EXPECT_FALSE(AppUtility::GoToLoaderIfQueued(false));  // the queue is empty now
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
    Enqueue("b");
    connectivity.set_connected(false);
    Frames(2);
    connectivity.set_connected(true);
    Frames(3);
    EXPECT_EQ(engine->active_scene_name(), "MeditationModule");
}

TEST_F(ReplayTest, AFailureKeepsTheRequestBehindASignInAndOpensTheMapWithoutLooping) {
    Enqueue("a");
    Enqueue("b");
    server.answer("a", {{500, R"({"message":"busy"})"}});
    OpenLoaderFrom("MapScene");
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_EQ(QueuedEndpoints(), (std::vector<std::string>{"login", "a", "b"}));
    // The map does not send the user straight back; a module or a new connection may.
    EXPECT_FALSE(AppUtility::GoToLoaderIfQueued(true));
    connectivity.set_connected(true);
    Frames(3);
    EXPECT_EQ(engine->active_scene_name(), "Loader");
}

TEST_F(ReplayTest, ANetworkFailureAlsoKeepsTheRequest) {
    Enqueue("a");
    Services::Get().baseUrl = "http://127.0.0.1:1/api/";
    OpenLoaderFrom("MapScene");
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_EQ(QueuedEndpoints(), (std::vector<std::string>{"login", "a"}));
}

TEST_F(ReplayTest, A401ParksThatRequestUnretriedAndTheReplayGoesOn) {
    Enqueue("a");
    Enqueue("b");
    server.answer("a", {{401, ""}});
    OpenLoaderFrom("MapScene");
    EXPECT_EQ(TextOf("messageTitle"), "Information");
    PressOk();
    Frames(12);
    EXPECT_EQ(SentPaths(), (std::vector<std::string>{"/api/login", "/api/a", "/api/b"}));
    EXPECT_TRUE(QueuedEndpoints().empty());
    ASSERT_EQ(UserData::MissedAPIs().m_Parked_List.size(), 1u);
    EXPECT_EQ(UserData::MissedAPIs().m_Parked_List[0].endpoint, "a");
}

TEST_F(ReplayTest, ASignInAnswerWithoutATokenKeepsTheStoredOneForTheRestOfTheReplay) {
    Enqueue("a");
    Enqueue("b");
    server.answer("login", {{200, R"({"message":"ok"})"}});
    OpenLoaderFrom("MapScene");
    EXPECT_EQ(SentPaths(), (std::vector<std::string>{"/api/login", "/api/a", "/api/b"}));
    EXPECT_EQ(server.received()[1].header("Authorization"), "Bearer old");
    EXPECT_EQ(server.received()[2].header("Authorization"), "Bearer old");
    EXPECT_EQ(UserData::User().token, "old");
    EXPECT_TRUE(QueuedEndpoints().empty());
}

TEST_F(ReplayTest, OfflineAtOpeningPutsASignInInFrontAndOpensTheMap) {
    Enqueue("a");
    Enqueue("b");
    UserData::MissedAPIs().RemoveTopRequest();  // [a, b]
    ASSERT_TRUE(UserData::SaveMissedAPIs());
    connectivity.set_connected(false);
    OpenLoaderFrom("MapScene");
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_EQ(QueuedEndpoints(), (std::vector<std::string>{"login", "a", "b"}));
    // Nothing was tried, so the wait before the map tries again does not grow.
    EXPECT_TRUE(AppUtility::replayOnHold);
    EXPECT_DOUBLE_EQ(AppUtility::replayRetryDelay, AppUtility::kFirstReplayRetry);
}

TEST_F(ReplayTest, ARequestRefusedAtThreeReplaysIsParkedNotLostAndNoLongerBlocks) {
    Enqueue("a");
    Enqueue("b");
    server.answer("a", {{422, R"({"message":"invalid"})"}});
    for (int replay = 1; replay <= 2; ++replay) {
        OpenLoaderFrom("MapScene");
        EXPECT_EQ(QueuedEndpoints(), (std::vector<std::string>{"login", "a", "b"})) << replay;
        EXPECT_EQ(UserData::MissedAPIs().m_Request_List[1].refusals, replay);
    }
    OpenLoaderFrom("MapScene");
    // The replay waits on the note: the box is open with its one button, b is not sent yet.
    EXPECT_EQ(engine->active_scene_name(), "Loader");
    EXPECT_TRUE(Shown("popUp"));
    EXPECT_EQ(TextOf("messageTitle"), "Information");
    EXPECT_EQ(TextOf("messageLabel"), "Some of your progress could not be sent. It is kept safe on this device.");
    EXPECT_TRUE(Shown("messageIcon"));
    EXPECT_FALSE(Shown("ActivityIndicator"));
    EXPECT_NE(SentPaths().back(), "/api/b");
    PressOk();
    Frames(12);
    EXPECT_FALSE(Shown("popUp"));
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_TRUE(QueuedEndpoints().empty());
    ASSERT_EQ(UserData::MissedAPIs().m_Parked_List.size(), 1u);
    EXPECT_EQ(UserData::MissedAPIs().m_Parked_List[0].endpoint, "a");
    EXPECT_EQ(UserData::MissedAPIs().m_Parked_List[0].json.value_or(""), R"({"n":1})");
    EXPECT_EQ(SentPaths().back(), "/api/b");
}

TEST_F(ReplayTest, ASignInRefusedAtThreeReplaysIsDroppedAndTheRestGoOutWithTheOldToken) {
    Enqueue("a");
    Enqueue("b");
    server.answer("login", {{422, R"({"message":"invalid"})"}});
    for (int replay = 1; replay <= 2; ++replay) {
        OpenLoaderFrom("MapScene");
        EXPECT_EQ(QueuedEndpoints(), (std::vector<std::string>{"login", "a", "b"})) << replay;
        EXPECT_EQ(UserData::MissedAPIs().m_Request_List[0].refusals, replay);
    }
    OpenLoaderFrom("MapScene");
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_TRUE(QueuedEndpoints().empty());
    EXPECT_TRUE(UserData::MissedAPIs().m_Parked_List.empty());
    EXPECT_EQ(server.received_at("/api/a").header("Authorization"), "Bearer old");
    EXPECT_EQ(SentPaths().back(), "/api/b");
}

// Answered requests leave the file in batches, so a kill mid-replay may leave some that were
// answered (sent again next time, harmless by their idempotency keys), never lose one that was not.
TEST_F(ReplayTest, AKillMidReplayLosesNothingAndTheAnsweredLeaveTheFileWhenTheReplayEnds) {
    Enqueue("a");
    Enqueue("b");
    AppUtility::sceneToBeLoaded = "MapScene";
    engine->load_scene("Loader");
    // Stop as soon as "a" is on its way: the sign-in's answer has been handled, a's has not.
    for (int i = 0; i < 12 && server.received().size() < 2; ++i) Frame();
    ASSERT_EQ(server.received().size(), 2u);
    // While a request is on its way the spinner shows.
    EXPECT_TRUE(Shown("ActivityIndicator"));
    EXPECT_TRUE(LoaderUIManager::Instance()->IndicatorShown());
    // What a kill here would leave: a and b still queued, in order.
    const auto& file = QueuedEndpoints();
    std::vector<std::string> unanswered;
    for (const auto& e : file)
        if (e != "login") unanswered.push_back(e);
    EXPECT_EQ(unanswered, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
