// Two instances on one database serve the same users: what one stores, keys and counts, the
// other reads and honours, and one user's saves take turns across them. Only PostgreSQL is
// shared by several instances. Also: what a journal save, which travels in one round trip on
// PostgreSQL, does with a token that is not valid and when its statements fail.
#include <atomic>
#include <thread>
#include <vector>

#include "ServiceFixture.hpp"

namespace {

Json entry(const std::string& created) {
    return Json{{"day_scale", 3},        {"category", "Home"},     {"status", "published"},
                {"category_index", 1},   {"message", "Shared."},   {"feelingsScale", 2},
                {"control", 1},          {"hasControlMessage", nullptr},
                {"created", created},    {"createdLocal", nullptr}, {"updatedOnTime", nullptr},
                {"deletedOnTime", nullptr}, {"hasControl", true}};
}

}  // namespace

class TwoInstances : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string error;
        if (auto started = wisp::service::EmbeddedService::start(settings_)) other_ = std::move(*started);
        else error = started.error();
        ASSERT_TRUE(other_) << error;
        otherClient_ = std::make_unique<httplib::Client>("127.0.0.1", other_->port());
    }
    void TearDown() override {
        otherClient_.reset();
        other_.reset();
        ServiceFixture::TearDown();
    }
    httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

    std::unique_ptr<wisp::service::EmbeddedService> other_;
    std::unique_ptr<httplib::Client> otherClient_;
};

TEST_P(TwoInstances, ShareWritesKeysThrottleAndPaintings) {
    const std::string token = signUp("both@example.com", "right-pass");
    // A write on one is read on the other.
    ASSERT_EQ(postJson("user/journal/save", entry("2026-05-01T08:00:00+02:00"), token).status, 200);
    auto listed = otherClient_->Get("/api/user/journals", bearer(token));
    ASSERT_TRUE(listed);
    EXPECT_EQ(Json::parse(listed->body)["data"]["journals"].size(), 1u);

    // A key stored by one is honoured by the other.
    httplib::Headers keyed = bearer(token);
    keyed.emplace("Idempotency-Key", "shared-key-1");
    auto first = otherClient_->Post("/api/user/journal/save", keyed,
                                    entry("2026-05-02T08:00:00+02:00").dump(), "application/json");
    ASSERT_EQ(first->status, 200);
    Answer again = postJson("user/journal/save", entry("2026-05-03T08:00:00+02:00"), token,
                            {{"Idempotency-Key", "shared-key-1"}});
    EXPECT_EQ(again.headers.count("Idempotent-Replayed"), 1u);
    EXPECT_EQ(get("user/journals", token).json["data"]["journals"].size(), 2u);

    // Failures on both add up to one throttle.
    httplib::Params wrong{{"login", "both@example.com"}, {"password", "wrong"}};
    for (int i = 0; i < 5; ++i) {
        auto r = i % 2 ? otherClient_->Post("/api/login", wrong)
                       : client_->Post("/api/login", wrong);
        EXPECT_EQ(r->status, 401);
    }
    httplib::Params right{{"login", "both@example.com"}, {"password", "right-pass"}};
    EXPECT_EQ(client_->Post("/api/login", right)->status, 429);
    EXPECT_EQ(otherClient_->Post("/api/login", right)->status, 429);

    // A painting saved through one is served by the other.
    Json painting{{"created_at", "2026-05-04T10:00:00+02:00"}, {"words", {"Calm"}},
                  {"module", "painting"},  {"module_stage", "before_painting"},
                  {"painting_name", "_04_05_2026_10_00_00.png"},
                  {"painting", base64(tinyPng())}, {"brush", nullptr},
                  {"meditation_time", 0}};
    Answer saved = postJson("user/save/painting", painting, token);
    ASSERT_EQ(saved.status, 200) << saved.body;
    const std::string url = saved.json["data"]["painting_url"];
    const std::string path = url.substr(url.find("/api/")) + "/_04_05_2026_10_00_00.png";
    auto image = otherClient_->Get(path.c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->body, tinyPng());
}

