#pragma once
// The service's fixed content: clinics with clinicians, the intake survey, the weekly
// questions, the feeling-word catalogue, the five modules with their badge ladders and the
// Oracle's brushes. Read from the seed JSON into a new database, then from the database at
// every start. Immutable after load; any thread may read it.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "service/Database.hpp"

namespace wisp::service {

class SeedContent {
  public:
    using Json = nlohmann::ordered_json;

    // The seed compiled into the program (src/service/seed.json).
    static std::string_view builtIn();

    // Parses and checks seed text; nullopt with a reason in `error` when it does not hold
    // everything the endpoints need.
    static std::optional<SeedContent> parse(std::string_view text, std::string& error);
    // Stores the content into the database's content table (a new database).
    void store(Database& db) const;
    // Reads the content back from the database; nullopt when it is missing or damaged.
    static std::optional<SeedContent> load(Database& db, std::string& error);

    const Json& clinics() const { return doc_["clinics"]; }
    const Json& survey() const { return doc_["survey"]; }
    const Json& weeklyQuestions() const { return doc_["weekly_questions"]; }
    const Json& words() const { return doc_["words"]; }
    const Json& modules() const { return doc_["modules"]; }
    const Json& brushes() const { return doc_["brushes"]; }

    const Json* findModule(std::string_view name) const;
    const Json* findBrush(std::string_view key) const;
    const Json* findWord(std::string_view text) const;  // case-insensitive on `text`
    const Json* findWeekly(int id) const;
    bool isSurveyPart(std::string_view partId) const;
    int surveyOptionCount(std::string_view partId) const;

  private:
    explicit SeedContent(Json doc) : doc_(std::move(doc)) {}
    static std::string check(const Json& doc);

    Json doc_;
};

}  // namespace wisp::service
