// A new user's whole road through the service, over real HTTP on loopback.
#include <regex>

#include "ServiceFixture.hpp"

namespace {

// Plays the app against a running service over HTTP and checks the answers step by step. The long
// test is one chain: the token, brush keys, question id, image address and mailed code found in
// one answer or mail go into later requests, and the counters read near its end depend on the
// writes before them, so steps cannot be moved or dropped alone. Shorter tests cover sign-in by
// phone number, the confirmation link, the optional registration fields and a restart. The last
// one looks at permissions on disk instead of answers, and so runs on SQLite alone.
Json entry(const std::string& created, const std::string& message, const std::string& status) {
    return Json{{"day_scale", 4},
                {"category", "Family"},
                {"status", status},
                {"category_index", 1},
                {"message", message},
                {"feelingsScale", 3},
                {"control", 1},
                {"hasControlMessage", "Put it away until next time"},
                {"created", created},
                {"createdLocal", "0001-01-01T00:00:00"},
                {"updatedOnTime", nullptr},
                {"deletedOnTime", nullptr},
                {"hasControl", true}};
}

// Returns a pointer into the array passed in, so that array must outlive the result, and null if
// no module has the name. The counter checks dereference it directly, relying on the five names
// checked in the first listing.
const Json* module(const Json& modules, const std::string& name) {
    for (const auto& m : modules)
        if (m["name"] == name) return &m;
    return nullptr;
}

}  // namespace

class ServiceStory : public ServiceFixture {};

