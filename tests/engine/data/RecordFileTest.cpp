/*
 * Checks that a record saved to a file loads back unchanged, and that missing, damaged or mistyped
 * files are told apart. save_record writes a text header with type and version, then the record's
 * JSON; load_record returns the record or an error. Each test that touches files works in its own
 * TestDir, and damaged bytes are put there with AtomicFile::replace so that loading takes its
 * usual path. Console::Capture collects logged lines, so it must exist before the calls whose
 * output is checked. The closing tests compare RecordFile::crc32 with a fixed value and with zlib.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/AtomicFile.hpp"
#include "engine/data/DateTime.hpp"
#include "engine/data/RecordFile.hpp"
#include "engine/data/TestDir.hpp"

namespace {

using engine::data::AtomicFile;
using engine::data::Console;
using engine::data::ErrorKind;

struct RequestData {
    std::string endpoint;
    // Holds JSON as plain text, so its quotes are escaped once more when the record itself is
    // written.
    std::string json;
    int type = 0;
    WISP_FIELDS(endpoint, json, type)
};

struct MissedAPIs {
    int counter = 0;
    std::vector<RequestData> requests;
    WISP_FIELDS(counter, requests)
};

struct Meditation {
    int duration = 300;
    engine::data::DateTime finished;
    WISP_FIELDS(duration, finished)
};

struct User {
    std::string name;
    std::string email;
    bool isLoggedIn = false;
    // The default is not empty, so a load that appended to it would give more quotes than were
    // saved.
    std::vector<std::string> quotes_List = {"one", "two"};
    std::optional<Meditation> meditation;
    WISP_FIELDS(name, email, isLoggedIn, quotes_List, meditation)
};

User sample_user() {
    User u;
    // The quotes inside the name must be escaped in the payload.
    u.name = "Ada \"A\" Lovelace";
    u.email = "ada@example.org";
    u.isLoggedIn = true;
    u.quotes_List = {"Limit your \"ALWAYS\" and your \"NEVERS\".", "ünïcode"};
    u.meditation = Meditation{
        600, engine::data::DateTime(2024, 3, 5, 1, 2, 3, 4, engine::data::DateTimeKind::Utc)};
    return u;
}

TEST(RecordFile, RoundTripsARecordGraph) {
    wisp_test::TestDir dir;
    Console::Capture capture;
    const User user = sample_user();
    ASSERT_TRUE(engine::data::save_record(dir / "User.dat", "User", user));
    auto back = engine::data::load_record<User>(dir / "User.dat", "User");
    ASSERT_TRUE(back) << back.error();
    // The records have no operator==, so their JSON texts are compared.
    EXPECT_EQ(engine::json::to_text(*back), engine::json::to_text(user));
    // Ticks are compared as well, because precision dropped by the text form would be missing from
    // both texts and go unseen above.
    EXPECT_EQ(back->meditation->finished.Ticks(), user.meditation->finished.Ticks());

    MissedAPIs queue{2, {{"user/saveMeditation", "{\"a\":1}", 1}, {"user/journal/save", "{}", 1}}};
    ASSERT_TRUE(engine::data::save_record(dir / "MissedAPI.dat", "MissedAPIs", queue));
    // The second record is shorter than the first, so bytes left over from the earlier save would
    // remain at the end and spoil the load.
    queue.requests.pop_back();
    queue.counter = 1;
    ASSERT_TRUE(engine::data::save_record(dir / "MissedAPI.dat", "MissedAPIs", queue));
    auto q = engine::data::load_record<MissedAPIs>(dir / "MissedAPI.dat", "MissedAPIs");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->counter, 1);  // the second save wins
    ASSERT_EQ(q->requests.size(), 1u);
    EXPECT_EQ(q->requests[0].json, "{\"a\":1}");
    EXPECT_TRUE(capture.lines().empty());

    // The file says what it holds.
    auto text = AtomicFile::read_file(dir / "User.dat");
    // rfind with position 0 can match only at the start, so this is a prefix test. The version is
    // 1 though save_record was given none.
    EXPECT_EQ(text->rfind("WISP-RECORD 1\ntype: User\nversion: 1\n", 0), 0u);
}

// The header goes in front of the JSON where it was written, or, for a type name too long for
// the room left there, before a copy of it: the file's bytes are the same either way.
TEST(RecordFile, SavedBytesAreTheEncodedRecord) {
    wisp_test::TestDir dir;
    const User user = sample_user();
    for (const std::string& type : {std::string("User"), std::string(200, 'U')}) {
        ASSERT_TRUE(engine::data::save_record(dir / "Record.dat", type, user));
        // encode builds the expected bytes from to_text, so this also ties the saved payload to
        // that writer's output.
        EXPECT_EQ(AtomicFile::read_file(dir / "Record.dat").value(),
                  engine::data::RecordFile::encode(type, 1, engine::json::to_text(user)));
        EXPECT_TRUE(engine::data::load_record<User>(dir / "Record.dat", type));
    }
}

TEST(RecordFile, MissingFileIsNotAFailure) {
    wisp_test::TestDir dir;
    Console::Capture capture;
    auto missing = engine::data::load_record<User>(dir / "User.dat", "User");
    ASSERT_FALSE(missing);
    // A missing file has its own result, apart from Corrupt, and logs nothing, so a caller can
    // treat it as a first start.
    EXPECT_TRUE(missing.not_found());
    EXPECT_TRUE(capture.lines().empty());
}

TEST(RecordFile, DamagedFilesAreCorruptAndLogged) {
    wisp_test::TestDir dir;
    const auto path = dir / "User.dat";
    ASSERT_TRUE(engine::data::save_record(path, "User", sample_user()));
    const std::string good = AtomicFile::read_file(path).value();
    // A blank line ends the header; adding 2 steps over both newlines to the first byte of the
    // payload.
    const std::size_t payload_at = good.find("\n\n") + 2;

    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case breaks a different part. For example, the first 25 bytes hold the magic line and
    // the type line, so keeping 30 cuts the header inside the word "version".
    std::vector<Case> cases = {
        {"empty", ""},
        {"truncated payload", good.substr(0, good.size() - 7)},
        {"truncated header", good.substr(0, 30)},
        {"payload only", good.substr(payload_at)},
        {"trailing bytes", good + "x"},
        {"not a record file", "{\"name\": \"x\"}"},
    };
    // The positions hit the first line, the type name, and the start, inside and end of the
    // payload. Offset 20 is the "U" of "User": 14 bytes of first line, then 6 of "type: ".
    for (std::size_t at :
         {std::size_t{0}, std::size_t{20}, payload_at, payload_at + 10, good.size() - 1}) {
        std::string flipped = good;
        // XOR with 0x04 turns over one bit, so the byte is sure to change while the length stays
        // the same: "U" (0x55) becomes "Q" (0x51).
        flipped[at] = static_cast<char>(flipped[at] ^ 0x04);
        cases.push_back({"flipped byte", flipped});
    }
    {
        // A damaged payload with a checksum to match is caught by the JSON parser instead.
        std::string payload = good.substr(payload_at);
        payload[0] = '[';
        // The ten bytes are ["name":"A, an unfinished array, and encode computes the checksum over
        // them as they are.
        cases.push_back({"payload not JSON",
                         engine::data::RecordFile::encode("User", 1, payload.substr(0, 10))});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(AtomicFile::replace(path, c.bytes));
        // Created anew for each case, after the file is in place, so the count of one line below
        // covers this load alone.
        Console::Capture capture;
        auto loaded = engine::data::load_record<User>(path, "User");
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error_kind(), ErrorKind::Corrupt) << loaded.error();
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].rfind("Failed to deserialize. Reason: ", 0), 0u);
    }
}

TEST(RecordFile, WrongTypeIsAFailure) {
    wisp_test::TestDir dir;
    // The file itself is intact; only the type name asked for below differs from the one in its
    // header.
    ASSERT_TRUE(engine::data::save_record(dir / "MissedAPI.dat", "MissedAPIs", MissedAPIs{}));
    Console::Capture capture;
    auto user = engine::data::load_record<User>(dir / "MissedAPI.dat", "User");
    ASSERT_FALSE(user);
    EXPECT_EQ(user.error_kind(), ErrorKind::Corrupt);
    EXPECT_TRUE(capture.contains("Failed to deserialize. Reason: "));
    // The log must name the type that was found, so the mix-up can be traced.
    EXPECT_TRUE(capture.contains("MissedAPIs"));

    // JSON of the wrong shape under the right name is refused too.
    ASSERT_TRUE(AtomicFile::replace(dir / "User.dat",
                                    engine::data::RecordFile::encode("User", 1, "[1,2,3]")));
    // The header and checksum match here, so the refusal comes from filling a User out of an
    // array.
    EXPECT_FALSE(engine::data::load_record<User>(dir / "User.dat", "User"));
}

TEST(RecordFile, WriteFailureIsLoggedAndReturned) {
    wisp_test::TestDir dir;
    Console::Capture capture;
    // The parent directory does not exist and save_record does not create it, which makes the
    // write fail.
    auto result = engine::data::save_record(dir / "no-such-dir" / "User.dat", "User", User{});
    ASSERT_FALSE(result);
    ASSERT_EQ(capture.lines().size(), 1u);
    // The caller and the log get the same reason, word for word.
    EXPECT_EQ(capture.lines()[0], "Failed to serialize. Reason: " + result.error());
}

TEST(RecordFile, KeepAsideRenamesAndNeverDeletes) {
    wisp_test::TestDir dir;
    const auto path = dir / "User.dat";
    Console::Capture capture;
    ASSERT_TRUE(AtomicFile::replace(path, "damaged one"));
    auto first = engine::data::keep_aside(path);
    ASSERT_TRUE(first) << first.error();
    // Fills the same path again at once, so a name built from the time alone could repeat the
    // first one.
    ASSERT_TRUE(AtomicFile::replace(path, "damaged two"));
    auto second = engine::data::keep_aside(path);
    ASSERT_TRUE(second);

    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(*first, *second);  // the same second gives a second name, not an overwrite
    EXPECT_EQ(first->filename().string().rfind("User.dat.corrupt-", 0), 0u);
    // Reading both copies back shows that the second rename did not replace the first file.
    EXPECT_EQ(AtomicFile::read_file(*first).value(), "damaged one");
    EXPECT_EQ(AtomicFile::read_file(*second).value(), "damaged two");
    EXPECT_TRUE(capture.contains(first->filename().string()));

    // With nothing to rename, the call must report failure.
    EXPECT_FALSE(engine::data::keep_aside(dir / "absent"));
}

TEST(RecordFile, Crc32MatchesTheStandardCheckValue) {
    EXPECT_EQ(engine::data::RecordFile::crc32("123456789"), 0xCBF43926u);
    // CRC-32 starts from all ones and inverts the result at the end, so with no bytes between, the
    // two cancel to 0.
    EXPECT_EQ(engine::data::RecordFile::crc32(""), 0u);
}

// The folding CRC handles heads, tails and blocks apart: every length up to a few blocks, at
// every alignment of a cache line, and a large text, give zlib's values.
TEST(RecordFile, Crc32GivesZlibsValuesAtAnyLengthAndAlignment) {
    // The 64 spare bytes leave room for a full-length piece at a shifted start; the large one
    // below ends at 70,003.
    std::string bytes(70'000 + 64, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::uint32_t state = 12345;
    // Unsigned arithmetic wraps by definition. The shift takes bits from the upper end, because
    // the low bits of such a generator repeat after short periods.
    for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 23);
    auto zlib = [](std::string_view s) {
        return static_cast<std::uint32_t>(::crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
    };
    // 64 neighbouring offsets meet each alignment within a 64-byte line wherever the buffer
    // begins. Lengths start at 0 to include the empty piece.
    for (std::size_t offset = 0; offset < 64; ++offset)
        for (std::size_t length = 0; length <= 600; ++length) {
            const std::string_view piece(bytes.data() + offset, length);
            // ASSERT stops at the first mismatch, which keeps a broken CRC from printing thousands
            // of failures; the message gives offset and length.
            ASSERT_EQ(engine::data::RecordFile::crc32(piece), zlib(piece)) << offset << " " << length;
        }
    const std::string_view large(bytes.data() + 3, 70'000);
    EXPECT_EQ(engine::data::RecordFile::crc32(large), zlib(large));
}

}  // namespace
