// Maps bodies shaped like the service's answers, success and error envelope alike, into the
// endpoint records.

#include <gtest/gtest.h>

#include "account/ClinicInfoData.hpp"
#include "account/LoginData.hpp"
#include "account/OracleAvailabilityData.hpp"
#include "account/RegisterData.hpp"
#include "account/ResendVerifyMailData.hpp"
#include "account/ResetPasswordOTPData.hpp"
#include "account/UpdatePasswordData.hpp"
#include "account/VerifyOTPData.hpp"
#include "engine/data/Json.hpp"
#include "journal/EntriesData.hpp"
#include "map/LogoutData.hpp"
#include "map/ModuleAvailabilityData.hpp"
#include "map/UnlockModuleData.hpp"
#include "oracle/OracleAssessmentData.hpp"
#include "oracle/OracleSurveyData.hpp"
#include "oracle/ServerData.hpp"
#include "painting/PaintingSaveData.hpp"

using engine::data::DateTime;
using engine::data::DateTimeKind;
using engine::json::from_text;

namespace {

// Feeds JSON texts to from_text and checks the typed record that comes out. A record has an
// optional data part, which is absent when the body holds no usable payload, and some carry a
// message beside it. Inside data, members that the body leaves out keep their constructed values,
// so success and refusal share one type and are told apart by their texts. The tests therefore
// assert that data is present before they look into it, then check both the values sent and those
// left at their defaults.
constexpr const char* kLoginBody = R"({
  "message": "Logged in",
  "data": {
    "token": "eyJ0eXAiOiJKV1QiLCJhbGciOi.payload.sig",
    "userDetails": {
      "id": 42, "name": "Asha Rao", "email": "asha.rao@example.org",
      "phone_number": "+91-9876543210", "gender": "female", "age": 29,
      "email_verified_at": "2021-03-04 10:11:12", "created_at": "2021-03-01 09:00:00",
      "updated_at": "2021-03-04 10:11:12", "clinic_id": 3, "clinician_id": 7, "consent": 1,
      "device_token": null, "device_type": 2, "avatar": "ignored"
    },
    "words": [
      {"id": 1, "key": "calm", "text": "Calm", "hex": "#6FA8DC", "r": 111, "g": 168, "b": 220,
       "isActive": true},
      {"id": 2, "key": "hopeful", "text": "Hopeful", "hex": "#F6B26B", "r": 246, "g": 178,
       "b": 107, "isActive": false}
    ],
    "feeling_words": ["Calm", "Hopeful", "Tired"]
  }
})";

}  // namespace

// The long body above also carries an "avatar" member that no check looks for; its presence must
// not stop the rest from being mapped.
TEST(EndpointRecords, LoginSuccessAndRefusal) {
    auto ok = from_text<LoginData>(kLoginBody);
    // An ASSERT ends the test here, because the lines below dereference the optional.
    ASSERT_TRUE(ok.data);
    EXPECT_EQ(ok.message, "Logged in");
    EXPECT_EQ(ok.data->token, "eyJ0eXAiOiJKV1QiLCJhbGciOi.payload.sig");
    EXPECT_EQ(ok.data->error, "");
    const UserDetails& u = ok.data->userDetails;
    EXPECT_EQ(u.id, 42);
    EXPECT_EQ(u.name, "Asha Rao");
    EXPECT_EQ(u.email, "asha.rao@example.org");
    EXPECT_EQ(u.phone_number, "+91-9876543210");
    EXPECT_EQ(u.age, 29);
    EXPECT_EQ(u.clinic_id, 3);
    EXPECT_EQ(u.clinician_id, 7);
    EXPECT_EQ(u.consent, 1);
    EXPECT_EQ(u.device_token, "");  // null keeps the default
    EXPECT_EQ(u.device_type, 2);
    ASSERT_EQ(ok.data->words.size(), 2u);
    // The comparison covers the whole record, so the order of the values here has to follow the
    // order of the members in Word.
    EXPECT_EQ(ok.data->words[0], (Word{1, "calm", "Calm", "#6FA8DC", 111, 168, 220, true}));
    EXPECT_FALSE(ok.data->words[1].isActive);
    EXPECT_EQ(ok.data->feeling_words, (std::vector<std::string>{"Calm", "Hopeful", "Tired"}));

    // A refusal still has a data part. Callers must look at the error text, since the presence of
    // data alone does not mean that the login succeeded.
    auto refused = from_text<LoginData>(
        R"({"message":"Unauthorised","data":{"error":"Entered username and password is incorrect"}})");
    ASSERT_TRUE(refused.data);
    EXPECT_EQ(refused.data->error, "Entered username and password is incorrect");
    EXPECT_EQ(refused.data->token, "");
    EXPECT_TRUE(refused.data->words.empty());
}

