#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/Json.hpp"

namespace {

using engine::json::Json;

enum class Mood { Calm = 0, Busy = 1, Tired = 7 };

struct Word {
    std::string word;
    int id = -1;
    WISP_FIELDS(word, id)
};

struct Response {
    int code = 0;
    std::string error;
    WISP_FIELDS(code, error)
};

struct Entry : Response {
    std::string message = "unset";
    bool hasControl = true;
    Mood mood = Mood::Busy;
    double duration = 0.5;
    float latitude = 2.5f;
    std::int8_t small = 3;
    std::uint16_t count = 4;
    std::int64_t big = 5;
    std::optional<std::string> deletedOn;
    std::optional<int> level = 9;
    std::optional<Word> favourite;
    std::vector<Word> words;
    std::vector<int> steps = {1, 2};
    std::map<std::string, int> flags;
    Word nested;
    WISP_FIELDS_DERIVED(Response, message, hasControl, mood, duration, latitude, small, count, big,
                        deletedOn, level, favourite, words, steps, flags, nested)
};

TEST(Json, FillsNestedAndDerivedRecordsByName) {
    auto e = engine::json::from_text<Entry>(R"({
        "code": 200, "error": "none", "message": "hello", "hasControl": false, "mood": 7,
        "duration": 12.25, "latitude": 1, "small": -8, "count": 65535, "big": -9000000000,
        "words": [{"word": "calm", "id": 3}, {"word": "warm"}],
        "flags": {"a": 1, "b": 2}, "nested": {"word": "deep", "id": 11},
        "favourite": {"word": "kind", "id": 2}})");
    EXPECT_EQ(e.code, 200);
    EXPECT_EQ(e.error, "none");
    EXPECT_EQ(e.message, "hello");
    EXPECT_FALSE(e.hasControl);
    EXPECT_EQ(e.mood, Mood::Tired);
    EXPECT_DOUBLE_EQ(e.duration, 12.25);
    EXPECT_FLOAT_EQ(e.latitude, 1.0f);  // an integer fills a float member
    EXPECT_EQ(e.small, -8);
    EXPECT_EQ(e.count, 65535);
    EXPECT_EQ(e.big, -9000000000LL);
    ASSERT_EQ(e.words.size(), 2u);
    EXPECT_EQ(e.words[0].word, "calm");
    EXPECT_EQ(e.words[0].id, 3);
    EXPECT_EQ(e.words[1].word, "warm");
    EXPECT_EQ(e.words[1].id, -1);  // the missing key keeps the element's default
    EXPECT_EQ(e.flags, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(e.nested.word, "deep");
    EXPECT_EQ(e.nested.id, 11);
    ASSERT_TRUE(e.favourite.has_value());
    EXPECT_EQ(e.favourite->word, "kind");
}

TEST(Json, OptionalsAbsentNullAndPresent) {
    // Absent: the member keeps its default, absent or not.
    auto absent = engine::json::from_text<Entry>(R"({"code": 1})");
    EXPECT_FALSE(absent.deletedOn.has_value());
    EXPECT_EQ(absent.level, 9);

    // Null: the JSON says "no value", so even a member that had one becomes absent.
    auto null = engine::json::from_text<Entry>(R"({"deletedOn": null, "level": null,
                                                   "favourite": null})");
    EXPECT_FALSE(null.deletedOn.has_value());
    EXPECT_FALSE(null.level.has_value());
    EXPECT_FALSE(null.favourite.has_value());

    Entry existing;
    existing.deletedOn = "yesterday";
    ASSERT_TRUE(engine::json::from_text(R"({"deletedOn": null})", existing));
    EXPECT_FALSE(existing.deletedOn.has_value());

    // Present: set; of the wrong type: unchanged.
    auto present = engine::json::from_text<Entry>(R"({"deletedOn": "today", "level": "x"})");
    EXPECT_EQ(present.deletedOn, "today");
    EXPECT_EQ(present.level, 9);

