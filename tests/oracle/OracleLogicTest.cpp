// The oracle's rules that need no screen: title case of brush keys, the answers' text form,
// question panel numbers, the age check, and the save reply rule on the real scene's handler.

#include "oracle/OracleFixture.hpp"

#include "oracle/AgeGenderDetails.hpp"
#include "oracle/OracleAPIManager.hpp"

using namespace oracle_test;

// Plain rules are checked by calling static helpers with tables of inputs and expected results,
// while the last test drives a reply handler on an opened scene. The table tests share no state.
// The scene test needs its order: a user, the connection switched off, then the opened screen, and
// only then the manager instance. Each reply is judged by what it leaves in the stored user data
// and the pop-up.
TEST(OracleRules, TitleCaseCapitalisesEachWordAndKeepsCapitalWords) {
    // Only blanks separate words, so river-stone gets one capital, and runs of blanks survive. A
    // word wholly in capitals stays, but sUN becomes Sun.
    const std::pair<const char*, const char*> cases[] = {
        {"soft feather", "Soft Feather"}, {"MOON glow", "MOON Glow"}, {"sUN rAY", "Sun Ray"},
        {"river-stone", "River-stone"},   {"", ""},                   {"  star  dust ", "  Star  Dust "},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(OracleAPIManager::TitleCase(in), out) << in;
}

TEST(OracleRules, TheAnswersTextIsIndentedJsonWithTheResultsFirst) {
    QuestionsResultJson result;
    result.questionResults.emplace_back("q1", "3");
    result.questionResults.emplace_back("q2", "0");
    result.module = "soft feather";
    const std::string text = result.ToString();
    EXPECT_NE(text.find('\n'), std::string::npos);
    EXPECT_LT(text.find("questionResults"), text.find("module"));
    EXPECT_EQ(*engine::json::parse(text), engine::json::parse(
                                              R"({"questionResults":[{"key":"q1","value":"3"},{"key":"q2","value":"0"}],
                                                  "module":"soft feather"})").value());
}

TEST(OracleRules, PanelNumbersAndAges) {
    // 0 means no usable number: Q_12_extra gives 12, yet _3 gives 0 because nothing stands before
    // the underscore.
    const std::pair<const char*, int> panels[] = {{"Question_3", 3},   {"Q_12_extra", 12}, {"Question_x", 0},
                                                  {"Question", 0},     {"_3", 0},          {"Question_", 0}};
    for (const auto& [name, n] : panels) EXPECT_EQ(AssessmentScreenManager::PanelNumber(name), n) << name;
    // The range is 2 to 127 inclusive. Outer blanks and a plus sign are tolerated, and a number
    // too long for an int is refused.
    const std::pair<const char*, bool> ages[] = {{"2", true},   {"127", true}, {" +30 ", true}, {"1", false},
                                                 {"128", false}, {"-5", false}, {"3.5", false}, {"", false},
                                                 {"99999999999999", false}};
    for (const auto& [age, ok] : ages) EXPECT_EQ(AgeGenderDetails::IsAcceptableAge(age), ok) << age;
}

TEST_F(OracleScreenTest, ASaveCountsAsDoneOnlyWhenItsReplyIsARecordThatSaysSuccess) {
    NewUser();
    PlayerPrefManager::OracleModuleStarted(true);
    connectivity.set_connected(false);
    Frames(2);
    OpenOracleAndStart();
    auto* api = OracleAPIManager::Instance();
    ASSERT_NE(api, nullptr);
    struct Case {
        const char* reply;
        bool done;
    };
    const Case cases[] = {
        {R"({"message":"ok","data":{"success":"Saved","module_unlocked":"moon glow"}})", true},
        {R"({"message":"success","data":{}})", true},
        {R"({"message":"The survey answers are empty.","data":{"error":"x"}})", false},
        {"<html>success</html>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // An accepted reply clears the cached survey, so without a fresh one a refusal after it
        // would look done.
        UserData::User().oracleSurveyData = OracleSurveyData{};
        api->OnSaveSurveyAnswersResponse(c.reply);
        EXPECT_EQ(!UserData::User().oracleSurveyData, c.done);
        EXPECT_EQ(PopUpMessage().empty(), c.done);
        if (!c.done) Run("tap OnOkPopUpClicked");
    }
    // The loop ended on refusals, so the first reply runs again to show the unlocked name exactly
    // as the reply spells it.
    api->OnSaveSurveyAnswersResponse(cases[0].reply);
    EXPECT_NE(TextOf("m_awesomeMessage_Text").find("<color=#047587>moon glow</color>"), std::string::npos);
}
