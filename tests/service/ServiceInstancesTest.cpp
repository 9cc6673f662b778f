// Two instances on one database serve the same users: what one stores, keys and counts, the
// other reads and honours. Only PostgreSQL is shared by several instances.
#include <thread>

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

WISP_ON_POSTGRESQL(TwoInstances);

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

WISP_ON_BOTH_STORES(ShortTokens);
