// The painting records and local store: ordering by file name, the merge into the saved list,
// the clears, the JSON forms, the painting directory and its files, and the word lookups.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"
#include "engine/data/Json.hpp"
#include "painting/Painting.hpp"
#include "painting/PaintingCopy.hpp"

namespace {

// Only the file name and id are set; the other fields keep their defaults, so a test that sets one
// more knows where its value came from.
PaintingInfo Named(const std::string& file, int id = 0) {
    PaintingInfo p;
    p.file = file;
    p.id = id;
    return p;
}

std::vector<std::string> Files(const Painting& p) {
    std::vector<std::string> out;
    for (const auto& s : p.saved) out.push_back(s.file);
    return out;
}

// Holds just these two words, so "Nope" and "Sad" in the tests below are sure misses. Each hex
// string agrees with its three numbers: #7FB7BE is 127, 183, 190.
WordData Catalogue() {
    WordData d;
    d.words = {{1, "calm", "Calm", "#7FB7BE", 127, 183, 190, true}, {2, "joyful", "Joyful", "#FFC857", 255, 200, 87, true}};
    return d;
}

}  // namespace

TEST(PaintingOrder, LaterPaintingsSortFirstByYearThenDownToTheSecond) {
    struct Case {
        const char* a;
        const char* b;
        int sign;  // of a.CompareTo(b)
    };
    // The names read day, month, year, hour, minute, second. A sign of -1 puts a ahead of b in the
    // list, so newer means smaller. In the fourth case the day decides before the hour: 23:00 on
    // the 4th still sorts after 01:00 on the 5th.
    const Case cases[] = {
        {"_05_03_2026_18_04_10.png", "_05_03_2026_18_04_09.png", -1},  // one second later
        {"_01_01_2027_00_00_00.png", "_31_12_2026_23_59_59.png", -1},  // the year first
        {"_05_03_2026_18_04_09.png", "_05_03_2026_18_04_09.png", 0},
        {"_04_03_2026_23_00_00.png", "_05_03_2026_01_00_00.png", 1},
        {"_05_03_2026.png", "_05_03_2026_18_04_09.png", 0},  // no time to compare
    };
    for (const auto& c : cases) {
        const int r = Named(c.a).CompareTo(Named(c.b));
        // Reduces the result to -1, 0 or 1, because CompareTo returns a difference and not a fixed
        // unit: -7 would give 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // The raw result is the gap in the first field that differs, here 11 - 9 = 2 seconds, positive
    // because the other painting is later.
    EXPECT_EQ(Named("_05_03_2026_18_04_09.png").CompareTo(Named("_05_03_2026_18_04_11.png")), 2);
}

TEST(PaintingMerge, AddNameSortsNewOnesInTakesOverIdsAndKeepsOrderForNamesWithoutTime) {
    Painting p;
    p.AddName(Named("_05_03_2026_18_04_09.png"));
    p.AddName(Named("_05_03_2027_10_00_00.png"));
    p.AddName(Named("_05_03_2026_18_04_10.png"));
    EXPECT_EQ(Files(p), (std::vector<std::string>{"_05_03_2027_10_00_00.png", "_05_03_2026_18_04_10.png",
                                                   "_05_03_2026_18_04_09.png"}));
    // Known file: only the id changes, the order stays.
    PaintingInfo fromService = Named("_05_03_2026_18_04_09.png", 42);
    // Set on the incoming record only, so the check below can tell taking over the id from
    // replacing the whole entry.
    fromService.brush = "moon glow";
    p.AddName(fromService);
    EXPECT_EQ(p.saved.size(), 3u);
    EXPECT_EQ(p.saved[2].id, 42);
    EXPECT_FALSE(p.saved[2].brush);
    EXPECT_TRUE(p.ContainsName("_05_03_2026_18_04_10.png"));
    // A name without six numbers cannot be placed: appended, the rest as it was.
    p.AddName(Named("_holiday.png"));
    // By date 2030 belongs at the front, but with _holiday.png in the list it goes to the end.
    p.AddName(Named("_01_01_2030_00_00_00.png"));
    EXPECT_EQ(Files(p), (std::vector<std::string>{"_05_03_2027_10_00_00.png", "_05_03_2026_18_04_10.png",
                                                   "_05_03_2026_18_04_09.png", "_holiday.png", "_01_01_2030_00_00_00.png"}));
}

TEST(PaintingRecord, ClearsAndTheJsonForms) {
    // Parsing and dumping again evens out the spacing, while the order of the keys still counts
    // because the texts are compared. Unset fields must appear as null, not be left out.
    const auto fresh = *engine::json::parse(Painting{}.ToString());
    EXPECT_EQ(fresh.dump(),
              R"({"created_at":"0001-01-01T00:00:00","words":[],"module":null,"module_stage":null,"painting_name":null,)"
              R"("painting":null,"painting_url":null,"brush":null,"meditation_time":0,"saved":[]})");

    Painting p;
    // "Nope" is not in the catalogue; its entry in the saved record must become null and still
    // hold its place, so that index 2 stays the third word.
    p.words = {"Calm", "Joyful", "Nope"};
    p.module_stage = "before_painting";
    p.painting = "iVBOR";
    p.painting_name = "_05_03_2026_18_04_09.png";
    p.painting_url = "https://example.org/p";
    PaintingInfo info(p.painting_name.value(), p.words, Catalogue());
    // Filled so that the missing "bytes" key below shows the field is skipped, not merely empty.
    info.bytes = {1, 2, 3};
    p.saved.push_back(info);
    p.ClearOnlyPainting();
    EXPECT_EQ(p.words.size(), 3u);
    EXPECT_EQ(p.module_stage, "before_painting");
    // The cleared fields hold empty strings, unlike a fresh record, where they are null.
    EXPECT_EQ(p.painting, "");
    EXPECT_EQ(p.painting_name, "");
    EXPECT_EQ(p.painting_url, "");
    const auto j = *engine::json::parse(p.ToString());
    const auto& saved = j["saved"][0];
    EXPECT_FALSE(saved.contains("bytes"));  // never written
    ASSERT_EQ(saved["user_painting_words"].size(), 3u);
    EXPECT_EQ(saved["user_painting_words"][0]["text"], "Calm");
    EXPECT_TRUE(saved["user_painting_words"][2].is_null());  // a word the catalogue lacks
    p.ClearPainting();
    EXPECT_TRUE(p.words.empty());
}

TEST(WordLookups, ColourNeedsTheExactTextAndTheWordAnyCase) {
    const WordData d = Catalogue();
    EXPECT_EQ(d.GetColourForWord("Calm"), (engine::render::Color{127, 183, 190, 255}));
    // A miss is transparent black, so alpha 0 tells it from a found colour, which has alpha 255.
    EXPECT_EQ(d.GetColourForWord("calm"), (engine::render::Color{0, 0, 0, 0}));
    ASSERT_TRUE(d.GetWord("cALM"));
    EXPECT_EQ(d.GetWord("cALM")->id, 1);
    EXPECT_FALSE(d.GetWord("Sad"));
}

// Gives each test its own data directory and freshly reset global state, since Services, UserData
// and AppUtility are shared by the whole process. The email is set last, on the user record that
// exists after the reset, and it decides the name of the user's folder.
class PaintingStore : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("wisp-store-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        Services::Get() = Services{};
        Services::Get().dataDirectory = dir.string();
        UserData::ForgetCache();
        AppUtility::Reset();
        UserData::User().email = "ann@example.org";
    }
    void TearDown() override {
        UserData::ForgetCache();
        AppUtility::Reset();
        Services::Get() = Services{};
        std::error_code ec;
        // Restores the owner's rights first so that the removal can work; the error code keeps a
        // failed cleanup from throwing.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

TEST_F(PaintingStore, TheDirectoryIsMadeOnDemandAndOnlyPlainNamesReachIt) {
    const std::string d = AppUtility::GetPaintingDirectory();
    EXPECT_EQ(d, (dir / "Userann_example_org" / "Painting").string());
    EXPECT_TRUE(std::filesystem::is_directory(d));
    // Lies two levels above the painting directory, exactly where "../../secret.png" leads. The
    // file exists, so a false answer comes from the name and not from a missing file.
    std::ofstream(dir / "secret.png") << "x";
    std::ofstream(std::filesystem::path(d) / "_05_03_2026_18_04_09.png") << "png";
    EXPECT_TRUE(AppUtility::IsPaintingPresent("_05_03_2026_18_04_09.png"));
    EXPECT_FALSE(AppUtility::IsPaintingPresent("_06_03_2026_18_04_09.png"));
    EXPECT_FALSE(AppUtility::IsPaintingPresent("../../secret.png"));
    EXPECT_FALSE(AppUtility::IsPaintingPresent(".."));
    EXPECT_TRUE(std::regex_match(AppUtility::GetDateTimeNowString(), std::regex(R"(\d\d_\d\d_\d{4}_\d\d_\d\d_\d\d)")));
}

TEST_F(PaintingStore, LoadPaintingsReadsTheFilesThatExistAndSetsTheFlagOnlyForBytes) {
    const std::filesystem::path d = AppUtility::GetPaintingDirectory();
    // A reference into the user's record, so the checks see what LoadPaintings fills in.
    auto& saved = UserData::User().painting.saved;
    saved = {Named("_01_01_2026_00_00_00.png"), Named("_02_01_2026_00_00_00.png"), Named("../escape.png")};
    // The temporary stream closes at the end of the statement, leaving a file of zero bytes:
    // present, but nothing to show.
    std::ofstream(d / "_01_01_2026_00_00_00.png");  // empty
    // "../escape.png" resolves to this file from the painting directory. It has content, so empty
    // bytes in saved[2] mean the name was refused.
    std::ofstream(dir / "Userann_example_org" / "escape.png") << "outside";
    AppUtility::LoadPaintings();
    EXPECT_FALSE(AppUtility::hasSomePaintingToShow);
    EXPECT_TRUE(saved[2].bytes.empty());
    std::ofstream(d / "_02_01_2026_00_00_00.png") << "PNGDATA";
    AppUtility::LoadPaintings();
    EXPECT_TRUE(AppUtility::hasSomePaintingToShow);
    EXPECT_EQ(std::string(saved[1].bytes.begin(), saved[1].bytes.end()), "PNGDATA");
    EXPECT_TRUE(saved[0].bytes.empty());
}

TEST_F(PaintingStore, AUserDirectoryThatCannotHoldFoldersGivesNoPaintingDirectory) {
    // A regular file at this path keeps the folders from being made; the failure must come back as
    // an empty string.
    std::ofstream(dir / "Userann_example_org") << "a file where the folder should be";
    EXPECT_EQ(AppUtility::GetPaintingDirectory(), "");
    EXPECT_FALSE(AppUtility::IsPaintingPresent("_01_01_2026_00_00_00.png"));
}

TEST_F(PaintingStore, ACopyGoesToThePicturesFolderUnderAReadableNameThatIsNeverReused) {
    const char* oldHome = std::getenv("HOME");
    // Copied into a string because the pointer from getenv may not survive the setenv that
    // follows.
    const std::string keep = oldHome ? oldHome : "";
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);  // no user-dirs file: ~/Pictures
    // One fixed time for both saves, so they ask for the same file name.
    const engine::data::DateTime when(2026, 3, 5, 18, 4, 9, 0, engine::data::DateTimeKind::Local);
    auto first = PaintingCopy::Save({1, 2, 3}, when);
    auto second = PaintingCopy::Save({4, 5}, when);
    ::setenv("HOME", keep.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    // Checked only after HOME has its kept value again, since a failed ASSERT leaves the test at
    // once and later tests would inherit the temporary one.
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(first.value(), (dir / "Pictures").string());
    // The sizes tell the copies apart: 3 bytes here show the second save did not overwrite the
    // first, and its 2 bytes went to the name ending in (2).
    EXPECT_EQ(std::filesystem::file_size(dir / "Pictures" / "Wisp painting 2026-03-05 18.04.09.png"), 3u);
    EXPECT_EQ(std::filesystem::file_size(dir / "Pictures" / "Wisp painting 2026-03-05 18.04.09 (2).png"), 2u);
}
