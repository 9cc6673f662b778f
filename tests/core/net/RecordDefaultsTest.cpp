// A default-constructed record of each kind, written as JSON: one line shows every member's
// name, order and default at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/ClinicInfoData.hpp"
#include "account/LoginData.hpp"
#include "account/OracleAvailabilityData.hpp"
#include "account/RegisterData.hpp"
#include "account/ResendVerifyMailData.hpp"
#include "account/ResetPasswordOTPData.hpp"
#include "account/UpdatePasswordData.hpp"
#include "account/VerifyOTPData.hpp"
#include "core/net/Response.hpp"
#include "core/state/Log.hpp"
#include "engine/data/Json.hpp"
#include "journal/EntriesData.hpp"
#include "journal/Journal.hpp"
#include "map/LogoutData.hpp"
#include "map/ModuleAvailabilityData.hpp"
#include "map/UnlockModuleData.hpp"
#include "meditation/Meditation.hpp"
#include "meditation/MeditationData.hpp"
#include "meditation/WordData.hpp"
#include "oracle/OracleAssessmentData.hpp"
#include "oracle/OracleSurveyData.hpp"
#include "oracle/QuestionsResultJson.hpp"
#include "oracle/ServerData.hpp"
#include "painting/Painting.hpp"
#include "painting/PaintingSaveData.hpp"

namespace {

// Pins the JSON text of default-constructed records by comparing whole strings. Case<T> writes a
// T{} while the table is being built, and a single loop then compares each result with its
// handwritten literal. A renamed, reordered, added or dropped member therefore fails, and so does
// a changed default. The macros hold text that several literals share. Journal has no row in the
// table; its members are compared directly at the end.
struct DefaultCase {
    const char* record;
    // The written text is made at run time, so the case must own it. The other two members can be
    // bare pointers because they are given string literals, which live as long as the program.
    std::string actual;
    const char* expected;
};

// T appears in no parameter, so it can't be deduced and each call has to name it. The record's
// name is passed again as text because the template has no readable type name to print on a
// failure. A record used here must be default-constructible and known to to_text.
template <class T>
DefaultCase Case(const char* record, const char* expected) {
    // The empty braces value-initialise the record. In a plain aggregate, a member without an
    // initialiser of its own becomes zero or null here, whereas a local declared without braces
    // would leave it indeterminate. A 0 in the table is therefore no proof that the member has an
    // initialiser.
    return {record, engine::json::to_text(T{}), expected};
}

// A macro and not a constant, because the compiler joins only adjacent literals. It has no braces
// and no comma at either end, so each user adds its own: "{" WISP_RESPONSE "}" gives
// {"message":"","code":0,"apiType":""}, and the wrapper records go on with ,"data":null. These
// three members must be written before the record's own.
#define WISP_RESPONSE R"("message":"","code":0,"apiType":"")"
// The quotes belong to the macro, so a literal using it must stop right after the colon and the
// next must start with the comma. The value is the first second of year 1, written without a
// fraction or a zone suffix.
#define WISP_ZERO_TIME R"("0001-01-01T00:00:00")"

}  // namespace