    // A present optional record is merged over its current value.
    Entry merge;
    merge.favourite = Word{"old", 5};
    ASSERT_TRUE(engine::json::from_text(R"({"favourite": {"word": "new"}})", merge));
    EXPECT_EQ(merge.favourite->word, "new");
    EXPECT_EQ(merge.favourite->id, 5);

    // The writer writes null for an absent optional.
    Entry written;
    written.level.reset();
    Json j = engine::json::write(written);
    EXPECT_TRUE(j["deletedOn"].is_null());
    EXPECT_TRUE(j["level"].is_null());
    EXPECT_TRUE(j["favourite"].is_null());
}

TEST(Json, WrongTypesAndOutOfRangeNumbersKeepDefaults) {
    struct Case {
        const char* text;
        const char* what;
    };
    const Case cases[] = {
        {R"({"code": "200"})", "string into int"},
        {R"({"code": 2147483648})", "int32 overflow"},
        {R"({"code": -2147483649})", "int32 underflow"},
        {R"({"code": 1.5})", "fraction into int"},
        {R"({"code": true})", "bool into int"},
        {R"({"small": 128})", "int8 overflow"},
        {R"({"small": -129})", "int8 underflow"},
        {R"({"count": -1})", "negative into unsigned"},
        {R"({"count": 65536})", "uint16 overflow"},
        {R"({"big": 9223372036854775808})", "uint64 into int64 overflow"},
        {R"({"big": 9.223372036854775807e18})", "float 2^63 into int64"},
        {R"({"big": 1e19})", "float far beyond int64"},
        {R"({"latitude": 1e300})", "beyond float range"},
        {R"({"message": 5})", "number into string"},
        {R"({"message": null})", "null into string"},
        {R"({"hasControl": 1})", "int into bool"},
        {R"({"mood": "Calm"})", "name into enum"},
        {R"({"duration": "1.0"})", "string into double"},
        {R"({"words": {"word": "x"}})", "object into vector"},
        {R"({"steps": 3})", "number into vector"},
        {R"({"flags": [1, 2]})", "array into map"},
        {R"({"nested": "deep"})", "string into record"},
    };
    const Entry defaults;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Entry e = engine::json::from_text<Entry>(c.text);
        EXPECT_EQ(engine::json::to_text(e), engine::json::to_text(defaults));
    }
    // Exact edges still fit.
    auto edges = engine::json::from_text<Entry>(
        R"({"code": -2147483648, "small": 127, "count": 0, "big": 9223372036854775807})");
    EXPECT_EQ(edges.code, INT32_MIN);
    EXPECT_EQ(edges.small, 127);
    EXPECT_EQ(edges.count, 0);
    EXPECT_EQ(edges.big, INT64_MAX);
    auto whole_float = engine::json::from_text<Entry>(R"({"code": 42.0, "big": -9.2e18})");
    EXPECT_EQ(whole_float.code, 42);
    EXPECT_EQ(whole_float.big, -9200000000000000000LL);
}

TEST(Json, WrongElementsOfContainersBecomeElementDefaults) {
    auto e = engine::json::from_text<Entry>(
        R"({"steps": [4, "x", 6], "flags": {"a": "one", "b": 2}, "words": [7, {"word": "y"}]})");
    EXPECT_EQ(e.steps, (std::vector<int>{4, 0, 6}));
    EXPECT_EQ(e.flags, (std::map<std::string, int>{{"a", 0}, {"b", 2}}));
    ASSERT_EQ(e.words.size(), 2u);
    EXPECT_EQ(e.words[0].word, "");
    EXPECT_EQ(e.words[1].word, "y");
}

