/*
 * Turns seed text or the rows of the content table into one checked JSON document and looks things
 * up in it. parse() and load() both end in check(), so the lookups can index the fields they need
 * directly. store() writes each section as a row of its own, and load() joins the rows again under
 * their names. kSections drives both the storing and the test for missing sections.
 */
#include "service/SeedContent.hpp"

#include <algorithm>
#include <cctype>

namespace wisp::service {

namespace {

const char* const kSections[] = {"clinics", "survey",  "weekly_questions",
                                 "words",   "modules", "brushes"};

// The sizes are compared first because std::equal reads as many characters of `b` as `a` has.
// tolower() is undefined for most negative values, hence the casts.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Returns the first problem found as text, or an empty string when the document passes.
std::string SeedContent::check(const Json& doc) {
    if (!doc.is_object()) return "the seed is not a JSON object";
    for (const char* s : kSections)
        if (!doc.contains(s)) return std::string("the seed lacks \"") + s + "\"";
    for (const auto& c : doc["clinics"]) {
        // value() gives null for a missing field, so absence and a wrong type fail the same test.
        if (!c.value("id", Json()).is_number_integer() || !c.value("name", Json()).is_string() ||
            !c.value("clinicians", Json()).is_array())
            return "a clinic needs id, name and clinicians";
    }
    // value() returns a copy; binding it to a const reference keeps that copy alive for the scope.
    const Json& questions = doc["survey"].value("questions", Json());
    if (!questions.is_array() || questions.empty()) return "the survey has no questions";
    for (const auto& q : questions) {
        const Json& parts = q.value("parts", Json());
        if (!parts.is_array() || parts.empty()) return "a survey question has no parts";
        for (const auto& p : parts) {
            const Json& options = p.value("options", Json());
            if (!p.value("id", Json()).is_string() || !options.is_array() || options.empty() ||
                options.size() > 9)
                return "a survey part needs an id and one to nine options";
        }
    }
    for (const auto& w : doc["weekly_questions"])
        if (!w.value("id", Json()).is_number_integer() || w["id"].get<int>() < 1)
            return "a weekly question needs a positive id";
    if (doc["weekly_questions"].empty()) return "there are no weekly questions";
    for (const auto& w : doc["words"])
        for (const char* k : {"id", "key", "text", "hex", "r", "g", "b"})
            if (!w.contains(k)) return std::string("a word lacks \"") + k + "\"";
    static const char* const kModules[] = {"Oracle", "Meditation", "Journal", "Painting", "Dojo"};
    if (doc["modules"].size() != 5) return "there must be five modules";
    for (size_t i = 0; i < 5; ++i) {
        const Json& m = doc["modules"][i];
        // ProgressApi looks up its totals by these names and throws on another, so a new module
        // needs a change there too.
        if (m.value("name", "") != kModules[i]) return "modules must be in their opening order";
        // A missing stepValue reads as 0 and fails here.
        if (!m.value("badges", Json()).is_array() || m.value("stepValue", 0) < 1)
            return "a module needs badges and a stepValue of at least 1";
    }
    for (const auto& b : doc["brushes"])
        if (!b.value("key", Json()).is_string() || !b.value("name", Json()).is_string())
            return "a brush needs a name and a key";
    return {};
}

std::optional<SeedContent> SeedContent::parse(std::string_view text, std::string& error) {
    // The last argument turns exceptions off; bad text gives a discarded value instead.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "the seed is not valid JSON";
        return std::nullopt;
    }
    error = check(doc);
    if (!error.empty()) return std::nullopt;
    return SeedContent(std::move(doc));
}

void SeedContent::store(Database& db) const {
    // One transaction covers all sections, and a row that already exists gets the new text.
    auto tx = db.begin();
    for (const char* s : kSections)
        tx.exec(
            "INSERT INTO content(name, json) VALUES (?, ?) ON CONFLICT(name) DO UPDATE SET "
            "json = excluded.json",
            s, doc_[s].dump());
    tx.commit();
}

std::optional<SeedContent> SeedContent::load(Database& db, std::string& error) {
    Json doc = Json::object();
    auto tx = db.begin();
    auto s = tx.query("SELECT name, json FROM content");
    while (s.step()) {
        Json part = Json::parse(s.text(1), nullptr, false);
        if (part.is_discarded()) {
            error = "stored content \"" + s.text(0) + "\" is damaged";
            return std::nullopt;
        }
        doc[s.text(0)] = std::move(part);
    }
    // A section without a row is absent from `doc`, and check() names it in the error.
    error = check(doc);
    if (!error.empty()) return std::nullopt;
    return SeedContent(std::move(doc));
}

// Returns a pointer into doc_, valid only while this object keeps its document, or null for an
// unknown name. The other find methods do the same.
const SeedContent::Json* SeedContent::findModule(std::string_view name) const {
    for (const auto& m : modules())
        if (m["name"].get<std::string>() == name) return &m;
    return nullptr;
}

const SeedContent::Json* SeedContent::findBrush(std::string_view key) const {
    for (const auto& b : brushes())
        if (b["key"].get<std::string>() == key) return &b;
    return nullptr;
}

const SeedContent::Json* SeedContent::findWord(std::string_view text) const {
    // check() asks only that `text` is present, so its type is tested here.
    for (const auto& w : words())
        if (w["text"].is_string() && sameText(w["text"].get<std::string>(), text)) return &w;
    return nullptr;
}

const SeedContent::Json* SeedContent::findWeekly(int id) const {
    for (const auto& w : weeklyQuestions())
        if (w["id"].get<int>() == id) return &w;
    return nullptr;
}

bool SeedContent::isSurveyPart(std::string_view partId) const {
    // check() refuses a part without options, so a count of 0 means an unknown id.
    return surveyOptionCount(partId) > 0;
}

int SeedContent::surveyOptionCount(std::string_view partId) const {
    for (const auto& q : survey()["questions"])
        for (const auto& p : q["parts"])
            if (p["id"].get<std::string>() == partId) return static_cast<int>(p["options"].size());
    return 0;
}

}  // namespace wisp::service
