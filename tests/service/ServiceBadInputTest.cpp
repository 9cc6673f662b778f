// Refused input: every refusal is a 4xx JSON envelope and stores nothing.
#include <algorithm>
#include <thread>
#include <vector>

#include "ServiceFixture.hpp"

namespace {

Json entry(const std::string& created, const std::string& message) {
    return Json{{"day_scale", 3},
                {"category", "Work"},
                {"status", "published"},
                {"category_index", 0},
                {"message", message},
                {"feelingsScale", 2},
                {"control", 0},
                {"hasControlMessage", "Watch it float away"},
                {"created", created},
                {"createdLocal", "0001-01-01T00:00:00"},
                {"updatedOnTime", nullptr},
                {"deletedOnTime", nullptr},
                {"hasControl", false}};
}

void expectEnvelope(const Answer& a, int status, const std::string& what) {
    EXPECT_EQ(a.status, status) << what << ": " << a.body;
    ASSERT_TRUE(a.json.is_object()) << what << ": " << a.body;
    EXPECT_TRUE(a.json["message"].is_string()) << what;
    EXPECT_TRUE(a.json["data"].contains("error")) << what;
    EXPECT_EQ(a.body.find("success"), std::string::npos) << what;
}

}  // namespace

class ServiceBadInput : public ServiceFixture {
  protected:
    void configure(wisp::service::ServiceSettings& s) override { s.maxBodyBytes = 1024 * 1024; }
    size_t journalCount(const std::string& token) {
        return get("user/journals", token).json["data"]["journals"].size();
    }
};

TEST_P(ServiceBadInput, ProtectedEndpointsWantAValidBearerToken) {
    const std::string token = signUp("guard@example.com");
    const std::string forged(64, 'a');
    for (const char* path : {"logout", "getavailability", "surveyquestions", "getweeklyquestion",
                             "user/modules", "user/paintings?words=true", "user/journals"}) {
        expectEnvelope(get(path), 401, path);
        expectEnvelope(get(path, forged), 401, path);
    }
    for (const char* path :
         {"survey/save", "saveAssessmentAnswers", "user/saveMeditation", "user/save/painting",
          "user/journal/save", "user/journal/delete", "user/tracking/log/save"})
        expectEnvelope(postJson(path, Json::object(), forged), 401, path);
    for (const char* path : {"profile/update", "user/module/unlock"})
        expectEnvelope(postForm(path, {{"key", "Journal"}}, "Bearer"), 401, path);
    EXPECT_EQ(get("user/modules", token).status, 200);
}

TEST_P(ServiceBadInput, MalformedAndWronglyTypedBodiesAreRefused) {
    const std::string token = signUp("types@example.com");
    expectEnvelope(postRaw("user/journal/save", "{\"created\": ", "application/json", token), 400,
                   "broken JSON");
    expectEnvelope(postRaw("user/journal/save", "[1,2]", "application/json", token), 422, "array");
    struct Case {
        const char* what;
        const char* path;
        Json body;
    };
    Json numberCreated = entry("x", "hi");
    numberCreated["created"] = 20260101;
    Json textScale = entry("2026-01-01T00:00:00Z", "hi");
    textScale["day_scale"] = "3";
    Json badStatus = entry("2026-01-01T00:00:00Z", "hi");
    badStatus["status"] = "archived";
    Json zeroTime = entry("0001-01-01T00:00:00", "hi");
    Json badDate = entry("2026-02-30T00:00:00Z", "hi");
    const Case cases[] = {
        {"created as a number", "user/journal/save", numberCreated},
        {"day_scale as text", "user/journal/save", textScale},
        {"unknown status", "user/journal/save", badStatus},
        {"zero created time", "user/journal/save", zeroTime},
        {"impossible date", "user/journal/save", badDate},
        {"missing created", "user/journal/delete", Json::object()},
        {"duration as text",
         "user/saveMeditation",
         {{"meditation_timestamp", "2026-01-01T00:00:00Z"},
          {"meditation_selected_duration", "300"},
          {"meditation_completed_duration", 10}}},
        {"survey answer to no question",
         "survey/save",
         {{"questionResults", {{{"key", "q9_none"}, {"value", "1"}}}}, {"module", ""}}},
        {"survey answer beyond the options",
         "survey/save",
         {{"questionResults", {{{"key", "q1_calm"}, {"value", "9"}}}}, {"module", ""}}},
        {"two weekly answers",
         "saveAssessmentAnswers",
         {{"questionResults", {{{"key", "1"}, {"value", "a"}}, {{"key", "2"}, {"value", "b"}}}}}},
        {"unknown stage",
         "user/save/painting",
         {{"module", "painting"}, {"module_stage", "later"}}},
        {"words not text",
         "user/save/painting",
         {{"module", "meditation"}, {"module_stage", "after_meditation"}, {"words", {1, 2, 3}}}},
        {"log without code", "user/tracking/log/save", {{"type", 0}}},
    };
    for (const auto& c : cases) expectEnvelope(postJson(c.path, c.body, token), 422, c.what);
    EXPECT_EQ(journalCount(token), 0u);
    const Answer modules = get("user/modules", token);
    const Json& mods = modules.json["data"]["modules"];
    EXPECT_EQ(mods[0]["total"], 0);
    EXPECT_EQ(mods[1]["total"], 0);

    // Form endpoints: a JSON body, a broken escape and bad values.
    Answer json = postRaw("login", "{\"login\":\"types@example.com\"}", "application/json");
    expectEnvelope(json, 415, "JSON to a form endpoint");
    expectEnvelope(postRaw("login", "login=%zz&password=x", "application/x-www-form-urlencoded"),
                   400, "broken escape");
    expectEnvelope(postForm("login", {{"password", "x"}}), 422, "no login");
    expectEnvelope(postForm("profile/update", {{"gender", "F"}, {"age", "1"}}, "Bearer " + token),
                   422, "age 1");
    expectEnvelope(postForm("profile/update", {{"gender", "X"}, {"age", "30"}}, "Bearer " + token),
                   422, "unknown gender");
    expectEnvelope(postForm("user/module/unlock", {{"key", "Nirvana"}}, "Bearer " + token), 422,
                   "unknown module");
    Answer reg = postForm("register", {{"name", "Pat"},
                                       {"email", "not-an-address"},
                                       {"password", "abcdef"},
                                       {"c_password", "abcdeg"}});
    expectEnvelope(reg, 422, "bad registration");
    EXPECT_TRUE(reg.json["data"]["error"]["email"].is_string());
    EXPECT_TRUE(reg.json["data"]["error"]["password"].is_string());
    expectEnvelope(get("no/such/endpoint"), 404, "unknown route");
}

