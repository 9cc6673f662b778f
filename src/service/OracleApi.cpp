/*
 * Serves the survey, the weekly question and the profile form, and works out which of them is
 * waiting for a user. What is due is not stored: state() derives it on each call from the user's
 * row and the weekly answers. Finishing the survey starts the weekly interval, and each weekly
 * answer restarts it and moves on to the next question. A profile without age or gender takes
 * precedence over both. The saving handlers check their input before the first write, so a refusal
 * leaves the stored answers alone.
 */
#include "service/OracleApi.hpp"

#include <algorithm>
#include <cctype>

#include "service/AccountApi.hpp"
#include "service/BodyCheck.hpp"
#include "service/IsoTime.hpp"

namespace wisp::service {

namespace {

std::string trim(const std::string& s) {
    // Blanks alone give npos, and substr would throw on that, hence the test. For "  ab " b is 2
    // and e is 3, so two characters are kept.
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool allDigits(const std::string& s) {
    // Callers rely on this before std::stoi, which throws when there is no number; all_of alone
    // would accept an empty text.
    return !s.empty() && std::all_of(s.begin(), s.end(), ::isdigit);
}

}  // namespace

OracleApi::OracleApi(ServiceContext& context) : ctx_(context) {
    auto bind = [this](Reply (OracleApi::*m)(Call&)) {
        return [this, m](Call& c) { return (this->*m)(c); };
    };
    routes_ = {
        {"GET", "getavailability", Access::Bearer, Input::None, bind(&OracleApi::availability)},
        {"GET", "surveyquestions", Access::Bearer, Input::None, bind(&OracleApi::survey)},
        // The app's path ends in a blank, which some clients send encoded.
        {"GET", "getweeklyquestion(?: |\\+)*", Access::Bearer, Input::None,
         bind(&OracleApi::weeklyQuestion)},
        {"POST", "survey/save", Access::Bearer, Input::Json, bind(&OracleApi::saveSurvey)},
        {"POST", "saveAssessmentAnswers", Access::Bearer, Input::Json,
         bind(&OracleApi::saveAssessment)},
        {"POST", "profile/update", Access::Bearer, Input::Form, bind(&OracleApi::updateProfile)},
    };
}

OracleApi::State OracleApi::state(Database::Transaction& tx, std::int64_t userId) const {
    State st;
    std::int64_t since = 0;
    {
        auto s = tx.query(
            "SELECT survey_done_at, age IS NOT NULL AND gender IS NOT NULL FROM users "
            "WHERE id = ?",
            userId);
        if (!s.step()) return st;
        st.surveyDone = !s.isNull(0);
        since = s.integer(0);
        st.profileComplete = s.integer(1) != 0;
    }
    {
        auto s = tx.query("SELECT COUNT(*), MAX(saved_at) FROM weekly_answers WHERE user_id = ?",
                          userId);
        if (s.step()) {
            st.weeklyAnswers = s.integer(0);
            // MAX is null while there are no answers; the interval then runs from the survey.
            if (!s.isNull(1)) since = std::max(since, s.integer(1));
        }
    }
    // With an interval of 600 seconds, a survey done at 1000 and a last answer at 5000, the next
    // question is due from 5600 on. Without age and gender it is due at once.
    st.weeklyDue =
        st.surveyDone && (!st.profileComplete ||
                          IsoTime::nowSeconds() - since >= ctx_.settings.weeklyInterval.count());
    return st;
}

Reply OracleApi::availability(Call& call) {
    const State st = state(call.db(), call.userId);
    // weeklyDue requires surveyDone, so the two flags are never both 1.
    return Reply::ok({{"details",
                       {{"weekly_question_available", st.weeklyDue ? 1 : 0},
                        {"survey_question_available", st.surveyDone ? 0 : 1},
                        {"survey_week", ctx_.content.survey().value("survey_week", "")}}}});
}

Reply OracleApi::survey(Call&) {
    Json questions = Json::array();
    for (const auto& q : ctx_.content.survey()["questions"]) {
        Json parts = Json::array();
        for (const auto& p : q["parts"]) {
            Json options = Json::array();
            for (const auto& o : p["options"])
                options.push_back({{"key", o.value("key", "")},
                                   {"info", o.value("info", "")},
                                   {"is_selected", false}});
            parts.push_back(
                {{"id", p["id"]}, {"info", p.value("info", "")}, {"options", std::move(options)}});
        }
        // Braced lists are evaluated from left to right, so parts.size() is read before parts is
        // moved from; keep that order.
        questions.push_back({{"id", q.value("id", "")},
                             {"type", q.value("type", "")},
                             {"info", q.value("info", "")},
                             {"is_multipart", parts.size() > 1 ? "1" : "0"},
                             {"parts", std::move(parts)}});
    }
    return Reply::ok({{"questions", std::move(questions)}});
}

Reply OracleApi::weeklyQuestion(Call& call) {
    const State st = state(call.db(), call.userId);
    // The id -1 is no weekly question: saveAssessment refuses it, as "-1" is not all digits, and
    // age and gender are saved by updateProfile.
    if (!st.profileComplete)
        return Reply::ok({{"details",
                           {{"id", -1},
                            {"question",
                             "Wisp would like to know you a little better: how old "
                             "are you, and what is your gender?"}}}});
    const auto& all = ctx_.content.weeklyQuestions();
    // The count of saved answers picks the question, so the same one comes back until an answer is
    // saved, and the list starts over at its end: with 5 questions, 7 answers give index 2.
    const auto& q = all[static_cast<size_t>(st.weeklyAnswers) % all.size()];
    return Reply::ok({{"details", {{"id", q["id"]}, {"question", q.value("question", "")}}}});
}

std::string OracleApi::awardBrush(Call& call, const std::string& key) {
    // An unknown key awards nothing and does not fail the save. A brush already unlocked keeps its
    // row, and its key is still returned.
    if (key.empty() || !ctx_.content.findBrush(key)) return {};
    call.db().exec(
        "INSERT INTO user_brushes(user_id, brush, unlocked_at) VALUES (?, ?, ?) "
        "ON CONFLICT DO NOTHING",
        call.userId, key, IsoTime::nowSeconds());
    return key;
}

Reply OracleApi::saveSurvey(Call& call) {
    BodyCheck b(call.body);
    const Json* results = b.array("questionResults", 500);
    const std::string module = b.text("module", 100, false);
    if (!b.ok()) return b.refusal();
    if (results->empty()) return Reply::error(422, "The survey answers are empty.");
    std::vector<std::pair<std::string, std::string>> answers;
    for (const auto& r : *results) {
        if (!r.is_object()) return Reply::error(422, "Every survey answer must be an object.");
        BodyCheck a(r);
        const std::string key = a.text("key", 100, true, false);
        const std::string value = a.text("value", 2, true, false);
        if (!a.ok()) return a.refusal();
        const int options = ctx_.content.surveyOptionCount(key);
        if (options == 0) return Reply::error(422, "The survey has no question " + key + ".");
        // The digit test must come first, as std::stoi throws on text without a number. With 4
        // options "4" passes and "5" is refused.
        if (!allDigits(value) || std::stoi(value) > options)
            return Reply::error(422, "The answer to " + key + " is not one of its options.");
        answers.emplace_back(key, value);
    }
    auto& tx = call.db();
    const std::int64_t now = IsoTime::nowSeconds();
    // The new set replaces the old one whole, so parts left out of this save lose their answers.
    tx.exec("DELETE FROM survey_answers WHERE user_id = ?", call.userId);
    for (const auto& [key, value] : answers)
        tx.exec("INSERT INTO survey_answers(user_id, part_id, value, saved_at) VALUES (?, ?, ?, ?)",
                call.userId, key, value, now);
    // COALESCE keeps the first completion time, so saving the survey again does not put off the
    // weekly question.
    tx.exec("UPDATE users SET survey_done_at = COALESCE(survey_done_at, ?) WHERE id = ?", now,
            call.userId);
    return Reply::ok({{"success", "Thank you! Your answers have been saved."},
                      {"module_unlocked", awardBrush(call, module)}});
}

Reply OracleApi::saveAssessment(Call& call) {
    BodyCheck b(call.body);
    const Json* results = b.array("questionResults", 1);
    const std::string module = b.text("module", 100, false);
    if (!b.ok()) return b.refusal();
    if (results->size() != 1 || !(*results)[0].is_object())
        return Reply::error(422, "A weekly answer holds exactly one answer.");
    BodyCheck a((*results)[0]);
    const std::string key = a.text("key", 10, true, false);
    const std::string value = a.text("value", 2000, true, false);
    if (!a.ok()) return a.refusal();
    // Six digits at most fit an int, so std::stoi cannot overflow here; the tests must keep this
    // order.
    if (!allDigits(key) || key.size() > 6 || !ctx_.content.findWeekly(std::stoi(key)))
        return Reply::error(422, "There is no weekly question " + key + ".");
    // Trimmed for the test only; the value is stored as sent.
    if (trim(value).empty()) return Reply::error(422, "The weekly answer is empty.");
    call.db().exec(
        "INSERT INTO weekly_answers(user_id, question_id, value, saved_at) VALUES (?, ?, ?, ?)",
        call.userId, std::stoi(key), value, IsoTime::nowSeconds());
    return Reply::ok({{"success", "Thank you for sharing how your week went."},
                      {"module_unlocked", awardBrush(call, module)}});
}

Reply OracleApi::updateProfile(Call& call) {
    static const char* const kGenders[] = {"F", "M", "O", "Prefer to not say"};
    const std::string gender = trim(call.field("gender"));
    std::string age = trim(call.field("age"));
    const std::string name = trim(call.field("name"));
    if (std::find(std::begin(kGenders), std::end(kGenders), gender) == std::end(kGenders))
        return Reply::error(422, "Please specify your gender.");
    // A leading plus is dropped and a minus kept, so "+25" becomes "25". "--1" still has a sign in
    // digits and is refused below.
    if (!age.empty() && (age[0] == '+' || age[0] == '-')) {
        const bool negative = age[0] == '-';
        age = age.substr(1);
        if (negative) age = "-" + age;
    }
    const std::string digits = !age.empty() && age[0] == '-' ? age.substr(1) : age;
    if (!allDigits(digits) || digits.size() > 3)
        return Reply::error(422, "Please enter a valid age.");
    const int years = std::stoi(age);
    // -1 is the one value outside 2 to 127 that passes. It is stored like an age, so state()
    // counts the profile as complete.
    if (years != -1 && (years < 2 || years > 127))
        return Reply::error(422, "Please enter a valid age.");
    auto& tx = call.db();
    tx.exec("UPDATE users SET gender = ?, age = ?, updated_at = ? WHERE id = ?", gender, years,
            IsoTime::nowUtc(), call.userId);
    // The name is optional: an empty or overlong one leaves the stored name alone without failing
    // the update.
    if (!name.empty() && name.size() <= 100)
        tx.exec("UPDATE users SET name = ? WHERE id = ?", name, call.userId);
    return Reply::ok({{"success", "Thank you! Your profile has been updated."},
                      {"userDetails", AccountApi::userDetails(tx, call.userId)}});
}

}  // namespace wisp::service