TEST(EndpointRecords, BodyThatIsNotJsonLeavesDataAbsent) {
    // The cases are no text at all, a page from a gateway, valid JSON that is an array, and a bare
    // null. None may throw, as an exception would fail the test.
    for (const char* body : {"", "<html><body>502 Bad Gateway</body></html>", "[1,2]", "null"}) {
        // Adds the body to a failure message, since the checks are the same in every round.
        SCOPED_TRACE(body);
        EXPECT_FALSE(from_text<LoginData>(body).data);
        EXPECT_FALSE(from_text<ModuleAvailabilityData>(body).data);
        EXPECT_FALSE(from_text<EntriesData>(body).data);
    }
    // A "data" member of the wrong shape is no payload either.
    EXPECT_FALSE(from_text<UnlockModuleData>(R"({"data":"Journal"})").data);
}

TEST(EndpointRecords, RegisterNamesTheRefusedFields) {
    auto ok = from_text<RegisterData>(
        R"({"data":{"success":"Registered. Please verify your e-mail address."}})");
    ASSERT_TRUE(ok.data);
    EXPECT_EQ(ok.data->success, "Registered. Please verify your e-mail address.");
    // In this record the error is an object with one text per form field, so no error means equal
    // to a default Error, not an empty string.
    EXPECT_EQ(ok.data->error, Error{});

    auto refused = from_text<RegisterData>(
        R"({"message":"Validation failed","data":{"error":{"email":"The email has already been taken."}}})");
    ASSERT_TRUE(refused.data);
    EXPECT_EQ(refused.data->error.email, "The email has already been taken.");
    // Only the fields that the service complains about are filled. The e-mail text is set while
    // the phone number stays empty, so a form can mark exactly the wrong inputs.
    EXPECT_EQ(refused.data->error.phone_number, "");
}

// The identifiers are strings in this answer, "3" and "7", while the login answer gives clinic_id
// and clinician_id as the numbers 3 and 7. Code that matches the two has to convert.
TEST(EndpointRecords, ClinicsWithTheirClinicians) {
    auto r = from_text<ClinicInfoData>(R"({"data":{"clinics":[
        {"name":"Lakeside Clinic","id":"3","clinicians":[{"name":"Dr. Mehta","id":"7"},
                                                          {"name":"Dr. Okafor","id":"9"}]},
        {"name":"Hill Street","id":"4","clinicians":[]}]}})");
    ASSERT_TRUE(r.data);
    ASSERT_EQ(r.data->clinics.size(), 2u);
    EXPECT_EQ(r.data->clinics[0].name, "Lakeside Clinic");
    EXPECT_EQ(r.data->clinics[0].id, "3");
    EXPECT_EQ(r.data->clinics[0].clinicians,
              (std::vector<ClinicianData>{{"Dr. Mehta", "7"}, {"Dr. Okafor", "9"}}));
    // A clinic without clinicians stays in the list with an empty list of its own.
    EXPECT_TRUE(r.data->clinics[1].clinicians.empty());

    auto empty = from_text<ClinicInfoData>(R"({"data":{"clinics":[]}})");
    // No clinics is still a valid answer: data is present and the list is empty, unlike a body
    // that could not be read.
    ASSERT_TRUE(empty.data);
    EXPECT_TRUE(empty.data->clinics.empty());
}

// The records whose payload is a success text and an error text.
template <class T>
class SuccessOrErrorRecord : public ::testing::Test {};
using SuccessOrErrorRecords =
    ::testing::Types<ResendVerifyMailData, ResetPasswordOTPData, VerifyOTPData, UpdatePasswordData,
                     LogoutData, UnlockModuleData>;
// Runs the typed test below once for each type in the list. A type added there needs a message,
// and string members success and error inside its data.
TYPED_TEST_SUITE(SuccessOrErrorRecord, SuccessOrErrorRecords);