TEST(Json, UnknownKeysAreIgnored) {
    auto e = engine::json::from_text<Entry>(
        R"({"surprise": {"deep": [1, 2, 3]}, "Code": 5, "message": "kept", "nested": {"x": 1}})");
    EXPECT_EQ(e.message, "kept");
    EXPECT_EQ(e.code, 0);  // keys match by exact name
    EXPECT_EQ(e.nested.id, -1);
}

struct AnyCaseEntry {
    std::string message;
    int hasControl = -1;
    Word nested;
    static constexpr bool json_keys_any_case = true;
    WISP_FIELDS(message, hasControl, nested)
};

TEST(Json, RecordsMayMatchKeysInAnyCase) {
    auto e = engine::json::from_text<AnyCaseEntry>(
        R"({"MESSAGE": "loud", "hascontrol": 1, "hasControl": 2, "Nested": {"WORD": "x"}})");
    EXPECT_EQ(e.message, "loud");
    EXPECT_EQ(e.hasControl, 2);    // the exact name wins
    EXPECT_EQ(e.nested.word, "");  // Word itself matches exact names only
    EXPECT_EQ(engine::json::to_text(e),
              R"({"message":"loud","hasControl":2,"nested":{"word":"","id":-1}})");
}

TEST(Json, TextThatIsNotJsonGivesDefaults) {
    const Entry defaults;
    for (const char* text : {"", "   ", "not json", "{\"code\": 5", "<html>502</html>", "[1,2]",
                             "null", "\"text\"", "{\"code\": 5}}"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(engine::json::to_text(engine::json::from_text<Entry>(text)),
                  engine::json::to_text(defaults));
        Entry e;
        EXPECT_FALSE(engine::json::from_text(text, e));
        EXPECT_EQ(engine::json::to_text(e), engine::json::to_text(defaults));
    }
    EXPECT_FALSE(engine::json::parse("").has_value());
    EXPECT_TRUE(engine::json::parse("{}").has_value());
}

TEST(Json, WriterRoundTripsAndKeepsDeclarationOrder) {
    Entry e;
    e.code = 201;
    e.message = "line\n\"quoted\" \\ ünïcode";
    e.hasControl = false;
    e.mood = Mood::Calm;
    e.duration = 0.1;
    e.small = -128;
    e.count = 65535;
    e.big = INT64_MIN;
    e.deletedOn = "later";
    e.level.reset();
    e.favourite = Word{"kind", 1};
    e.words = {{"a", 1}, {"b", 2}};
    e.flags = {{"z", 26}, {"a", 1}};
    e.nested = {"n", 14};

    const std::string text = engine::json::to_text(e);
    Entry back = engine::json::from_text<Entry>(text);
    EXPECT_EQ(engine::json::to_text(back), text);
    EXPECT_EQ(back.message, e.message);
    EXPECT_DOUBLE_EQ(back.duration, 0.1);
    EXPECT_EQ(back.big, INT64_MIN);
    EXPECT_FALSE(back.level.has_value());

    // Base members come first, then the derived ones, each in declaration order.
    EXPECT_EQ(text.find("\"code\""), 1u);
    EXPECT_LT(text.find("\"error\""), text.find("\"message\""));
    EXPECT_LT(text.find("\"flags\""), text.find("\"nested\""));
}

TEST(Json, InvalidUtf8IsReplacedWhenWriting) {
    Word w{std::string("bad\xff\xfe"
                       "end"),
           1};
    const std::string text = engine::json::to_text(w);
    EXPECT_NE(text.find("end"), std::string::npos);
    EXPECT_TRUE(engine::json::parse(text).has_value());
}

struct Raw {
    Json data;
    WISP_FIELDS(data)
};

TEST(Json, JsonMembersHoldAnyValue) {
    auto r = engine::json::from_text<Raw>(R"({"data": {"k": [1, "two"]}})");
    EXPECT_EQ(r.data["k"][1], "two");
    EXPECT_EQ(engine::json::to_text(r), R"({"data":{"k":[1,"two"]}})");
}

}  // namespace
