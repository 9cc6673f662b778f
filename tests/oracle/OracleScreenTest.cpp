// The oracle screen through the scene the app registers, against the real service: the
// survey part by part online and offline, the weekly question of each answer kind, age and
// gender, the opening rule with the offline queue, and the failure paths.

#include "oracle/OracleFixture.hpp"

#include "engine/data/AtomicFile.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Toggle.hpp"

using namespace oracle_test;

namespace {

constexpr const char* kNext = "m_surveyQuestionPanel/OnNextButtonClicked";

engine::json::Json BodyOf(const RequestData* r) {
    if (!r || !r->json) return {};
    auto j = engine::json::parse(*r->json);
    return j ? *j : engine::json::Json{};
}

}  // namespace

TEST_F(OracleScreenTest, ANewUserAnswersTheSurveyLeavesHalfWayAndResumesWhereTheyLeft) {
    NewUser();
    OpenOracle();
    EXPECT_EQ(AppUtility::ActiveSceneName(), "OracleModule");
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
    // First visit: the tutorial a second after opening, the journey a second after closing it.
    Seconds(0.8);
    EXPECT_FALSE(Shown("m_tutorialScreen"));
    Seconds(0.4);
    ASSERT_TRUE(Shown("m_tutorialScreen"));
    Screenshot("oracle_tutorial");
    Run("tap CloseTutorial");
    EXPECT_FALSE(Shown("m_tutorialScreen"));
    Seconds(0.8);
    EXPECT_FALSE(Shown("m_surveyQuestionPanel"));
    Seconds(0.4);
    ASSERT_TRUE(Shown("m_surveyQuestionPanel"));
    ASSERT_TRUE(UserData::User().oracleSurveyData);
    EXPECT_TRUE(PlayerPrefManager::OracleModuleStarted());

    QuestionManager& q = Questions();
    EXPECT_EQ(q.m_question_Text->text(), "Over the last two weeks, how often have you...");
    EXPECT_EQ(q.m_details_Text->text(), "...felt calm and at ease?");
    EXPECT_FALSE(Pressable("OnPreviousButtonClicked"));
    EXPECT_FALSE(Pressable(kNext));
    Pick(3);
    EXPECT_TRUE(Pressable(kNext));
    EXPECT_EQ(q.m_progress_Slider->value(), 1);
    Run(std::string("tap ") + kNext);
    EXPECT_EQ(q.m_details_Text->text(), "...slept well and woken up rested?");
    EXPECT_TRUE(Pressable("OnPreviousButtonClicked"));
    EXPECT_FALSE(Pressable(kNext));
    Pick(4);
    Run(std::string("tap ") + kNext);
    Pick(5);
    Run(std::string("tap ") + kNext);
    // The second question has nine options, one toggle each.
    EXPECT_EQ(q.m_question_Text->text(), "How connected do you feel to the people around you?");
    EXPECT_TRUE(Shown("Option_9"));
    Screenshot("oracle_survey_question");

    // Every pick is in the stored record at once.
    UserData::ForgetCache();
    const auto& parts = UserData::User().oracleSurveyData->data->questions[0].parts;
    EXPECT_TRUE(parts[0].options[2].is_selected);
    EXPECT_TRUE(parts[2].options[4].is_selected);

    Run("tap GoBackToMap");
    Frames(3);
    EXPECT_EQ(AppUtility::ActiveSceneName(), "MapScene");
    EXPECT_FALSE(AppUtility::isSomethingInProgress);

    // Back again: no tutorial, and the fourth part is waiting with three parts counted.
    OpenOracleAndStart();
    ASSERT_TRUE(Shown("m_surveyQuestionPanel"));
    EXPECT_FALSE(Shown("m_tutorialScreen"));
    QuestionManager& again = Questions();
    EXPECT_EQ(again._mUIQuestionIndex, 4);
    EXPECT_EQ(again.m_progress_Slider->value(), 3);
    EXPECT_TRUE(Pressable("OnPreviousButtonClicked"));
    EXPECT_EQ(again.m_question_Text->text(), "How connected do you feel to the people around you?");

    // Switching the only toggle off leaves the answer, and the toggle comes back on.
    Pick(7);
    SetToggle("Option_7", false);
    EXPECT_TRUE(driver->Find("Option_7")->get<engine::ui::Toggle>()->is_on());
    EXPECT_TRUE(UserData::User().oracleSurveyData->data->questions[1].parts[0].options[6].is_selected);

    // Previous walks back into the first question's last part, which keeps its answer.
    Run("tap OnPreviousButtonClicked");
    EXPECT_EQ(again.m_details_Text->text(), "...felt able to cope with the things on your plate?");
    EXPECT_TRUE(driver->Find("Option_5")->get<engine::ui::Toggle>()->is_on());
    EXPECT_TRUE(Pressable(kNext));
    Run(std::string("tap ") + kNext);
    Run(std::string("tap ") + kNext);
    for (int part = 5; part <= 9; ++part) {
        Pick(2);
        Run(std::string("tap ") + kNext);
    }
    Frames(3);
    // The last Next sent the answers: the brush as the service names it, "Meditation" open.
    ASSERT_TRUE(Shown("m_awesomeMessagePanel"));
    EXPECT_NE(TextOf("m_awesomeMessage_Text").find("<color=#047587>soft feather</color>"), std::string::npos);
    EXPECT_FALSE(UserData::User().oracleSurveyData);
    EXPECT_FALSE(UserData::User().modulesData->data->IsLocked("Meditation"));
    EXPECT_EQ(Availability()["survey_question_available"], 0);
    EXPECT_TRUE(UserData::MissedAPIs().m_Request_List.empty());
    Seconds(1);
    Screenshot("oracle_brush_awarded");

    Run("tap m_awesomeMessagePanel/GoToMap");
    Frames(8);
    EXPECT_EQ(AppUtility::ActiveSceneName(), "MapScene");
    EXPECT_EQ(ServiceStatus("Meditation"), "Unlocked");
    EXPECT_TRUE(Shown("meditationUnlockedPanel"));
    // The service holds the brush awarded for the survey.
    const auto modules = ServiceGet("user/modules");
    for (const auto& m : modules["data"]["modules"])
        if (m["name"] == "Oracle") { EXPECT_EQ(m["child"][0]["status"], "Unlocked"); }
}