TEST_P(ServiceStory, NewUserWalksEveryModule) {
    // Clinics for the registration form, ids as text.
    Answer clinics = get("clinics");
    ASSERT_EQ(clinics.status, 200);
    // A reference into the answer, not a copy, so clinics has to stay alive and unchanged while
    // list is in use.
    const Json& list = clinics.json["data"]["clinics"];
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(list[0]["id"].is_string());
    EXPECT_TRUE(list[0]["clinicians"][0]["id"].is_string());

    // Register, with the confirmation mail in the outbox, then a refused second registration.
    const std::string email = "sam.rivers@example.com";
    Answer reg = postForm("register", {{"name", "Sam Rivers"},
                                       {"email", email},
                                       {"password", "first-pass"},
                                       {"c_password", "first-pass"}});
    ASSERT_EQ(reg.status, 200) << reg.body;
    EXPECT_FALSE(reg.json["data"]["success"].get<std::string>().empty());
    // Exactly one mail so far. The refused registration that follows uses the same address in
    // capitals, which must still count as taken.
    EXPECT_EQ(mailCount(), 1);
    EXPECT_NE(newestMail().find("To: " + email), std::string::npos);
    Answer again = postForm("register", {{"name", "Sam"},
                                         {"email", "SAM.RIVERS@example.com"},
                                         {"password", "first-pass"},
                                         {"c_password", "first-pass"}});
    EXPECT_EQ(again.status, 422);
    // Refusals are keyed by the form field at fault, with the text for the user as the value.
    EXPECT_TRUE(again.json["data"]["error"]["email"].is_string());

    // Sign in the way the app does, and fail with a wrong password.
    Answer wrong = postForm(
        "login", {{"login", email}, {"password", "nope-nope"}, {"device_token", ""}, {"type", "2"}},
        "Bearer ");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_NE(wrong.error().find("Entered username and password is incorrect"), std::string::npos);
    Answer login = postForm(
        "login",
        {{"login", email}, {"password", "first-pass"}, {"device_token", "push-123"}, {"type", "2"}},
        "Bearer ");
    ASSERT_EQ(login.status, 200) << login.body;
    const std::string token = login.json["data"]["token"];
    // regex_match has to cover the whole string, so a token that is longer, shorter or in capitals
    // fails here.
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}")));
    EXPECT_EQ(login.json["data"]["userDetails"]["name"], "Sam Rivers");
    EXPECT_EQ(login.json["data"]["userDetails"]["email"], email);
    EXPECT_EQ(login.json["data"]["userDetails"]["device_token"], "push-123");
    const Json& words = login.json["data"]["words"];
    ASSERT_GE(words.size(), 3u);
    for (const char* k : {"id", "key", "text", "hex", "r", "g", "b", "isActive"})
        EXPECT_TRUE(words[0].contains(k)) << k;
    // Nothing with feeling words has been stored yet. The sign-in near the end of this test makes
    // the same check again and then expects the three words saved in between.
    EXPECT_EQ(login.json["data"]["feeling_words"], Json::array());

    // Modules: five in opening order, only the Oracle open, ladders with a MASTER tier.
    Answer mods = get("user/modules", token);
    ASSERT_EQ(mods.status, 200);
    const Json& modules = mods.json["data"]["modules"];
    // An ASSERT rather than an EXPECT, because the loop below indexes 0 to 4 and must not run on a
    // shorter list.
    ASSERT_EQ(modules.size(), 5u);
    const char* names[] = {"Oracle", "Meditation", "Journal", "Painting", "Dojo"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(modules[i]["name"], names[i]);
        EXPECT_EQ(modules[i]["status"], i == 0 ? "Unlocked" : "Locked");
        EXPECT_GE(modules[i]["stepValue"].get<int>(), 1);
        EXPECT_EQ(modules[i]["badges"].size(), 3u);
        EXPECT_EQ(modules[i]["badges"][2]["name"], "MASTER");
        EXPECT_EQ(modules[i]["total"], 0);
    }
    // A copy on purpose: mods is assigned a new answer further down, and a reference into the old
    // one would not outlive that. The brush keys are needed for the survey and the weekly
    // question.
    const Json brushes = modules[0]["child"];
    ASSERT_GE(brushes.size(), 2u);
    EXPECT_EQ(brushes[0]["status"], "Locked");
    EXPECT_EQ(modules[0]["total_brushes_available"], brushes.size());

    // The intake survey.
    Answer avail = get("getavailability", token);
    EXPECT_EQ(avail.json["data"]["details"]["survey_question_available"], 1);
    EXPECT_EQ(avail.json["data"]["details"]["weekly_question_available"], 0);
    Answer survey = get("surveyquestions", token);
    ASSERT_EQ(survey.status, 200);
    Json results = Json::array();
    bool multipart = false;
    for (const auto& q : survey.json["data"]["questions"]) {
        // The flag is the text "1", not a number or a boolean, and a comparison with the number 1
        // would be false.
        multipart |= q["is_multipart"] == "1";
        for (const auto& p : q["parts"]) {
            EXPECT_LE(p["options"].size(), 9u);
            EXPECT_EQ(p["options"][0]["is_selected"], false);
            // The size is read before the push, so the answers alternate over all parts of all
            // questions: size 0 gives "3", size 1 gives "0", size 2 gives "3" again.
            results.push_back({{"key", p["id"]}, {"value", results.size() % 2 ? "0" : "3"}});
        }
    }
    EXPECT_TRUE(multipart);
    const std::string firstBrush = brushes[0]["key"];
    Answer saved =
        postJson("survey/save", {{"questionResults", results}, {"module", firstBrush}}, token);
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_NE(saved.body.find("success"), std::string::npos);
    // Saving the survey unlocks the brush named in the request. This is the first of the two
    // unlocked brushes that the Oracle's counters show at the end.
    EXPECT_EQ(saved.json["data"]["module_unlocked"], firstBrush);
    Answer unlock = postForm("user/module/unlock", {{"key", "Meditation"}}, "Bearer " + token);
    ASSERT_EQ(unlock.status, 200);
    EXPECT_EQ(unlock.json["data"]["success"], "Meditation");

    // Age and gender first (id -1), then a weekly question; the path's trailing blank is fine.
    avail = get("getavailability", token);
    // The two flags have swapped since the first call: the survey is answered and no longer
    // offered, and the weekly question has become available.
    EXPECT_EQ(avail.json["data"]["details"]["survey_question_available"], 0);
    EXPECT_EQ(avail.json["data"]["details"]["weekly_question_available"], 1);
    Answer weekly = get("getweeklyquestion%20", token);
    ASSERT_EQ(weekly.status, 200) << weekly.body;
    EXPECT_EQ(weekly.json["data"]["details"]["id"], -1);
    Answer profile =
        postForm("profile/update", {{"name", "Sam Rivers"}, {"gender", "F"}, {"age", " 34"}},
                 "Bearer " + token);
    ASSERT_EQ(profile.status, 200) << profile.body;
    // The age was sent as text with a leading blank, " 34", and has to come back as the number 34.
    EXPECT_EQ(profile.json["data"]["userDetails"]["age"], 34);
    weekly = get("getweeklyquestion", token);
    // With age and gender stored, the same request now gives a real question, whose id starts from
    // 1 instead of the -1 above.
    const int weeklyId = weekly.json["data"]["details"]["id"];
    EXPECT_GE(weeklyId, 1);
    const std::string secondBrush = brushes[1]["key"];
    // The id goes back as text. The nested braces build an array holding one object with key and
    // value; one pair fewer would send a bare object instead of a list of results.
    Answer assessed =
        postJson("saveAssessmentAnswers",
                 {{"questionResults", {{{"key", std::to_string(weeklyId)}, {"value", "Well"}}}},
                  {"module", secondBrush}},
                 token);
    ASSERT_EQ(assessed.status, 200) << assessed.body;
    EXPECT_EQ(assessed.json["data"]["module_unlocked"], secondBrush);

    // A meditation, then its feeling words as a painting record.
    Answer med = postJson("user/saveMeditation",
                          {{"meditation_timestamp", "2026-03-05T18:04:09.1234567+05:30"},
                           {"meditation_badge_key", "meditation_novice"},
                           {"meditation_selected_duration", 300.0},
                           {"meditation_completed_duration", 297.5},
                           {"meditation_mandala", "3"},
                           {"meditation_audio", "Morning Light"},
                           {"meditation_sound", "Rain"}},
                          token);
    ASSERT_EQ(med.status, 200) << med.body;
    // This record is changed and sent again by the painting steps below, so whatever they leave
    // alone carries over: the three words and the meditation time of 297, which the painting list
    // is later checked for. Name and image are empty here because only the words are being
    // recorded.
    Json painting{{"created_at", "2026-03-05T18:10:00.5+05:30"},
                  {"words", {"Calm", "Hopeful", "Grateful"}},
                  {"module", "meditation"},
                  {"module_stage", "after_meditation"},
                  {"painting_name", ""},
                  {"painting", ""},
                  {"painting_url", ""},
                  {"brush", nullptr},
                  {"meditation_time", 297},
                  {"saved", Json::array()}};
    Answer words1 = postJson("user/save/painting", painting, token);
    ASSERT_EQ(words1.status, 200) << words1.body;
    EXPECT_NE(words1.body.find("success"), std::string::npos);
    // Together with the Meditation unlock above and the Dojo unlock below, this opens all the
    // modules that began as locked; the final listing expects none to be left.
    for (const char* m : {"Journal", "Painting"})
        EXPECT_EQ(postForm("user/module/unlock", {{"key", m}}, "Bearer " + token).status, 200);

    // The painting itself, saved twice under one name, then the end of the session.
    const std::string png = tinyPng();
    const std::string file = "_05_03_2026_18_20_00.png";
    painting["module"] = "painting";
    painting["module_stage"] = "before_painting";
    painting["painting_name"] = file;
    painting["painting"] = base64(png);
    painting["brush"] = "soft feather";
    // The second save must replace the first rather than add to it: both answer 200, and the list
    // below holds one painting.
    for (int i = 0; i < 2; ++i) {
        Answer p = postJson("user/save/painting", painting, token);
        ASSERT_EQ(p.status, 200) << p.body;
    }
    // The closing record has a stage and words but no image. It must be accepted without showing
    // up as another painting.
    painting["module_stage"] = "after_painting";
    painting["painting"] = "";
    painting["painting_name"] = "";
    EXPECT_EQ(postJson("user/save/painting", painting, token).status, 200);
    EXPECT_EQ(postForm("user/module/unlock", {{"key", "Dojo"}}, "Bearer " + token).status, 200);

    // The shrine's list and a plain download of the file.
    Answer listed = get("user/paintings?words=true", token);
    ASSERT_EQ(listed.status, 200);
    const Json& paintings = listed.json["data"]["paintings"];
    // Four records were sent, two with only words and two with the same file name, and together
    // they make one listed painting.
    ASSERT_EQ(paintings.size(), 1u);
    EXPECT_EQ(paintings[0]["file"], file);
    EXPECT_EQ(paintings[0]["brush"], "soft feather");
    EXPECT_EQ(paintings[0]["meditation_time"], 297);
    ASSERT_EQ(paintings[0]["user_painting_words"].size(), 3u);
    // The words come back in the order they were sent, each with its colour beside the text.
    EXPECT_EQ(paintings[0]["user_painting_words"][0]["text"], "Calm");
    EXPECT_TRUE(paintings[0]["user_painting_words"][0]["hex"].is_string());
    const std::string url = listed.json["data"]["painting_url"];
    // The matches are iterators into url, which is why url is a named string that lives as long as
    // m. Group 1 is the host with its port, group 2 the path.
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(url, m, std::regex(R"(http://([^/]+)(/api/paintings/[0-9a-f]{64}))")))
        << url;
    // This client sends no token: the 64 hex digits in the path are all that a download needs.
    httplib::Client plain(("http://" + m[1].str()).c_str());
    auto image = plain.Get((m[2].str() + "/" + file).c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->body, png);
    EXPECT_EQ(plain.Get((m[2].str() + "/_01_01_2020_00_00_00.png").c_str())->status, 404);

    // Journal: write two, edit one (the same instant written with another offset), delete.
    const std::string t1 = "2026-03-05T10:11:12.1234567+05:30";
    const std::string t2 = "2026-03-06T09:00:00+05:30";
    ASSERT_EQ(postJson("user/journal/save", entry(t1, "Work felt heavy today.", "published"), token)
                  .status,
              200);
    ASSERT_EQ(
        postJson("user/journal/save", entry(t2, "A calm walk by the river.", "published"), token)
            .status,
        200);
    // 10:11:12 at +05:30 is 04:41:12 in UTC, so this names the first entry again. Entries are
    // matched by instant and not by the text of the time, and the list must still hold two, with
    // the new message in the first.
    Json edit =
        entry("2026-03-05T04:41:12.1234567Z", "Work felt lighter after a walk.", "published");
    edit["updatedOnTime"] = "2026-03-07T08:00:00+05:30";
    ASSERT_EQ(postJson("user/journal/save", edit, token).status, 200);
    Answer journals = get("user/journals", token);
    ASSERT_EQ(journals.status, 200);
    ASSERT_EQ(journals.json["data"]["journals"].size(), 2u);
    EXPECT_EQ(journals.json["data"]["journals"][0]["message"], "Work felt lighter after a walk.");
    // The time of the edit is returned in the form it was sent, with its own offset, not converted
    // to UTC.
    EXPECT_EQ(journals.json["data"]["journals"][0]["updatedOnTime"], "2026-03-07T08:00:00+05:30");
    // The two entries are deleted in two different ways, this one by saving it with the status
    // deleted and the other by a delete request that gives only its time. Both must end up the
    // same.
    Json gone = entry(t1, "Work felt lighter after a walk.", "deleted");
    gone["deletedOnTime"] = "2026-03-08T08:00:00+05:30";
    ASSERT_EQ(postJson("user/journal/save", gone, token).status, 200);
    ASSERT_EQ(postJson("user/journal/delete", {{"created", t2}}, token).status, 200);
    journals = get("user/journals", token);
    // Deleting does not remove an entry from the list: both are still returned, marked as deleted
    // and with the time of deletion.
    ASSERT_EQ(journals.json["data"]["journals"].size(), 2u);
    for (const auto& j : journals.json["data"]["journals"]) {
        EXPECT_EQ(j["status"], "deleted");
        EXPECT_FALSE(j["deletedOnTime"].is_null());
    }
    // A deleted entry is final. Saving it as published again is answered with 409, a conflict, and
    // so does not bring it back.
    EXPECT_EQ(postJson("user/journal/save", entry(t1, "back again", "published"), token).status,
              409);

    // Activity log; counters follow what was stored.
    Json visit{{"id", "visit"},
               {"type", 1},
               {"timezone", "India Standard Time"},
               {"latitude", 0},
               {"longitude", 0},
               {"session_id", "2026-03-05T18:00:00+05:30"},
               {"code", "shrine"},
               {"device_id", "device-1"},
               {"start_timestamp", "2026-03-05T18:30:00+05:30"},
               {"duration", 0}};
    ASSERT_EQ(postJson("user/tracking/log/save", visit, token).status, 200);
    // Replaces the first listing, so the reference modules must not be used from here on; after
    // takes its place.
    mods = get("user/modules", token);
    const Json& after = mods.json["data"]["modules"];
    for (const auto& mod : after) EXPECT_EQ(mod["status"], "Unlocked") << mod["name"];
    // One brush came from the survey and one from the weekly question.
    EXPECT_EQ((*module(after, "Oracle"))["total"], 2);
    EXPECT_EQ((*module(after, "Oracle"))["unlocked_brushes_count"], 2);
    EXPECT_EQ((*module(after, "Oracle"))["child"][0]["status"], "Unlocked");
    EXPECT_EQ((*module(after, "Meditation"))["total"], 1);
    EXPECT_EQ((*module(after, "Meditation"))["total_painting"], 1);
    // The two journal counters differ: total still counts both entries although they are deleted,
    // while total_journals leaves them out. The edit and the deletion were saves too, but of an
    // entry already counted, so total is 2 and not 4.
    EXPECT_EQ((*module(after, "Journal"))["total"], 2);
    EXPECT_EQ((*module(after, "Journal"))["total_journals"], 0);
    EXPECT_EQ((*module(after, "Dojo"))["total"], 1);

    // The next sign-in brings the last feeling words back.
    login = postForm("login", {{"login", email}, {"password", "first-pass"}, {"device_token", ""}},
                     "Bearer " + token);
    ASSERT_EQ(login.status, 200);
    // All the painting records above carried these three words, and they have to return in the
    // same order.
    EXPECT_EQ(login.json["data"]["feeling_words"], Json({"Calm", "Hopeful", "Grateful"}));

    // Password reset by the mailed code; the new password ends the old sessions.
    Answer reset = postForm("password/reset", {{"login", email}});
    ASSERT_EQ(reset.status, 200) << reset.body;
    std::smatch code;
    // Kept in a variable because code points into it, and it is read in several requests below.
    const std::string mail = newestMail();
    ASSERT_TRUE(std::regex_search(mail, code, std::regex(R"(\b([0-9]{6})\b)"))) << mail;
    // The wrong code must be sure to differ from the mailed one, so it is 000000 unless that
    // happens to be the real code, and then 111111. A single wrong try must not use up the real
    // code, which is accepted next.
    EXPECT_EQ(
        postForm("password/verify", {{"otp", code[1] == "000000" ? "111111" : "000000"}}).status,
        422);
    Answer verified = postForm("password/verify", {{"otp", code[1]}});
    ASSERT_EQ(verified.status, 200) << verified.body;
    // The success field carries a token here, not a message. Setting the new password takes both
    // this token and the mailed code.
    const std::string resetToken = verified.json["data"]["success"];
    Answer created = postForm("password/create", {{"otp", code[1]},
                                                  {"token", resetToken},
                                                  {"password", "second-pass"},
                                                  {"c_password", "second-pass"}});
    ASSERT_EQ(created.status, 200) << created.body;
    EXPECT_EQ(get("user/modules", token).status, 401);
    // Code and token work once. The repeat is refused with 422, and the sign-in with second-pass
    // below shows that third-pass was not stored.
    EXPECT_EQ(postForm("password/create", {{"otp", code[1]},
                                           {"token", resetToken},
                                           {"password", "third-pass"},
                                           {"c_password", "third-pass"}})
                  .status,
              422);
    EXPECT_EQ(postForm("login", {{"login", email}, {"password", "first-pass"}}, "Bearer ").status,
              401);
    login = postForm("login", {{"login", email}, {"password", "second-pass"}, {"type", "2"}},
                     "Bearer ");
    ASSERT_EQ(login.status, 200);
    const std::string token2 = login.json["data"]["token"];

    // Sign out: the token stops working.
    EXPECT_EQ(get("logout", token2).status, 200);
    EXPECT_EQ(get("user/modules", token2).status, 401);
}

