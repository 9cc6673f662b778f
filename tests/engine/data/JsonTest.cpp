/*
 * Pins down how C++ records are filled from JSON text and written back as JSON. Most tests parse a
 * literal with from_text, into a new record or over an existing one, then check members or compare
 * to_text of the result with that of a default record. Entry is shared by most tests, so its
 * default values are part of what they expect. The last two tests run a second reader, JsonTree
 * with read_tree, and a second writer, write_text, beside from_text and to_text, and require equal
 * records and equal bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/Json.hpp"
#include "engine/data/JsonTree.hpp"
#include "engine/data/JsonTreeReader.hpp"
#include "engine/data/JsonWriter.hpp"

namespace {

using engine::json::Json;

// The gap before 7 matters: reading 7 as Tired shows that the number itself is carried over, not a
// position in the list.
enum class Mood { Calm = 0, Busy = 1, Tired = 7 };

// An id of -1 marks a key that was not read, since a reset int would be 0.
struct Word {
    std::string word;
    int id = -1;
    WISP_FIELDS(word, id)
};

// Lists its own fields. Entry names this type in its field macro, and these keys are then written
// ahead of Entry's own.
struct Response {
    int code = 0;
    std::string error;
    WISP_FIELDS(code, error)
};

// Many defaults are neither zero nor empty, so a member that is reset by mistake shows up when the
// record is compared with a default Entry. Changing a default here changes what several tests
// expect.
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
    // Starts with a value while deletedOn starts absent; together they show a missing key and a
    // null acting on both states.
    std::optional<int> level = 9;
    std::optional<Word> favourite;
    std::vector<Word> words;
    std::vector<int> steps = {1, 2};
    std::map<std::string, int> flags;
    Word nested;
    // The order here is the order of the written keys. A new member must be listed too, because
    // most whole-record checks compare to_text output.
    WISP_FIELDS_DERIVED(Response, message, hasControl, mood, duration, latitude, small, count, big,
                        deletedOn, level, favourite, words, steps, flags, nested)
};

// An entry with every kind of member set to something other than its default.
Entry RichEntry(Mood mood) {
    Entry e;
    e.code = 201;
    // Mixes characters that need a JSON escape with multi-byte UTF-8 that must survive the round
    // trip.
    e.message = "line\n\"quoted\" \\ ünïcode";
    e.hasControl = false;
    e.mood = mood;
    // The three integers sit on the edges of their types, so a narrower intermediate type or a
    // wrong sign would change them.
    e.small = -128;
    e.count = 65535;
    e.big = INT64_MIN;
    e.deletedOn = "later";
    // The default is 9, so the written null has to clear a value when the text is read into a new
    // Entry.
    e.level.reset();
    e.favourite = Word{"kind", 1};
    e.words = {{"a", 1}, {"b", 2}};
    // std::map sorts its keys, so "a" is written before "z" despite the order given here.
    e.flags = {{"z", 26}, {"a", 1}};
    e.nested = {"n", 14};
    return e;
}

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
    // Too large for 32 bits, so it passes only if the number stays 64 bits wide on the way in.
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
    // A new Entry already has deletedOn absent, so only a record that held a value can show that
    // null clears it.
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
    // Replacing the Word with a fresh one would give -1 here; 5 shows that only the key present in
    // the text was assigned.
    EXPECT_EQ(merge.favourite->id, 5);

    // The writer writes null for an absent optional.
    Entry written;
    // level must be cleared by hand because its default is 9; the other two optionals start
    // absent.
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
    // Integer cases sit one step past an edge, such as 128 for int8 and 65536 for uint16. The
    // float case is subtler: 9.223372036854775807e18 has no exact double and rounds to 2^63, one
    // more than INT64_MAX. INT64_MAX converted to double rounds to 2^63 as well, so a plain "not
    // greater than" check in double would let it through.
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
        // Entry has no operator==, so records are compared through their text. This also shows
        // that one bad value left the other members alone.
        EXPECT_EQ(engine::json::to_text(e), engine::json::to_text(defaults));
    }
    // Exact edges still fit.
    auto edges = engine::json::from_text<Entry>(
        R"({"code": -2147483648, "small": 127, "count": 0, "big": 9223372036854775807})");
    EXPECT_EQ(edges.code, INT32_MIN);
    EXPECT_EQ(edges.small, 127);
    EXPECT_EQ(edges.count, 0);
    EXPECT_EQ(edges.big, INT64_MAX);
    // A float without a fraction may fill an integer. 9.2e18 is a multiple of 1024, the spacing of
    // doubles at that size, so the exact comparison below holds.
    auto whole_float = engine::json::from_text<Entry>(R"({"code": 42.0, "big": -9.2e18})");
    EXPECT_EQ(whole_float.code, 42);
    EXPECT_EQ(whole_float.big, -9200000000000000000LL);
}

TEST(Json, WrongElementsOfContainersBecomeElementDefaults) {
    auto e = engine::json::from_text<Entry>(
        R"({"steps": [4, "x", 6], "flags": {"a": "one", "b": 2}, "words": [7, {"word": "y"}]})");
    // The bad element becomes 0 and keeps its place, so 6 stays at index 2. The default steps {1,
    // 2} are replaced, not appended to.
    EXPECT_EQ(e.steps, (std::vector<int>{4, 0, 6}));
    EXPECT_EQ(e.flags, (std::map<std::string, int>{{"a", 0}, {"b", 2}}));
    ASSERT_EQ(e.words.size(), 2u);
    // The 7 is no object, so it leaves a default Word at index 0 and does not shift the next one.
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

// hasControl is an int here so that two spellings of its key can carry different numbers and show
// which one was used.
struct AnyCaseEntry {
    std::string message;
    int hasControl = -1;
    Word nested;
    // The setting belongs to the type that declares it and does not pass down to nested records.
    static constexpr bool json_keys_any_case = true;
    WISP_FIELDS(message, hasControl, nested)
};

TEST(Json, RecordsMayMatchKeysInAnyCase) {
    auto e = engine::json::from_text<AnyCaseEntry>(
        R"({"MESSAGE": "loud", "hascontrol": 1, "hasControl": 2, "Nested": {"WORD": "x"}})");
    EXPECT_EQ(e.message, "loud");
    EXPECT_EQ(e.hasControl, 2);    // the exact name wins
    EXPECT_EQ(e.nested.word, "");  // Word itself matches exact names only
    // Loose matching affects reading only; keys are written as declared.
    EXPECT_EQ(engine::json::to_text(e),
              R"({"message":"loud","hasControl":2,"nested":{"word":"","id":-1}})");
}

TEST(Json, TextThatIsNotJsonGivesDefaults) {
    const Entry defaults;
    // Three kinds of input fail alike: text that is not JSON, valid JSON that is not an object,
    // and an object followed by an extra brace. The 5 in the broken objects must not reach code,
    // so nothing is assigned before the whole text has parsed.
    for (const char* text : {"", "   ", "not json", "{\"code\": 5", "<html>502</html>", "[1,2]",
                             "null", "\"text\"", "{\"code\": 5}}"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(engine::json::to_text(engine::json::from_text<Entry>(text)),
                  engine::json::to_text(defaults));
        Entry e;
        // The form that returns a record can only hand back defaults; this one also reports the
        // failure.
        EXPECT_FALSE(engine::json::from_text(text, e));
        EXPECT_EQ(engine::json::to_text(e), engine::json::to_text(defaults));
    }
    EXPECT_FALSE(engine::json::parse("").has_value());
    EXPECT_TRUE(engine::json::parse("{}").has_value());
}

TEST(Json, WriterRoundTripsAndKeepsDeclarationOrder) {
    Entry e = RichEntry(Mood::Calm);
    // 0.1 has no exact binary form, so the writer must print enough digits to read it back.
    e.duration = 0.1;

    const std::string text = engine::json::to_text(e);
    Entry back = engine::json::from_text<Entry>(text);
    // Writing the reread record again checks the listed members in one comparison; the lines below
    // single out the delicate ones.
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
    // The literal is split because a hex escape takes in as many hex digits as follow: "\xfeend"
    // would read the "e" as part of the escape.
    Word w{std::string("bad\xff\xfe"
                       "end"),
           1};
    const std::string text = engine::json::to_text(w);
    EXPECT_NE(text.find("end"), std::string::npos);
    // Parsing the output again shows that the bad bytes did not make the text invalid JSON.
    EXPECT_TRUE(engine::json::parse(text).has_value());
}

// Holds a Json value directly, so the shape under "data" is not fixed by a C++ type.
struct Raw {
    Json data;
    WISP_FIELDS(data)
};

TEST(Json, JsonMembersHoldAnyValue) {
    auto r = engine::json::from_text<Raw>(R"({"data": {"k": [1, "two"]}})");
    EXPECT_EQ(r.data["k"][1], "two");
    EXPECT_EQ(engine::json::to_text(r), R"({"data":{"k":[1,"two"]}})");
}

// The tree reader and the direct writer stand in for the Json mapper in record files: they
// must give the same records and the same bytes.
template <class T>
void ExpectTreeReadsLikeJson(const std::string& text) {
    SCOPED_TRACE(text);
    // Both records start from the same defaults, so a member that only one reader assigns makes
    // the texts differ.
    T by_json, by_tree;
    const bool json_read = engine::json::from_text(text, by_json);
    engine::json::JsonTree tree;
    // read_tree runs only after a successful parse; otherwise by_tree keeps its defaults, as
    // by_json must for the same text.
    const bool tree_read = tree.parse(text) && engine::json::read_tree(tree, tree.root(), by_tree);
    // Agreement is the only demand here. Which result is right is settled by the earlier tests of
    // from_text, so a case added below needs no expected value.
    EXPECT_EQ(tree_read, json_read);
    EXPECT_EQ(engine::json::to_text(by_tree), engine::json::to_text(by_json));
}

TEST(Json, TreeReaderFillsRecordsAsTheJsonMapperDoes) {
    for (const char* text : {
             R"({"code": 200, "error": "none", "message": "hello", "hasControl": false, "mood": 7,
                 "duration": 12.25, "latitude": 1, "small": -8, "count": 65535, "big": -9000000000,
                 "words": [{"word": "calm", "id": 3}, {"word": "warm"}], "flags": {"a": 1, "b": 2},
                 "nested": {"word": "deep", "id": 11}, "favourite": {"word": "kind", "id": 2}})",
             R"({"nested": {"id": 4, "word": "backwards"}, "message": "out of order", "code": 3})",
             R"({"deletedOn": null, "level": null, "favourite": null})",
             R"({"deletedOn": "today", "level": "x"})",
             R"({"code": "200"})", R"({"code": 2147483648})", R"({"code": -2147483649})",
             R"({"code": 1.5})", R"({"code": true})", R"({"small": 128})", R"({"small": -129})",
             R"({"count": -1})", R"({"count": 65536})", R"({"big": 9223372036854775808})",
             R"({"big": 9.223372036854775807e18})", R"({"big": 1e19})", R"({"latitude": 1e300})",
             R"({"message": 5})", R"({"message": null})", R"({"hasControl": 1})", R"({"mood": "Calm"})",
             R"({"duration": "1.0"})", R"({"words": {"word": "x"}})", R"({"steps": 3})",
             R"({"flags": [1, 2]})", R"({"nested": "deep"})",
             R"({"code": -2147483648, "small": 127, "count": 0, "big": 9223372036854775807})",
             R"({"code": 42.0, "big": -9.2e18, "count": 18446744073709551615})",
             R"({"steps": [4, "x", 6], "flags": {"a": "one", "b": 2}, "words": [7, {"word": "y"}]})",
             R"({"surprise": {"deep": [1, 2, 3]}, "Code": 5, "message": "kept", "nested": {"x": 1}})",
             R"({"message": "esc\u00e9\n\"\ud83d\ude00", "flags": {"k": 1, "k": 2}})",
             "", "not json", "{\"code\": 5", "[1,2]", "null", "\"text\"", "{\"code\": 5}}",
             "{\"message\": \"bad\xff\"}"})
        ExpectTreeReadsLikeJson<Entry>(text);
    // In the first text the exact key comes after a looser spelling of it; in the second only the
    // loose spelling is present.
    for (const char* text : {R"({"MESSAGE": "loud", "hascontrol": 1, "hasControl": 2, "Nested": {"WORD": "x"}})",
                             R"({"nested": {"word": "w"}, "Message": "m", "HASCONTROL": 5})"})
        ExpectTreeReadsLikeJson<AnyCaseEntry>(text);
    ExpectTreeReadsLikeJson<Raw>(R"({"data": {"k": [1, "two", null, true, -2.5, {}]}})");
}

TEST(Json, DirectWriterGivesTheTreePrintersBytes) {
    std::string every_byte;
    // Starts at 1 because NUL has its own entry below. The bytes from 0x80 up, in rising order,
    // are not valid UTF-8 either.
    for (int c = 1; c < 256; ++c) every_byte += static_cast<char>(c);
    // The text with a NUL needs its length, 10, because construction from a plain literal would
    // stop after "nul". In "a\x80" "b" the split keeps "b" out of the hex escape.
    std::vector<std::string> texts = {
        "", "plain", "line\n\"quoted\" \\ \b\f\r\t", std::string("nul\0inside", 10), "\x01\x1f\x7f",
        "ünïcode € 😀", every_byte,
        // Not UTF-8: a lone continuation byte, overlong forms, a surrogate, beyond U+10FFFF, cut short.
        "a\x80" "b", "\xc0\x80", "\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf5", "end\xe2\x82",
        "\xf0\x9f\x98", "ok\xc3\xa9\xc3"};
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        Word w{text, 1};
        EXPECT_EQ(engine::json::write_text(w), engine::json::to_text(w));
        // Map keys are arbitrary text too, so they need the same escaping and replacement as
        // values.
        const std::map<std::string, int> keyed = {{text, 1}};
        EXPECT_EQ(engine::json::write_text(keyed), engine::json::to_text(keyed));
    }
    Entry e = RichEntry(Mood::Tired);
    // The values cover negative zero, whole numbers, exponents and a double above 2^53, where
    // neighbours are 2 apart. NaN has no JSON form, so both writers must put the same thing in its
    // place. The floats matter separately: 0.1f widened to double is about 0.10000000149, so the
    // two writers must agree on which digits to print.
    for (double d : {0.0, -0.0, 0.1, 1e300, -2.5e-8, 3.0, 1.0 / 3, 12345678901234567.0, std::nan("")})
        for (float f : {0.0f, 0.1f, 2.5f, 3.4e38f, -1e-30f}) {
            e.duration = d;
            e.latitude = f;
            EXPECT_EQ(engine::json::write_text(e), engine::json::to_text(e)) << d << " " << f;
        }
    EXPECT_EQ(engine::json::write_text(Entry{}), engine::json::to_text(Entry{}));
    Raw raw;
    raw.data = Json::parse(R"({"k": [1, "two", null, {"x": 0.5}]})");
    EXPECT_EQ(engine::json::write_text(raw), engine::json::to_text(raw));
    // The expected text is spelled out here, unlike the comparisons above: a bare vector is
    // accepted at the top level, and an empty optional inside it becomes null.
    EXPECT_EQ(engine::json::write_text(std::vector<std::optional<int>>{1, std::nullopt}), "[1,null]");
}

}  // namespace