TEST_F(OracleScreenTest, ASurveyFinishedOfflineIsQueuedAwardsTheBrushAndReachesTheServiceOnce) {
    NewUser();
    PlayerPrefManager::OracleModuleStarted(true);
    OpenOracleAndStart();
    ASSERT_TRUE(Shown("m_surveyQuestionPanel"));
    Pick(2);
    Run(std::string("tap ") + kNext);
    Run("tap GoBackToMap");
    Frames(3);

    connectivity.set_connected(false);
    Frames(2);
    OpenOracleAndStart();
    ASSERT_TRUE(Shown("m_surveyQuestionPanel"));
    EXPECT_EQ(Questions()._mUIQuestionIndex, 2);
    for (int part = 2; part <= 9; ++part) {
        Pick(1);
        Run(std::string("tap ") + kNext);
    }
    ASSERT_TRUE(Shown("m_awesomeMessagePanel"));
    // Offline the brush is named from its key in title case.
    EXPECT_NE(TextOf("m_awesomeMessage_Text").find("<color=#047587>Soft Feather</color>"), std::string::npos);
    EXPECT_FALSE(UserData::User().oracleSurveyData);
    EXPECT_FALSE(UserData::User().modulesData->data->IsLocked("Meditation"));
    bool viewed = false;
    for (const auto& e : events.events()) viewed |= e.name == "fb_mobile_content_view";
    EXPECT_TRUE(viewed);
    const auto body = BodyOf(Queued("survey/save"));
    ASSERT_EQ(body["questionResults"].size(), 9u);
    EXPECT_EQ(body["questionResults"][0], (engine::json::Json{{"key", "q1_calm"}, {"value", "2"}}));
    EXPECT_EQ(body["questionResults"][1], (engine::json::Json{{"key", "q1_sleep"}, {"value", "1"}}));
    EXPECT_EQ(body["module"], "soft feather");
    EXPECT_EQ(body.begin().key(), "questionResults");

    // The connection comes back while the user is still here: the screen stays.
    connectivity.set_connected(true);
    Frames(6);
    EXPECT_EQ(AppUtility::ActiveSceneName(), "OracleModule");

    // On the way back the map sends the queue through the loader.
    Run("tap m_awesomeMessagePanel/GoToMap");
    Seconds(3);
    EXPECT_EQ(AppUtility::ActiveSceneName(), "MapScene");
    EXPECT_TRUE(UserData::MissedAPIs().m_Request_List.empty());
    EXPECT_EQ(Availability()["survey_question_available"], 0);
    EXPECT_EQ(ServiceStatus("Meditation"), "Unlocked");
}