TEST_P(ServiceStory, SignInByPhoneNumberAndResendConfirmation) {
    Answer reg = postForm("register", {{"name", "Ari"},
                                       {"email", "ari@example.org"},
                                       {"password", "pass-word"},
                                       {"c_password", "pass-word"},
                                       {"phone_number", "+44-7700900123"}});
    ASSERT_EQ(reg.status, 200) << reg.body;
    // The login field takes a phone number as well as an e-mail address.
    Answer login = postForm("login",
                            {{"login", "+44-7700900123"},
                             {"password", "pass-word"},
                             {"device_token", ""},
                             {"type", "2"}},
                            "Bearer ");
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(login.json["data"]["userDetails"]["phone_number"], "+44-7700900123");
    // Only the phone number is taken here, the address being new, so the refusal must name that
    // field and not the e-mail.
    Answer dup = postForm("register", {{"name", "Bo"},
                                       {"email", "bo@example.org"},
                                       {"password", "pass-word"},
                                       {"c_password", "pass-word"},
                                       {"phone_number", "+44-7700900123"}});
    EXPECT_EQ(dup.status, 422);
    EXPECT_TRUE(dup.json["data"]["error"]["phone_number"].is_string());
    EXPECT_FALSE(dup.json["data"]["error"].contains("email"));

    // The confirmation link from the mail confirms the address once.
    Answer resend = postForm("resend-verfication-email", {{"login", "ari@example.org"}});
    ASSERT_EQ(resend.status, 200);
    std::smatch link;
    const std::string mail = newestMail();
    // The group leaves out /api/, since only the rest of the path is passed to get below.
    ASSERT_TRUE(std::regex_search(mail, link, std::regex(R"(/api/(email/verify/[0-9a-f]{64}))")));
    // No token is passed, because a link in a mail is opened outside the signed-in app. The answer
    // is accordingly an HTML page and not JSON.
    Answer confirmed = get(link[1]);
    EXPECT_EQ(confirmed.status, 200);
    EXPECT_NE(confirmed.body.find("Your e-mail address is confirmed."), std::string::npos);
    EXPECT_EQ(confirmed.headers.find("Content-Type")->second, "text/html; charset=utf-8");
    Answer again = get(link[1]);
    EXPECT_EQ(again.status, 200);
    EXPECT_NE(again.body.find("Your e-mail address is already confirmed."), std::string::npos);
    // A link of the right form that was not issued gives 404, unlike one already used, which still
    // answers 200.
    EXPECT_EQ(get("email/verify/" + std::string(64, '0')).status, 404);
    login = postForm("login", {{"login", "ari@example.org"}, {"password", "pass-word"}}, "Bearer ");
    EXPECT_FALSE(login.json["data"]["userDetails"]["email_verified_at"].is_null());
    EXPECT_EQ(postForm("resend-verfication-email", {{"login", "nobody@example.org"}}).status, 404);
}

