// The Oracle's requesters: what each sends, and what its listener gets back for success and
// failure alike.

#include "core/GameFixture.hpp"
#include "oracle/OracleRequesters.hpp"

using testing_support::GameFixture;

namespace {

// Runs the four request components against a scripted server and checks both ends of the exchange:
// the request that arrived and the value handed to the listener. Each test scripts its replies if
// it needs them, adds listeners, submits, and then runs a few frames so that the answers can come
// back before anything is checked. The fetches hand over mapped records, while the saves hand over
// the raw reply text. All tests share the scene and the token prepared in the set-up.
class OracleRequestersTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine->scenes().add("Oracle", [](engine::core::Node& root) {
            auto& n = root.add_child("OracleAPIManager");
            n.add<OracleSurveyRequestAPI>();
            n.add<OracleAssessmentRequestAPI>();
            n.add<SaveSurveyAnswerRequestAPI>();
            n.add<SaveAssessmentAnswerRequestAPI>();
        });
        engine->load_scene("Oracle");
        Frame();
        UserData::User().token = "tok";
    }
    template <class T>
    T& Get() {
        // The search result is dereferenced unchecked, so T must be one of the components added to
        // the scene in SetUp, and the scene must already be loaded.
        return *engine->find_object<T>();
    }
};

TEST_F(OracleRequestersTest, TheTwoFetchesGetWithTheTokenAndMapTheirRecords) {
    // The body carries no code field, so the 200 expected in the record below does not come from
    // the JSON.
    server.answer("surveyquestions", {{200, R"({"message":"ok","data":{"questions":[{"id":"1","info":"How do you sleep?",
        "is_multipart":"0","parts":[{"id":"q1","info":"","options":[{"key":"1","info":"Well"}]}]}]}})"}});
    server.answer("getweeklyquestion", {{200, R"({"data":{"details":{"id":-1,"question":""}}})"}});
    std::optional<OracleSurveyData> survey;
    std::optional<OracleAssessmentData> weekly;
    // Listeners go in before the submit, and the optionals stay empty unless a reply arrives,
    // which tells a missing call from an empty record.
    Get<OracleSurveyRequestAPI>().onSurveyDataResponse.Add([&](const OracleSurveyData& d) { survey = d; });
    Get<OracleAssessmentRequestAPI>().onAssessmentDataResponse.Add([&](const OracleAssessmentData& d) { weekly = d; });
    Get<OracleSurveyRequestAPI>().SubmitOracleSurveyRequest();
    Get<OracleAssessmentRequestAPI>().SubmitFetchAssessmentRequest();
    Frames(3);

    ASSERT_TRUE(survey && weekly && survey->data && weekly->data);
    EXPECT_EQ(survey->code, 200);
    ASSERT_EQ(survey->data->questions.size(), 1u);
    EXPECT_EQ(survey->data->questions[0].parts[0].id, "q1");
    EXPECT_EQ(weekly->data->details.id, -1);
    // The weekly question's path loses its trailing blank on the way.
    for (const char* path : {"/api/surveyquestions", "/api/getweeklyquestion"}) {
        const auto r = server.received_at(path);
        EXPECT_EQ(r.method, "GET") << path;
        EXPECT_EQ(r.header("Authorization"), "Bearer tok") << path;
    }
}

TEST_F(OracleRequestersTest, TheSavesPostJsonAndHandTheTextOnForSuccessAndFailure) {
    server.answer("survey/save", {{200, R"({"message":"success"})"}});
    // A 500 still has a body, and the listener must receive that text just as it would for a 200;
    // telling success from failure is left to the listener.
    server.answer("saveAssessmentAnswers", {{500, R"({"message":"busy"})"}});
    std::vector<std::string> surveyAnswers, weeklyAnswers;
    Get<SaveSurveyAnswerRequestAPI>().onSaveSurveyAnswersResponse.Add([&](const std::string& t) { surveyAnswers.push_back(t); });
    Get<SaveAssessmentAnswerRequestAPI>().onSaveAsssessmentAnswersResponse.Add(
        [&](const std::string& t) { weeklyAnswers.push_back(t); });
    Get<SaveSurveyAnswerRequestAPI>().SubmitSaveSurveyAnswersRequest(R"({"answers":[1]})");
    Get<SaveAssessmentAnswerRequestAPI>().SubmitSaveAssessmentAnswersRequest(R"({"id":2})");
    Frames(3);

    // Comparing the whole list also proves that the listener ran exactly once.
    EXPECT_EQ(surveyAnswers, (std::vector<std::string>{R"({"message":"success"})"}));
    EXPECT_EQ(weeklyAnswers, (std::vector<std::string>{R"({"message":"busy"})"}));
    const auto saved = server.received_at("/api/survey/save");
    EXPECT_EQ(saved.method, "POST");
    EXPECT_EQ(saved.body, R"({"answers":[1]})");
    EXPECT_EQ(saved.header("Content-Type"), "application/json");
    EXPECT_EQ(saved.header("Authorization"), "Bearer tok");
    EXPECT_EQ(server.received_at("/api/saveAssessmentAnswers").body, R"({"id":2})");
}

TEST_F(OracleRequestersTest, NoListenerNoCall) {
    int calls = 0;
    auto& save = Get<SaveSurveyAnswerRequestAPI>();
    const int id = save.onSaveSurveyAnswersResponse.Add([&](const std::string&) { ++calls; });
    // Add returns the id that Remove needs. The request is still sent, as the count of one
    // received request shows; only the callback is gone.
    save.onSaveSurveyAnswersResponse.Remove(id);
    save.SubmitSaveSurveyAnswersRequest("{}");
    Frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.received().size(), 1u);
}

}  // namespace