TEST_P(ServiceBadInput, OversizedBodiesAreRefused) {
    const std::string token = signUp("big@example.com");
    Json big = entry("2026-01-01T00:00:00Z", std::string(1536 * 1024, 'x'));
    Answer a = postJson("user/journal/save", big, token);
    expectEnvelope(a, 413, "oversized journal");
    EXPECT_EQ(journalCount(token), 0u);
}

TEST_P(ServiceBadInput, PaintingsMustBePlainNamesAndRealPngs) {
    const std::string token = signUp("paint@example.com");
    const std::string png = base64(tinyPng());
    auto painting = [&](const std::string& name, const std::string& image) {
        return Json{{"created_at", "2026-03-05T18:10:00+05:30"},
                    {"words", {"Calm", "Safe", "Brave"}},
                    {"module", "painting"},
                    {"module_stage", "before_painting"},
                    {"painting_name", name},
                    {"painting", image},
                    {"painting_url", ""},
                    {"brush", "soft feather"},
                    {"meditation_time", 0},
                    {"saved", Json::array()}};
    };
    const std::vector<std::string> names{
        "../x.png", "/tmp/wisp-escape.png",         "a/b.png",  "..png", ".hidden.png",
        "x.txt",    std::string("x.png\0.txt", 10), "x\\y.png", ""};
    for (const std::string& name : names)
        expectEnvelope(postJson("user/save/painting", painting(name, png), token), 422,
                       "name " + name);
    std::string broken = tinyPng();
    broken[20] ^= 1;  // the header's CRC no longer fits
    const std::pair<const char*, std::string> images[] = {
        {"not Base64", "%%%not base64%%%"},
        {"not a PNG", base64("GIF89a this is not a png at all, not even close....")},
        {"damaged header", base64(broken)},
        {"cut short", base64(tinyPng().substr(0, 40))},
    };
    for (const auto& [what, image] : images)
        expectEnvelope(
            postJson("user/save/painting", painting("_01_01_2026_00_00_00.png", image), token), 422,
            what);
    EXPECT_FALSE(std::filesystem::exists("/tmp/wisp-escape.png"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.png"));
    EXPECT_TRUE(get("user/paintings?words=true", token).json["data"]["paintings"].empty());
    // Nothing was written beside the database either.
    EXPECT_FALSE(std::filesystem::exists(settings_.files));
}

TEST_P(ServiceBadInput, SqlMetacharactersAreJustText) {
    const std::string name = "Robert'); DROP TABLE users;--";
    Answer reg = postForm("register", {{"name", name},
                                       {"email", "o'brien@example.com"},
                                       {"password", "x' OR '1'='1"},
                                       {"c_password", "x' OR '1'='1"}});
    ASSERT_EQ(reg.status, 200) << reg.body;
    EXPECT_EQ(postForm("login", {{"login", "o'brien@example.com"}, {"password", "' OR 1=1 --"}},
                       "Bearer ")
                  .status,
              401);
    Answer login = postForm(
        "login", {{"login", "o'brien@example.com"}, {"password", "x' OR '1'='1"}}, "Bearer ");
    ASSERT_EQ(login.status, 200);
    EXPECT_EQ(login.json["data"]["userDetails"]["name"], name);
    const std::string token = login.json["data"]["token"];
    const std::string message = "'; DELETE FROM journals; -- \" \\ %_";
    ASSERT_EQ(postJson("user/journal/save", entry("2026-01-01T00:00:00Z", message), token).status,
              200);
    Answer journals = get("user/journals", token);
    ASSERT_EQ(journals.json["data"]["journals"].size(), 1u);
    EXPECT_EQ(journals.json["data"]["journals"][0]["message"], message);
    EXPECT_EQ(get("clinics").status, 200);
}

TEST_P(ServiceBadInput, RepeatedLoginFailuresAreThrottled) {
    signUp("throttle@example.com", "right-pass");
    for (int i = 0; i < 5; ++i)
        expectEnvelope(postForm("login", {{"login", "throttle@example.com"}, {"password", "wrong"}},
                                "Bearer "),
                       401, "wrong password");
    Answer blocked = postForm(
        "login", {{"login", "throttle@example.com"}, {"password", "right-pass"}}, "Bearer ");
    expectEnvelope(blocked, 429, "throttled");
    EXPECT_FALSE(blocked.headers.find("Retry-After") == blocked.headers.end());
    // Another account is not held up by it.
    signUp("other@example.com", "right-pass");
}

TEST_P(ServiceBadInput, WrongResetCodesRunOut) {
    signUp("reset@example.com");
    ASSERT_EQ(postForm("password/reset", {{"login", "reset@example.com"}}).status, 200);
    expectEnvelope(postForm("password/reset", {{"login", "nobody@example.com"}}), 404, "unknown");
    for (int i = 0; i < 5; ++i)
        expectEnvelope(postForm("password/verify", {{"otp", i % 2 ? "12ab56" : "999999x"}}), 422,
                       "wrong code");
    expectEnvelope(postForm("password/verify", {{"otp", "123456"}}), 429, "out of tries");
    expectEnvelope(postForm("password/create", {{"otp", "123456"},
                                                {"token", std::string(64, 'f')},
                                                {"password", "newpass1"},
                                                {"c_password", "newpass1"}}),
                   422, "forged reset token");
}

TEST_P(ServiceBadInput, IdempotencyKeyAnswersTheSameAndAppliesOnce) {
    const std::string token = signUp("idem@example.com");
    httplib::Headers key{{"Idempotency-Key", "journal-7f3a"}};
    Answer first =
        postJson("user/journal/save", entry("2026-02-02T10:00:00+01:00", "once"), token, key);
    ASSERT_EQ(first.status, 200);
    Answer second =
        postJson("user/journal/save", entry("2026-02-03T10:00:00+01:00", "twice?"), token, key);
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body, first.body);
    EXPECT_EQ(second.headers.count("Idempotent-Replayed"), 1u);
    EXPECT_EQ(journalCount(token), 1u);
    expectEnvelope(postJson("user/saveMeditation",
                            {{"meditation_timestamp", "2026-01-01T00:00:00Z"},
                             {"meditation_selected_duration", 60},
                             {"meditation_completed_duration", 60}},
                            token, key),
                   422, "key reused elsewhere");
    httplib::Headers meditationKey{{"Idempotency-Key", "meditation-1"}};
    ASSERT_EQ(postJson("user/saveMeditation",
                       {{"meditation_timestamp", "2026-01-02T00:00:00Z"},
                        {"meditation_selected_duration", 60},
                        {"meditation_completed_duration", 60}},
                       token, meditationKey)
                  .status,
              200);
    expectEnvelope(postJson("user/journal/save", entry("2026-02-05T10:00:00+01:00", "no"), token,
                            meditationKey),
                   422, "a meditation's key on a journal save");
    EXPECT_EQ(journalCount(token), 1u);
    // Keys belong to their user.
    const std::string other = signUp("idem2@example.com");
    EXPECT_EQ(postJson("user/journal/save", entry("2026-02-04T10:00:00+01:00", "mine"), other, key)
                  .headers.count("Idempotent-Replayed"),
              0u);
    EXPECT_EQ(journalCount(other), 1u);
}

// Registrations racing for one phone number or one address: one wins, the others are told
// it is taken, none fails.
TEST_P(ServiceBadInput, RacingRegistrationsOfOnePhoneOrAddressAreRefused) {
    constexpr int kRacers = 8;
    for (const bool samePhone : {true, false}) {
        std::vector<int> statuses(kRacers, 0);
        std::vector<std::thread> racers;
        for (int i = 0; i < kRacers; ++i) {
            racers.emplace_back([&, i] {
                httplib::Client c("127.0.0.1", service_->port());
                const std::string email = samePhone ? "racer" + std::to_string(i) + "@example.com"
                                                    : "same-address@example.com";
                const std::string phone = samePhone ? "+44-7700900123" : "+44-77009001" + std::to_string(10 + i);
                auto r = c.Post("/api/register", httplib::Params{{"name", "Racer"},
                                                                 {"email", email},
                                                                 {"phone_number", phone},
                                                                 {"password", "secret-123"},
                                                                 {"c_password", "secret-123"}});
                statuses[i] = r ? r->status : -1;
            });
        }
        for (auto& t : racers) t.join();
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1) << samePhone;
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 422), kRacers - 1) << samePhone;
    }
}

WISP_ON_BOTH_STORES(ServiceBadInput);