// What a person says about themselves at registration is kept; what does not fit is refused
// by the field it names.
TEST_P(ServiceStory, RegistrationKeepsGenderAgeAndTheAgreementAnswer) {
    const httplib::Params base{{"name", "Ivy"}, {"password", "pass-word"}, {"c_password", "pass-word"}};
    struct Case {
        const char* gender;
        const char* age;
        const char* consent;
        const char* refusedField;  // empty: accepted
    };
    // An age of -1 is accepted and returned as it is, while 1 and 128 are out of range and 2x is
    // refused instead of being read as 2. Consent has to be 0 or 1, so yes is refused.
    const Case cases[] = {
        {"F", "29", "1", ""},       {"Prefer to not say", "-1", "0", ""}, {"X", "29", "1", "gender"},
        {"M", "1", "1", "age"},     {"M", "128", "1", "age"},             {"M", "2x", "1", "age"},
        {"O", "40", "yes", "consent"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gender) + "/" + c.age + "/" + c.consent);
        // Each case gets its own address, ivy1, ivy2 and so on; otherwise the second accepted case
        // would be refused for a taken e-mail instead of being judged on its own fields.
        const std::string email = "ivy" + std::to_string(++n) + "@example.org";
        httplib::Params form = base;
        form.emplace("email", email);
        form.emplace("gender", c.gender);
        form.emplace("age", c.age);
        form.emplace("consent", c.consent);
        Answer reg = postForm("register", form);
        // Looks at the first character, which is the closing zero when the string is empty, that
        // is, when the case should be accepted.
        if (*c.refusedField) {
            EXPECT_EQ(reg.status, 422) << reg.body;
            EXPECT_TRUE(reg.json["data"]["error"].contains(c.refusedField)) << reg.body;
            continue;
        }
        ASSERT_EQ(reg.status, 200) << reg.body;
        Answer login = postForm("login", {{"login", email}, {"password", "pass-word"}}, "Bearer ");
        ASSERT_EQ(login.status, 200) << login.body;
        EXPECT_EQ(login.json["data"]["userDetails"]["gender"], c.gender);
        // The form sends age and consent as text and the answer holds numbers, so the expected
        // values are converted before comparing.
        EXPECT_EQ(login.json["data"]["userDetails"]["age"], std::stoi(c.age));
        EXPECT_EQ(login.json["data"]["userDetails"]["consent"], std::stoi(c.consent));
    }
}