// One pair of bodies serves all the types. Each envelope fills one of the two texts, and the other
// has to stay empty, because that is how a caller tells the outcomes apart.
TYPED_TEST(SuccessOrErrorRecord, MapsBothEnvelopes) {
    auto ok = from_text<TypeParam>(R"({"message":"Done","data":{"success":"Journal"}})");
    ASSERT_TRUE(ok.data);
    EXPECT_EQ(ok.message, "Done");
    EXPECT_EQ(ok.data->success, "Journal");
    EXPECT_EQ(ok.data->error, "");

    auto refused =
        from_text<TypeParam>(R"({"message":"Refused","data":{"error":"The code has expired."}})");
    ASSERT_TRUE(refused.data);
    EXPECT_EQ(refused.data->success, "");
    EXPECT_EQ(refused.data->error, "The code has expired.");
}

// The flag goes beyond the shared pair of texts, so the typed test above cannot cover it.
TEST(EndpointRecords, ResetPasswordCarriesTheUnreadVerifyFlag) {
    auto r = from_text<ResetPasswordOTPData>(
        R"({"data":{"success":"A code was sent to your e-mail.","isEmailVerify":true}})");
    ASSERT_TRUE(r.data);
    EXPECT_TRUE(r.data->isEmailVerify);
}

TEST(EndpointRecords, OracleAvailabilityFlags) {
    auto r = from_text<OracleAvailabilityData>(
        R"({"data":{"details":{"weekly_question_available":1,"survey_question_available":0,"survey_week":"12"}}})");
    ASSERT_TRUE(r.data);
    // The two flags are integers, 1 or 0, while the week number next to them is a string.
    EXPECT_EQ(r.data->details.weekly_question_available, 1);
    EXPECT_EQ(r.data->details.survey_question_available, 0);
    EXPECT_EQ(r.data->details.survey_week, "12");
}

// The three modules carry different sets of members on purpose: the first has brushes and badges,
// the second a null badge list, and the third neither list at all. All must map to the same module
// type.
TEST(EndpointRecords, ModuleListWithBrushesAndBadges) {
    auto r = from_text<ModuleAvailabilityData>(R"({"data":{"modules":[
        {"name":"Oracle","key":"oracle","status":"Unlocked",
         "child":[{"name":"Crayon","key":"crayon","status":"Unlocked"},
                  {"name":"Watercolour","key":"watercolour","status":"Locked"}],
         "badges":[{"id":1,"key":"oracle_novice","name":"NOVICE","flames":3},
                   {"id":2,"key":"oracle_apprentice","name":"APPRENTICE","flames":6},
                   {"id":3,"key":"oracle_master","name":"MASTER","flames":9}],
         "stepValue":5,"total":14,"unlocked_brushes_count":1,"total_brushes_available":12},
        {"name":"Meditation","key":"meditation","status":"Locked","child":[],"badges":null,
         "stepValue":5,"total":0,"total_painting":4},
        {"name":"Journal","key":"journal","status":"Locked","total_journals":2}]}})");
    ASSERT_TRUE(r.data);
    const auto& modules = r.data->modules;
    ASSERT_EQ(modules.size(), 3u);
    EXPECT_EQ(modules[0].name, "Oracle");
    EXPECT_EQ(modules[0].status, "Unlocked");
    // The second brush is compared as a whole, in the order name, key, status. Being locked does
    // not remove it from the list.
    EXPECT_EQ(modules[0].child[1], (BrushData{"Watercolour", "watercolour", "Locked"}));
    ASSERT_EQ(modules[0].badges.size(), 3u);
    // The badges keep the order of the body, here rising from 3 to 6 to 9 flames.
    EXPECT_EQ(modules[0].badges[2], (Badge{3, "oracle_master", "MASTER", 9}));
    EXPECT_EQ(modules[0].stepValue, 5);
    EXPECT_EQ(modules[0].total, 14);
    EXPECT_EQ(modules[0].unlocked_brushes_count, 1);
    EXPECT_EQ(modules[0].total_brushes_available, 12);
    // The results of the badge arithmetic are not the service's to send.
    EXPECT_FALSE(modules[0].currentBadge);
    EXPECT_FALSE(modules[0].isBadgeFound);
    EXPECT_TRUE(modules[1].badges.empty());  // a null ladder reads as none
    // Each kind of module has its own count: paintings for Meditation, journals for Journal.
    EXPECT_EQ(modules[1].total_painting, 4);
    EXPECT_EQ(modules[2].total_journals, 2);
}