TEST_P(TwoInstances, OneUsersRacingSavesTakeTurns) {
    const std::string token = signUp("racing@example.com");
    // Every thread saves the same entries in the same order, so that new entries are raced
    // for: a save that read before the previous holder of the user's lock committed would
    // add a second row for the same time, which the table refuses (500).
    constexpr int kEntries = 12;
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", t % 2 ? other_->port() : service_->port());
            for (int i = 0; i < kEntries; ++i) {
                const std::string created =
                    "2026-06-01T08:" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                    ":00+02:00";
                auto r = c.Post("/api/user/journal/save", bearer(token), entry(created).dump(),
                                "application/json");
                if (!r || r->status != 200) ++refused;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(get("user/journals", token).json["data"]["journals"].size(), size_t{kEntries});
}

WISP_ON_POSTGRESQL(TwoInstances);

// A save that fails, at once or when it commits, answers 500 and keeps nothing, not even the
// token's last use; the one connection it ran on serves the next request.
class FailingSaves : public ServiceFixture {
  protected:
    void configure(wisp::service::ServiceSettings& s) override { s.databaseConnections = 1; }
};

TEST_P(FailingSaves, KeepNothing) {
    const std::string token = signUp("failing@example.com");
    postgres_->value(
        "ALTER TABLE journals ADD CONSTRAINT refused_at_once "
        "CHECK (entry NOT LIKE '%refused at once%')");
    postgres_->value(
        "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.entry LIKE '%refused at commit%' THEN RAISE EXCEPTION 'refused'; END IF; "
        "RETURN NEW; END $$");
    postgres_->value(
        "CREATE CONSTRAINT TRIGGER refused_at_commit AFTER INSERT OR UPDATE ON journals "
        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse()");
    // Used long enough ago that a save writes its use again.
    const std::string stale = postgres_->value(
        "UPDATE sessions SET last_used_at = last_used_at - 600 RETURNING last_used_at");
    const auto lastUse = [&] { return postgres_->value("SELECT last_used_at FROM sessions"); };
    const auto stored = [&] { return postgres_->value("SELECT count(*) FROM journals"); };
    for (const char* message : {"refused at once", "refused at commit"}) {
        Json e = entry("2026-07-01T08:00:00+02:00");
        e["message"] = message;
        EXPECT_EQ(postJson("user/journal/save", e, token).status, 500) << message;
        EXPECT_EQ(stored(), "0") << message;
        EXPECT_EQ(lastUse(), stale) << message;
    }
    EXPECT_EQ(postJson("user/journal/save", entry("2026-07-01T08:00:00+02:00"), token).status, 200);
    EXPECT_EQ(stored(), "1");
    EXPECT_GT(std::stoll(lastUse()), std::stoll(stale));
}

WISP_ON_POSTGRESQL(FailingSaves);

class ShortTokens : public ServiceFixture {
  protected:
    void configure(wisp::service::ServiceSettings& s) override {
        s.tokenIdleTime = std::chrono::seconds(2);
    }
};

TEST_P(ShortTokens, ATokenUnusedForItsIdleTimeExpires) {
    const std::string token = signUp("idle@example.com");
    for (int i = 0; i < 3; ++i) {  // kept alive by use
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        ASSERT_EQ(get("user/modules", token).status, 200) << i;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    EXPECT_EQ(get("user/modules", token).status, 401);
    EXPECT_EQ(get("user/modules", signUp("idle2@example.com")).status, 200);
}

TEST_P(ShortTokens, ASaveWithATokenThatIsNotValidIsRefusedAndKeepsNothing) {
    const std::string token = signUp("saver@example.com");
    for (int i = 0; i < 3; ++i) {  // saves alone keep the token alive
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        ASSERT_EQ(postJson("user/journal/save", entry("2026-08-0" + std::to_string(i + 1) +
                                                      "T08:00:00+02:00"),
                           token)
                      .status,
                  200)
            << i;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    const Json late = entry("2026-08-09T08:00:00+02:00");
    EXPECT_EQ(postJson("user/journal/save", late, token).status, 401);  // expired
    EXPECT_EQ(postJson("user/journal/save", late, std::string(64, 'a')).status, 401);
    Answer login = postForm("login", {{"login", "saver@example.com"}, {"password", "secret-123"}},
                            "Bearer ");
    ASSERT_EQ(login.status, 200);
    const std::string fresh = login.json["data"]["token"];
    ASSERT_EQ(get("logout", fresh).status, 200);
    EXPECT_EQ(postJson("user/journal/save", late, fresh).status, 401);  // signed out
    login = postForm("login", {{"login", "saver@example.com"}, {"password", "secret-123"}},
                     "Bearer ");
    EXPECT_EQ(get("user/journals", login.json["data"]["token"]).json["data"]["journals"].size(),
              3u);
}

WISP_ON_BOTH_STORES(ShortTokens);