TEST_P(ServiceStory, AnsweredWritesSurviveARestart) {
    const std::string token = signUp("keep@example.com");
    ASSERT_EQ(postJson("user/journal/save",
                       entry("2026-01-02T03:04:05+01:00", "Remember this.", "published"), token)
                  .status,
              200);
    restart();
    // The token was given out before the restart, so a 200 here shows that the session was kept as
    // well as the entry.
    Answer journals = get("user/journals", token);
    ASSERT_EQ(journals.status, 200);
    ASSERT_EQ(journals.json["data"]["journals"].size(), 1u);
    EXPECT_EQ(journals.json["data"]["journals"][0]["message"], "Remember this.");
}

WISP_ON_BOTH_STORES(ServiceStory);

// The service's database and folders hold every user's data: only the owner may read them.
// (A PostgreSQL server keeps its files under its own account.)
class ServiceFileModes : public ServiceFixture {};

TEST_P(ServiceFileModes, ItsDatabaseAndFoldersAreTheOwnersAlone) {
    signUp("modes@example.org");  // a mail goes to the outbox
    // Masks the result down to the nine read, write and execute bits, so that set-id and sticky
    // bits do not disturb the comparisons.
    auto mode = [](const std::filesystem::path& p) {
        return static_cast<unsigned>(std::filesystem::status(p).permissions()) & 0777u;
    };
    EXPECT_EQ(mode(settings_.database), 0600u);
    // A folder needs its execute bit to be entered, hence 0700 where the database file has 0600.
    EXPECT_EQ(mode(settings_.outbox), 0700u);
    // For the mails only the bits of group and others matter: 0600 & 0077 is 0 and passes, while
    // 0640 & 0077 leaves 0040 and fails.
    for (const auto& f : std::filesystem::directory_iterator(settings_.outbox))
        EXPECT_EQ(mode(f.path()) & 0077u, 0u) << f.path();
    // A database that an older build left readable is narrowed at the next start.
    std::filesystem::permissions(settings_.database, std::filesystem::perms(0644));
    restart();
    EXPECT_EQ(mode(settings_.database), 0600u);
}
WISP_ON_SQLITE(ServiceFileModes);