// Questions nest three levels deep: a question holds parts and a part holds options. Identifiers,
// option keys and even is_multipart are strings, so "1" must not be compared as a number or a
// bool.
TEST(EndpointRecords, SurveyQuestionsWithPartsAndOptions) {
    auto r = from_text<OracleSurveyData>(R"({"data":{"questions":[
        {"id":"11","type":"mcq","info":"Over the last two weeks, how often have you felt...",
         "is_multipart":"1","parts":[
           {"id":"q11_a","info":"...down or hopeless?","options":[
              {"key":"1","info":"Not at all"},{"key":"2","info":"Several days"}]},
           {"id":"q11_b","info":"...nervous or on edge?","options":[]}]}]}})");
    ASSERT_TRUE(r.data);
    ASSERT_EQ(r.data->questions.size(), 1u);
    const Questions& q = r.data->questions[0];
    EXPECT_EQ(q.id, "11");
    EXPECT_EQ(q.type, "mcq");
    EXPECT_EQ(q.is_multipart, "1");
    ASSERT_EQ(q.parts.size(), 2u);
    EXPECT_EQ(q.parts[0].id, "q11_a");
    EXPECT_EQ(q.parts[0].info, "...down or hopeless?");
    ASSERT_EQ(q.parts[0].options.size(), 2u);
    // The body sends only the key and the text of an option. The third member is not in it and has
    // to come out as false.
    EXPECT_EQ(q.parts[0].options[1], (Options{"2", "Several days", false}));
    // A part without options is kept, so the parts still line up with the body.
    EXPECT_TRUE(q.parts[1].options.empty());
}

TEST(EndpointRecords, WeeklyQuestionAndSaveReply) {
    auto weekly = from_text<OracleAssessmentData>(
        R"({"data":{"details":{"id":-1,"question":"age_gender"}}})");
    ASSERT_TRUE(weekly.data);
    // The id may be negative, so it needs a signed type, and the question can be a key such as
    // "age_gender" instead of a sentence.
    EXPECT_EQ(weekly.data->details.id, -1);
    EXPECT_EQ(weekly.data->details.question, "age_gender");

    auto saved = from_text<ServerData>(
        R"({"message":"Saved","data":{"success":"Answers saved successfully","module_unlocked":"crayon_brush"}})");
    ASSERT_TRUE(saved.data);
    EXPECT_EQ(saved.data->success, "Answers saved successfully");
    // A save can also unlock something. The key of the unlocked item comes beside the success
    // text, and it stays empty in the refusal below.
    EXPECT_EQ(saved.data->module_unlocked, "crayon_brush");

    auto refused = from_text<ServerData>(R"({"data":{"error":"Invalid answers"}})");
    ASSERT_TRUE(refused.data);
    EXPECT_EQ(refused.data->error, "Invalid answers");
    EXPECT_EQ(refused.data->module_unlocked, "");
}

TEST(EndpointRecords, PaintingListWithWordsAndFileAddress) {
    auto r = from_text<PaintingSaveData>(R"({"data":{"paintings":[
        {"id":5,"meditation_time":180,"file":"_05_03_2026_18_04_09.png",
         "created_at":"2026-03-05T18:04:09.1234567+05:30","brush":"crayon",
         "user_painting_words":[{"id":1,"key":"calm","text":"Calm","hex":"#6FA8DC",
                                 "r":111,"g":168,"b":220,"isActive":true}, null],
         "bytes":"AAEC"}],
        "painting_url":"https://wisp.example.org/storage/paintings"}})");
    ASSERT_TRUE(r.data);
    // The list is an optional inside the optional data, so both are checked before it is
    // dereferenced.
    ASSERT_TRUE(r.data->paintings);
    ASSERT_EQ(r.data->paintings->size(), 1u);
    const PaintingInfo& p = r.data->paintings->front();
    EXPECT_EQ(p.id, 5);
    EXPECT_EQ(p.meditation_time, 180);
    EXPECT_EQ(p.file, "_05_03_2026_18_04_09.png");
    // A time with an offset is turned into local time, so its hour, and near midnight its day,
    // depends on the machine's time zone. The checks keep to parts that no zone changes for this
    // date.
    EXPECT_EQ(p.created_at.Kind(), DateTimeKind::Local);
    EXPECT_EQ(p.created_at.Year(), 2026);
    // One tick is a ten-millionth of a second, so all seven digits of .1234567 survive as 1234567.
    EXPECT_EQ(p.created_at.FractionTicks(), 1234567);
    EXPECT_EQ(p.brush, "crayon");
    // The null in the body keeps its place as an empty element, so the size is 2. Code that walks
    // the words has to test each one before using it.
    ASSERT_EQ(p.user_painting_words.size(), 2u);
    ASSERT_TRUE(p.user_painting_words[0]);
    EXPECT_EQ(p.user_painting_words[0]->text, "Calm");
    EXPECT_FALSE(p.user_painting_words[1]);
    // The body does contain "bytes", yet the field stays empty, so the mapping has to skip that
    // member.
    EXPECT_TRUE(p.bytes.empty());  // the image never comes in the list
    EXPECT_EQ(r.data->painting_url, "https://wisp.example.org/storage/paintings");

    // A reply without the list must be told apart from an empty list.
    auto no_list = from_text<PaintingSaveData>(R"({"data":{"painting_url":"x"}})");
    ASSERT_TRUE(no_list.data);
    EXPECT_FALSE(no_list.data->paintings);
    auto empty_list = from_text<PaintingSaveData>(R"({"data":{"paintings":[]}})");
    ASSERT_TRUE(empty_list.data && empty_list.data->paintings);
    EXPECT_TRUE(empty_list.data->paintings->empty());
    // With no "data" at all the outer optional is empty. Together with the two cases above, this
    // gives three different answers: no payload, a payload without a list, and an empty list.
    EXPECT_FALSE(from_text<PaintingSaveData>(R"({"message":"ok"})").data);
}

