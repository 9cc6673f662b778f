// The offline queue's order rules, its file, and how a queued request is sent again.

#include <fstream>
#include <sstream>

#include "core/GameFixture.hpp"
#include "core/net/MissedAPIs.hpp"
#include "core/net/RequestAPI.hpp"

using testing_support::GameFixture;

namespace {

// Drives the offline queue through UserData's cached instance, reading its list, counter and saved
// file directly. Post fills in only an endpoint and a JSON body, so ids, keys and the leading
// sign-in come from the queue itself. Tests that need the next run's view save, call
// UserData::ForgetCache and fetch the queue anew, which makes it come from MissedAPI.dat. The last
// test hands queued requests to PostMissedUpdatesRequestAPI and looks at what reached the
// fixture's server.
RequestData Post(const std::string& endpoint, const std::string& json) {
    RequestData r;
    r.endpoint = endpoint;
    r.json = json;
    return r;
}

// Binary mode keeps the bytes exactly as stored, so a search sees what is really on disk. A file
// that can't be opened gives an empty string, not an error.
std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class QueueTest : public GameFixture {};

TEST_F(QueueTest, AnEmptyQueueOpensWithASignInAndIdsGrowInEnqueuingOrder) {
    MissedAPIs& q = UserData::MissedAPIs();
    q.AddRequest(Post("user/module/unlock", ""));
    ASSERT_EQ(q.Count(), 2);
    EXPECT_EQ(q.m_Request_List[0].endpoint, "login");
    EXPECT_EQ(q.m_Request_List[0].id, 1);
    EXPECT_EQ(q.m_Request_List[1].id, 2);
    EXPECT_EQ(q._mCounter, 2);
    q.AddRequest(Post("user/tracking/log/save", "{}"));
    EXPECT_EQ(q.m_Request_List.back().id, 3);

    // The two removals take the sign-in (id 1) and the unlock (id 2), so the log save with id 3
    // moves to the front and no sign-in is left.
    q.RemoveTopRequest();
    q.RemoveTopRequest();
    EXPECT_EQ(q.m_Request_List[0].endpoint, "user/tracking/log/save");
    EXPECT_FALSE(q.IsLoginAPIPresent());
    q.InsertLoginAPI();  // id 1 stays in front through later sorts
    q.AddRequest(Post("survey/save", "{}"));
    EXPECT_TRUE(q.IsLoginAPIPresent());
    EXPECT_EQ(q.m_Request_List.back().endpoint, "survey/save");

    while (q.Count()) q.RemoveTopRequest();
    // Removing the last request also puts the counter back to 0, so the next fill opens with id 1
    // again instead of carrying on from the old numbers.
    EXPECT_FALSE(q.HasRequestsToSubmit());
    EXPECT_EQ(q._mCounter, 0);
    q.AddRequest(Post("survey/save", "{}"));
    EXPECT_EQ(q.m_Request_List[0].id, 1);
}

TEST_F(QueueTest, TheFileKeepsTheQueueButNeverThePassword) {
    User& u = UserData::User();
    u.email = "ann@example.org";
    u.password = "Pa55-word!";
    ASSERT_TRUE(UserData::SaveUser());
    prefs->set_string("devicetoken", "dev-42");
    MissedAPIs& q = UserData::MissedAPIs();
    q.AddRequest(Post("user/saveMeditation", R"({"time":60})"));
    ASSERT_TRUE(UserData::SaveMissedAPIs());
    // The whole file is searched as raw bytes, so the password would be found under whatever
    // member it had been written.
    const std::string bytes = FileText(dir / "MissedAPI.dat");
    EXPECT_EQ(bytes.find("Pa55-word!"), std::string::npos);

    UserData::ForgetCache();
    MissedAPIs& again = UserData::MissedAPIs();
    ASSERT_EQ(again.Count(), 2);
    const RequestData& login = again.m_Request_List[0];
    ASSERT_TRUE(login.fields);
    // The sign-in's fields are checked by position: login, password, device_token. The device
    // token is the one set in prefs above. For the password only the field's name is checked here.
    EXPECT_EQ((*login.fields)[0], (std::pair<std::string, std::string>{"login", "ann@example.org"}));
    EXPECT_EQ((*login.fields)[1].first, "password");
    EXPECT_EQ((*login.fields)[2], (std::pair<std::string, std::string>{"device_token", "dev-42"}));
    EXPECT_EQ(again.m_Request_List[1].json.value_or(""), R"({"time":60})");
    EXPECT_FALSE(again.m_Request_List[1].idempotencyKey.empty());
    EXPECT_EQ(again._mCounter, 2);
}

// Edits and deletions of an entry whose save still waits rewrite every queued save of that
// entry (matched by creation time to the tick) and save the file; other saves stay as they are.
TEST_F(QueueTest, AnEditedOrDeletedEntryRewritesItsQueuedSavesAndTheFile) {
    using engine::data::DateTime;
    auto entryAt = [](std::int64_t ticks, const std::string& message) {
        Entry e;
        e.created = DateTime(ticks, engine::data::DateTimeKind::Local);
        e.message = message;
        e.status = "published";
        return e;
    };
    // Entries are told apart by tick count alone: t and t + 1 are two different entries, although
    // they show the same second.
    const std::int64_t t = DateTime(2026, 12, 1, 9, 30, 0).Ticks();
    MissedAPIs& q = UserData::MissedAPIs();
    EXPECT_FALSE(q.UpdateJournalEntry(entryAt(t, "x"), false));  // nothing queued
    EXPECT_FALSE(std::filesystem::exists(dir / "MissedAPI.dat"));

    // With the sign-in put in front, the list becomes: 0 sign-in, 1 entry t, 2 entry t + 1, 3
    // activity log, 4 entry t again. The indices below rely on this.
    q.AddRequest(Post("user/journal/save", engine::json::to_text(entryAt(t, "first words"))));
    q.AddRequest(Post("user/journal/save", engine::json::to_text(entryAt(t + 1, "another day"))));
    q.AddRequest(Post("user/tracking/log/save", "{}"));
    q.AddRequest(Post("user/journal/save", engine::json::to_text(entryAt(t, "first words, again"))));
    EXPECT_FALSE(q.UpdateJournalEntry(entryAt(t + 2, "no such entry"), false));
    // Neither AddRequest nor an update without a match writes the file; up to here the queue lives
    // in memory only.
    EXPECT_FALSE(std::filesystem::exists(dir / "MissedAPI.dat"));

    ASSERT_TRUE(q.UpdateJournalEntry(entryAt(t, "better words"), false));
    UserData::ForgetCache();  // as the next run reads the file
    auto messageAt = [](std::size_t i) {
        return engine::json::from_text<Entry>(UserData::MissedAPIs().m_Request_List[i].json.value_or(""));
    };
    EXPECT_EQ(messageAt(1).message, "better words");
    EXPECT_EQ(messageAt(2).message, "another day");
    EXPECT_EQ(UserData::MissedAPIs().m_Request_List[3].json.value_or(""), "{}");
    EXPECT_EQ(messageAt(4).message, "better words");

    // Passing true marks the entry as deleted: both queued saves of t stay in the list, but now
    // carry the status "deleted" and a deletion time.
    ASSERT_TRUE(UserData::MissedAPIs().UpdateJournalEntry(entryAt(t, "better words"), true));
    UserData::ForgetCache();
    for (std::size_t i : {1u, 4u}) {
        EXPECT_EQ(messageAt(i).status, "deleted") << i;
        EXPECT_TRUE(messageAt(i).deletedOnTime.has_value()) << i;
    }
    EXPECT_EQ(messageAt(2).status, "published");
}

TEST_F(QueueTest, AReplayedSignInGetsThePasswordAtSendingAndRequestsCarryTheirKey) {
    User& u = UserData::User();
    u.email = "ann@example.org";
    u.password = "Pa55-word!";
    u.token = "old-token";
    ASSERT_TRUE(UserData::SaveUser());
    engine->scenes().add("Loader", [](engine::core::Node& root) {
        root.add_child("api").add<PostMissedUpdatesRequestAPI>();
    });
    engine->load_scene("Loader");
    Frame();
    auto* api = engine->find_object<PostMissedUpdatesRequestAPI>();
    MissedAPIs& q = UserData::MissedAPIs();
    q.AddRequest(Post("user/tracking/log/save", "{}"));
    api->SubmitMissedRequest(q.m_Request_List[0]);
    api->SubmitMissedRequest(q.m_Request_List[1]);
    Frames(3);
    ASSERT_EQ(server.received().size(), 2u);
    const auto login = server.received_at("/api/login");
    // The password is filled in when the request is sent, and form encoding turns its "!" into
    // %21.
    EXPECT_NE(login.body.find("password=Pa55-word%21"), std::string::npos);
    EXPECT_EQ(login.body.find("type="), std::string::npos);
    EXPECT_EQ(login.header("Authorization"), "Bearer old-token");
    EXPECT_FALSE(login.has_header("Idempotency-Key"));  // every sign-in must give a fresh token
    EXPECT_EQ(server.received_at("/api/user/tracking/log/save").header("Idempotency-Key"),
              q.m_Request_List[1].idempotencyKey);
}

}  // namespace