TEST_F(OracleScreenTest, AgeAndGenderAreCheckedThenSentAndTheUserGoesBackToTheMap) {
    NewUser();
    PlayerPrefManager::OracleModuleStarted(true);
    // The survey is done on the service, so the service asks for age and gender.
    {
        auto c = Http();
        Login("ann@example.org", "Calm-river-42");
        auto res = c.Post("/api/survey/save", httplib::Headers{{"Authorization", "Bearer " + UserData::User().token}},
                          R"({"questionResults":[{"key":"q1_calm","value":"3"}],"module":""})", "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    }
    OpenOracleAndStart();
    ASSERT_TRUE(Shown("m_ageGenderDetailsScreen"));
    EXPECT_TRUE(PlayerPrefManager::AgeGenderDetailStarted());
    EXPECT_EQ(UserData::User().oracleAssessmentData->data->details.id, -1);
    Screenshot("oracle_age_gender");

    struct Case {
        const char* age;
        const char* gender;  // a toggle name, or "" for none
        const char* alert;
    };
    const Case refused[] = {
        {"", "Female", "Please enter a valid age."},   {"1", "Female", "Please enter a valid age."},
        {"128", "Female", "Please enter a valid age."}, {"0", "Female", "Please enter a valid age."},
        {"30", "", "Please specify your gender."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.age);
        if (*c.age) Run(std::string("type m_age_InputField ") + c.age);
        else driver->Find("m_age_InputField")->get<engine::ui::InputField>()->set_text("");
        if (*c.gender) SetToggle(c.gender, true);
        else SetToggle("Female", false);
        Run("tap SubmitAgeGenderDetails");
        EXPECT_EQ(PopUpMessage(), c.alert);
        Run("tap OnOkPopUpClicked");
    }
    EXPECT_TRUE(Shown("m_ageGenderDetailsScreen"));

    Run("type m_age_InputField 127");
    SetToggle("Prefer to not say", true);
    Run("tap SubmitAgeGenderDetails");
    Frames(6);
    EXPECT_EQ(AppUtility::ActiveSceneName(), "MapScene");
    EXPECT_FALSE(UserData::User().oracleAssessmentData);
    // The service holds the profile now, so it no longer asks.
    EXPECT_EQ(Availability()["weekly_question_available"], 0);
    const auto user = ServiceGet("getavailability");  // a session works, the profile is stored
    EXPECT_FALSE(user.is_null());
}

TEST_F(OracleScreenTest, OfflineAgeAndGenderAreQueuedWithThePreferNotToSayAgeAndTheMapOpens) {
    NewUser();
    CacheWeekly(-1);
    PlayerPrefManager::AgeGenderDetailStarted(true);
    PlayerPrefManager::OracleModuleStarted(true);
    connectivity.set_connected(false);
    Frames(2);
    OpenOracleAndStart();
    ASSERT_TRUE(Shown("m_ageGenderDetailsScreen"));
    Run("type m_age_InputField 12");
    Run("toggle m_preferNotToSay_Toggle on");
    EXPECT_TRUE(driver->Find("m_age_InputField")->get<engine::ui::InputField>()->text().empty());
    SetToggle("Non Binary", true);
    Run("tap SubmitAgeGenderDetails");
    Frames(4);
    EXPECT_EQ(AppUtility::ActiveSceneName(), "MapScene");
    EXPECT_FALSE(UserData::User().oracleAssessmentData);
    EXPECT_FALSE(PlayerPrefManager::AgeGenderDetailStarted());
    const RequestData* update = Queued("profile/update");
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(update->fields);
    EXPECT_EQ(*update->fields, (FieldMap{{"name", "Ann"}, {"gender", "O"}, {"age", "-1"}}));
}

TEST_F(OracleScreenTest, EachWeeklyAnswerKindIsSentAsPlainTextWithWispBesideItsPanel) {
    NewUser();
    PlayerPrefManager::OracleModuleStarted(true);
    connectivity.set_connected(false);
    Frames(2);
    struct Case {
        int id;
        std::vector<std::string> script;
        const char* answer;
        bool turned;
    };
    const Case cases[] = {
        {1, {"toggle _mAnswers_Toggle_2 on"}, "Well", true},
        {2, {"toggle _mAnswers_Toggle_5 on"}, "Not at all", true},
        // A label written in bold goes out plain.
        {3, {"toggle _mAnswers_Toggle_2 on"}, "No", false},
        {3, {"toggle _mAnswers_Toggle_1 on", "type _mDescription_InputField The move to a new flat"},
         "The move to a new flat", false},
        {3, {"toggle _mAnswers_Toggle_1 on", "type _mDescription_InputField "}, "Yes", false},
        {4, {"select _mPeople_Dropdown 15"}, "16", false},
        {5, {"toggle _mAnswers_Toggle_1 on"}, "Yes, several times", false},
        {6, {"toggle _mAnswers_Toggle_2 on"}, "Steady", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        UserData::MissedAPIs().m_Request_List.clear();
        CacheWeekly(c.id);
        OpenOracleAndStart();
        const std::string panel = "Question_" + std::to_string(c.id);
        ASSERT_TRUE(Shown(panel));
        EXPECT_TRUE(Shown("m_wisp"));
        EXPECT_EQ(Ui().m_AssessmentScreenManager->IsGuideTurned(), c.turned);
        EXPECT_EQ(Ui().m_AssessmentScreenManager->m_wisp->local_position.x < 960, c.turned);
        EXPECT_FALSE(Pressable(panel + "/OnNextButtonClicked"));
        if (c.id == 3) {
            EXPECT_TRUE(driver->Find("_mDescription_InputField")->get<engine::ui::InputField>()->read_only);
        }
        for (const auto& line : c.script) Run(line);
        if (c.id == 3 && std::string(c.answer) == "No") {
            EXPECT_TRUE(driver->Find("_mDescription_InputField")->get<engine::ui::InputField>()->read_only);
        }
        // One picture a kind: the choice, the description and the count.
        if (std::string(c.answer) == "Well" || std::string(c.answer) == "The move to a new flat" || c.id == 4)
            Screenshot("oracle_weekly_" + std::to_string(c.id));
        Run("tap " + panel + "/OnNextButtonClicked");
        const auto body = BodyOf(Queued("saveAssessmentAnswers"));
        ASSERT_EQ(body["questionResults"].size(), 1u);
        EXPECT_EQ(body["questionResults"][0]["key"], std::to_string(c.id));
        EXPECT_EQ(body["questionResults"][0]["value"], c.answer);
        EXPECT_FALSE(UserData::User().oracleAssessmentData);
        EXPECT_FALSE(Shown(panel));
        EXPECT_TRUE(Shown("m_awesomeMessagePanel") || Shown("m_surveyOverPanel"));
    }
    // A cached number without a panel shows nothing at all.
    CacheWeekly(42);
    OpenOracleAndStart();
    EXPECT_FALSE(Shown("m_questionPanel"));
    EXPECT_FALSE(Shown("m_wisp"));
    EXPECT_TRUE(Shown("Wisp"));
}

// A service that asks its next weekly question at once.
class OracleWeeklyTest : public OracleScreenTest {
protected:
    OracleWeeklyTest() { weeklyInterval = std::chrono::seconds(0); }
};

TEST_F(OracleWeeklyTest, AWeeklyAnswerGoesToTheServiceOnlineAndTheAllDonePanelShowsAQuote) {
    NewUser();
    PlayerPrefManager::OracleModuleStarted(true);
    {
        auto c = Http();
        const httplib::Headers auth{{"Authorization", "Bearer " + UserData::User().token}};
        ASSERT_EQ(c.Post("/api/survey/save", auth, R"({"questionResults":[{"key":"q1_calm","value":"3"}],"module":""})",
                         "application/json")->status, 200);
        ASSERT_EQ(c.Post("/api/profile/update", auth, "name=Ann&gender=F&age=30", "application/x-www-form-urlencoded")
                      ->status, 200);
    }
    OpenOracleAndStart();
    ASSERT_TRUE(Shown("Question_1"));
    Run("toggle _mAnswers_Toggle_3 on");
    Run("tap Question_1/OnNextButtonClicked");
    Frames(3);
    ASSERT_TRUE(Shown("m_awesomeMessagePanel"));
    EXPECT_FALSE(UserData::User().oracleAssessmentData);
    EXPECT_TRUE(UserData::MissedAPIs().m_Request_List.empty());

    // Nothing left to ask: the all-done panel with one of the user's quotes.
    UserData::User().modulesData->data->GetModule("Oracle")->child.clear();
    OpenOracleAndStart();
    ASSERT_TRUE(Shown("Question_2"));  // the service moves on to its next question
    Run("toggle _mAnswers_Toggle_1 on");
    Run("tap Question_2/OnNextButtonClicked");
    Frames(3);
    ASSERT_TRUE(Shown("m_surveyOverPanel"));
    const auto& quotes = UserData::User().quotes_List;
    EXPECT_NE(std::find(quotes.begin(), quotes.end(), TextOf("m_surveyOverMessage_Text")), quotes.end());
    // The reference picture shows the first quote, whichever one was drawn.
    Ui().m_SurveyScreenManager->m_surveyOverMessage_Text->set_text(quotes.front());
    Screenshot("oracle_all_done");
}

TEST_F(OracleScreenTest, OpenedOnlineWithAQueueTheScreenGoesThroughTheLoaderAndComesBack) {
    NewUser();
    PlayerPrefManager::OracleModuleStarted(true);
    // Something waits in the queue from an offline moment.
    connectivity.set_connected(false);
    Frames(2);
    UserData::User().modulesData->data->UnlockModule("Meditation");
    OpenMap();
    ASSERT_TRUE(UserData::MissedAPIs().HasRequestsToSubmit());
    connectivity.set_connected(true);
    AppUtility::isSomethingInProgress = true;  // as if a module were in use: the map stays
    Frames(2);
    engine->load_scene("OracleModule");
    Frames(1);
    EXPECT_EQ(AppUtility::sceneToBeLoaded, std::optional<std::string>("OracleModule"));
    Seconds(2);
    EXPECT_EQ(AppUtility::ActiveSceneName(), "OracleModule");
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit());
    EXPECT_EQ(ServiceStatus("Meditation"), "Unlocked");
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
}

TEST_F(OracleScreenTest, FailedFetchesAndSavesShowTheErrorAndKeepTheCachedSurvey) {
    NewUser();
    PlayerPrefManager::OracleModuleStarted(true);
    const std::string token = UserData::User().token;
    UserData::User().token = "revoked";
    OpenOracleAndStart();
    EXPECT_EQ(PopUpMessage(), "The request could not be processed. Please try again later!");
    EXPECT_FALSE(UserData::User().oracleSurveyData);
    Run("tap OnOkPopUpClicked");

    // A survey fully answered whose save is refused stays on its last part, ready to go again.
    UserData::User().token = token;
    OpenOracleAndStart();
    ASSERT_TRUE(Shown("m_surveyQuestionPanel"));
    for (auto& question : UserData::User().oracleSurveyData->data->questions)
        for (auto& part : question.parts) part.options[0].is_selected = true;
    OpenOracleAndStart();
    EXPECT_EQ(Questions()._mUIQuestionIndex, 9);
    EXPECT_TRUE(Pressable(kNext));
    UserData::User().token = "revoked";
    Run(std::string("tap ") + kNext);
    Frames(3);
    EXPECT_EQ(PopUpMessage(), "The request could not be processed. Please try again later!");
    EXPECT_TRUE(UserData::User().oracleSurveyData);
    EXPECT_TRUE(Shown("m_surveyQuestionPanel"));
    // The refused save awarded nothing: the first brush is still the one to win.
    EXPECT_EQ(UserData::User().modulesData->data->GetModule("Oracle")->child[0].status, "Locked");
    Run("tap OnOkPopUpClicked");
    UserData::User().token = token;
    Run(std::string("tap ") + kNext);
    Frames(3);
    EXPECT_TRUE(Shown("m_awesomeMessagePanel"));
    EXPECT_NE(TextOf("m_awesomeMessage_Text").find("soft feather"), std::string::npos);
    EXPECT_EQ(Availability()["survey_question_available"], 0);
}

// A full disk while the user answers: the pick stays on screen, the user is told once in the
// screen's box, the file keeps its last good version, and a save that works again re-arms it.
TEST_F(OracleScreenTest, ASaveTheDiskRefusesIsToldOnceAndKeepsTheLastGoodFile) {
    NewUser();
    PlayerPrefManager::OracleModuleStarted(true);
    OpenOracleAndStart();
    ASSERT_TRUE(Shown("m_surveyQuestionPanel"));
    Pick(2);
    using engine::data::AtomicFile;
    struct NoFaultAfter {
        ~NoFaultAfter() { AtomicFile::set_fault(nullptr); }
    } noFaultAfter;
    AtomicFile::set_fault([](AtomicFile::Step step, const std::filesystem::path& target) {
        return step == AtomicFile::Step::Write && target.filename() == "User.dat" ? ENOSPC : 0;
    });
    Pick(4);
    EXPECT_EQ(PopUpMessage(), UserData::kSaveFailedMessage);
    Run("tap OnOkPopUpClicked");
    Pick(5);  // still failing: not told again
    EXPECT_EQ(PopUpMessage(), "");
    AtomicFile::set_fault(nullptr);
    // The file on disk is the last good one: the first part's second option.
    UserData::ForgetCache();
    EXPECT_TRUE(UserData::User().oracleSurveyData->data->questions[0].parts[0].options[1].is_selected);
    OpenOracleAndStart();
    Pick(3);  // saved again: a later failure is told again
    AtomicFile::set_fault([](AtomicFile::Step step, const std::filesystem::path&) {
        return step == AtomicFile::Step::Rename ? EIO : 0;
    });
    Pick(1);
    EXPECT_EQ(PopUpMessage(), UserData::kSaveFailedMessage);
    AtomicFile::set_fault(nullptr);
}