TEST(RecordDefaults, EveryRecordKind) {
    // The literals must match to the character, with no spaces between members. They keep apart
    // values that are easily confused: an unset object or optional member is null, an empty list
    // is [] and an empty text is "". Fractional numbers keep their point, so Meditation has
    // selectedTime 3.0 but timeIndex 0. Some defaults are not zero, such as Entry's day_scale 3
    // and status "Published", or EventLog's type 1 against ActivityLog's type 0. When a member is
    // added to a record, its text has to go in at the place where it is written.
    const std::vector<DefaultCase> cases = {
        Case<Response>("Response", "{" WISP_RESPONSE "}"),
        Case<LoginData>("LoginData", "{" WISP_RESPONSE R"(,"data":null})"),
        Case<Login>("Login", R"({"token":"","error":"","userDetails":{"id":0,"name":"","email":"",)"
                             R"("phone_number":"","gender":"","age":0,"email_verified_at":"",)"
                             R"("created_at":"","updated_at":"","clinic_id":0,"clinician_id":0,)"
                             R"("consent":0,"device_token":"","device_type":0},"words":[],)"
                             R"("feeling_words":[]})"),
        Case<RegisterData>("RegisterData", "{" WISP_RESPONSE R"(,"data":null})"),
        Case<Register>("Register", R"({"success":"","error":{"email":"","phone_number":"","name":"","password":"","clinic":""}})"),
        Case<ClinicInfoData>("ClinicInfoData", "{" WISP_RESPONSE R"(,"data":null})"),
        Case<ClinicInfo>("ClinicInfo", R"({"clinics":[]})"),
        Case<ClinicData>("ClinicData", R"({"name":"","id":"","clinicians":[]})"),
        Case<ClinicianData>("ClinicianData", R"({"name":"","id":""})"),
        Case<ResendVerifyMail>("ResendVerifyMail", R"({"success":"","error":""})"),
        Case<ResetPassword>("ResetPassword", R"({"success":"","error":"","isEmailVerify":false})"),
        Case<VerifyOTP>("VerifyOTP", R"({"success":"","error":""})"),
        Case<UpdatePassword>("UpdatePassword", R"({"success":"","error":""})"),
        Case<OracleAvailabilityData>("OracleAvailabilityData",
                                     "{" WISP_RESPONSE R"(,"data":null})"),
        Case<OracleAvailability>("OracleAvailability",
                                 R"({"details":{"weekly_question_available":0,)"
                                 R"("survey_question_available":0,"survey_week":""}})"),
        Case<Logout>("Logout", R"({"success":"","error":""})"),
        Case<UnlockModuleData>("UnlockModuleData", "{" WISP_RESPONSE R"(,"data":null})"),
        Case<UnlockModuleDetails>("UnlockModuleDetails", R"({"success":"","error":""})"),
        Case<ModuleAvailabilityData>("ModuleAvailabilityData",
                                     "{" WISP_RESPONSE R"(,"data":null})"),
        Case<ModuleAvailability>("ModuleAvailability", R"({"modules":[]})"),
        Case<ModuleDetails>("ModuleDetails",
                            R"({"name":"","key":"","status":"","child":[],"badges":[],)"
                            R"("stepValue":0,"total":0,"total_painting":0,"total_journals":0,)"
                            R"("unlocked_brushes_count":0,"total_brushes_available":0,)"
                            R"("completedSteps":0,"completedStars":0,"totalStars":0,)"
                            R"("completed":0,"currentBadge":null,"isBadgeFound":false})"),
        Case<BrushData>("BrushData", R"({"name":"","key":"","status":""})"),
        Case<Badge>("Badge", R"({"id":0,"key":"","name":"","flames":0})"),
        Case<OracleSurveyData>("OracleSurveyData", "{" WISP_RESPONSE R"(,"data":null})"),
        Case<SurveyData>("SurveyData", R"({"questions":[]})"),
        Case<Questions>("Questions",
                        R"({"id":"","type":"","info":"","is_multipart":"","parts":[]})"),
        Case<Parts>("Parts", R"({"id":"","info":"","options":[]})"),
        Case<Options>("Options", R"({"key":"","info":"","is_selected":false})"),
        Case<OracleAssessmentData>("OracleAssessmentData", "{" WISP_RESPONSE R"(,"data":null})"),
        Case<WeeklyAssessment>("WeeklyAssessment", R"({"details":{"id":0,"question":""}})"),
        Case<ServerData>("ServerData", "{" WISP_RESPONSE R"(,"data":null})"),
        Case<Data>("Data", R"({"success":"","error":"","module_unlocked":""})"),
        Case<QuestionsResultJson>("QuestionsResultJson", R"({"questionResults":[],"module":""})"),
        Case<QuestionAnswers>("QuestionAnswers", R"({"key":"","value":""})"),
        Case<Meditation>("Meditation",
                         R"({"selectedTime":3.0,"timeMeditated":0.0,)"
                         R"("selectedMusic":"Deep Water","selectedNatureSound":"Rain Loop",)"
                         R"("selectedmandalaName":"0","timeIndex":0,"musicAudioIndex":1,)"
                         R"("natureAudioIndex":1})"),
        Case<MeditationSaveData>("MeditationSaveData",
                                 R"({"data":{"meditation_timestamp":"","meditation_badge_key":"",)"
                                 R"("meditation_selected_duration":0.0,)"
                                 R"("meditation_completed_duration":0.0,"meditation_mandala":"",)"
                                 R"("meditation_audio":"","meditation_sound":""}})"),
        Case<Word>("Word",
                   R"({"id":0,"key":"","text":"","hex":"","r":0,"g":0,"b":0,"isActive":false})"),
        Case<WordData>("WordData", R"({"words":[]})"),
        Case<Painting>("Painting",
                       R"({"created_at":)" WISP_ZERO_TIME R"(,"words":[],"module":null,)"
                       R"("module_stage":null,"painting_name":null,"painting":null,)"
                       R"("painting_url":null,"brush":null,"meditation_time":0,"saved":[]})"),
        Case<PaintingInfo>("PaintingInfo",
                           R"({"id":0,"meditation_time":0,"file":"","created_at":)" WISP_ZERO_TIME
                           R"(,"brush":null,"user_painting_words":[]})"),
        Case<PaintingSaveData>("PaintingSaveData", R"({"data":null})"),
        Case<PaintingData>("PaintingData", R"({"paintings":null,"painting_url":""})"),
        Case<Entry>("Entry",
                    R"({"day_scale":3,"category":"","status":"Published","category_index":0,)"
                    R"("message":"","feelingsScale":2,"control":0,"hasControlMessage":null,)"
                    R"("created":)" WISP_ZERO_TIME R"(,"createdLocal":)" WISP_ZERO_TIME
                    R"(,"updatedOnTime":null,"deletedOnTime":null,"hasControl":true})"),
        Case<EntriesData>("EntriesData", R"({"data":null})"),
        Case<Entries>("Entries", R"({"journals":null})"),
        Case<ActivityLog>("ActivityLog",
                          R"({"id":"","type":0,"timezone":"","latitude":0.0,"longitude":0.0,)"
                          R"("session_id":)" WISP_ZERO_TIME R"(,"code":"","device_id":"",)"
                          R"("start_timestamp":)" WISP_ZERO_TIME
                          R"(,"end_timestamp":)" WISP_ZERO_TIME R"(,"duration":0.0})"),
        Case<EventLog>("EventLog",
                       R"({"id":"","type":1,"timezone":"","latitude":0.0,"longitude":0.0,)"
                       R"("session_id":)" WISP_ZERO_TIME R"(,"code":"","device_id":"",)"
                       R"("start_timestamp":)" WISP_ZERO_TIME R"(,"duration":0.0})"),
    };
    // actual is a std::string, so this compares characters and not addresses. EXPECT lets the loop
    // go on after a mismatch, so one run lists all the records that differ, each labelled with its
    // name.
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.record;
    Journal journal;
    // Two entries made at different moments can be equal only because their times default to year
    // 1 and not to the current clock, as the Entry row above shows.
    EXPECT_EQ(journal.currentEntry, Entry{});
    EXPECT_TRUE(journal.entries.empty());
}