// The first entry uses the usual spelling of the keys; the second writes "Day_Scale", "CATEGORY"
// and "HasControl" and must fill the same members.
TEST(EndpointRecords, JournalListReadsKeysRegardlessOfCase) {
    auto r = from_text<EntriesData>(R"({"data":{"journals":[
        {"day_scale":4,"category":"Work","status":"published","category_index":2,
         "message":"Deadline on Friday","feelingsScale":1,"control":1,
         "hasControlMessage":"Put it away until next time",
         "created":"2021-03-04T10:11:12.5Z","createdLocal":"0001-01-01T00:00:00",
         "updatedOnTime":"2021-03-05T08:00:00+05:30","deletedOnTime":null,"hasControl":true},
        {"Day_Scale":1,"CATEGORY":"Family","Message":"Call home","HasControl":false,
         "Created":"2021-03-06T07:00:00+05:30"}]}})");
    ASSERT_TRUE(r.data && r.data->journals);
    // The reference points into r, which has to outlive it.
    const auto& list = *r.data->journals;
    ASSERT_EQ(list.size(), 2u);
    const Entry& a = list[0];
    EXPECT_EQ(a.day_scale, 4);
    EXPECT_EQ(a.category, "Work");
    EXPECT_EQ(a.status, "published");
    EXPECT_EQ(a.category_index, 2);
    EXPECT_EQ(a.message, "Deadline on Friday");
    EXPECT_EQ(a.feelingsScale, 1);
    EXPECT_EQ(a.control, 1);
    EXPECT_EQ(a.hasControlMessage, "Put it away until next time");
    EXPECT_EQ(a.created.Kind(), DateTimeKind::Utc);
    // The trailing Z gives a UTC time, and half a second is 5,000,000 ticks.
    EXPECT_EQ(a.created, DateTime(2021, 3, 4, 10, 11, 12, 5'000'000, DateTimeKind::Utc));
    // The first moment of year 1 equals a default DateTime, so a createdLocal sent this way cannot
    // be told from one that was never set.
    EXPECT_EQ(a.createdLocal, DateTime());
    ASSERT_TRUE(a.updatedOnTime);
    EXPECT_EQ(a.updatedOnTime->Kind(), DateTimeKind::Local);
    // For the optional times, a null leaves the value absent and does not turn it into a default
    // date.
    EXPECT_FALSE(a.deletedOnTime);

    const Entry& b = list[1];
    EXPECT_EQ(b.day_scale, 1);
    EXPECT_EQ(b.category, "Family");
    EXPECT_EQ(b.message, "Call home");
    EXPECT_FALSE(b.hasControl);
    // An offset is read as the same instant in the device's local time.
    EXPECT_EQ(b.created.Kind(), DateTimeKind::Local);
    // 07:00 at +05:30 is 01:30 UTC. Comparing in UTC makes the check hold in whatever time zone
    // the test runs.
    EXPECT_EQ(b.created.ToUniversalTime(), DateTime(2021, 3, 6, 1, 30, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(b.status, "Published");  // no status: the constructed value, never listed
    // This entry sends no feelingsScale, so the constructed value 2 remains, while the first
    // entry's 1 was read from the body.
    EXPECT_EQ(b.feelingsScale, 2);

    auto no_list = from_text<EntriesData>(R"({"data":{}})");
    ASSERT_TRUE(no_list.data);
    // As with the paintings, a missing list is absent, not empty.
    EXPECT_FALSE(no_list.data->journals);
}
