// The meditation's small parts on their own: the result's timestamp, the timer's text, the
// option names of the set-up, the word catalogue's look-ups, and the nine mandalas in the
// sprite store.

#include <gtest/gtest.h>

#include <regex>

#include "art/mandala/MandalaArt.hpp"
#include "engine/ui/SpriteStore.hpp"
#include "meditation/MeditationAPIManager.hpp"
#include "meditation/MeditationManager.hpp"
#include "meditation/SetupOption.hpp"
#include "meditation/WordData.hpp"

// The offset is matched by shape only, as a signed hh:mm or Z, because it depends on the time zone
// of the machine running the test.
TEST(MeditationParts, TheTimestampHasSevenFractionDigitsAndTheLocalOffset) {
    // The last number counts ten-millionths of a second, so 1234567 is written as .1234567.
    const engine::data::DateTime exact(2026, 3, 5, 18, 4, 9, 1234567, engine::data::DateTimeKind::Local);
    const std::string stamp = MeditationAPIManager::Timestamp(exact);
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(2026-03-05T18:04:09\.1234567([+-]\d\d:\d\d|Z))"))) << stamp;
    // A whole second and a tenth keep all seven digits.
    const engine::data::DateTime whole(2026, 3, 5, 18, 4, 9, 0, engine::data::DateTimeKind::Local);
    // A fraction of 0 must come out as seven zeros and not be dropped.
    EXPECT_TRUE(std::regex_match(MeditationAPIManager::Timestamp(whole), std::regex(R"(.*T18:04:09\.0000000([+-]\d\d:\d\d|Z))")));
    // 1000000 ten-millionths are 0.1 s, and the trailing zeros stay: .1000000.
    const engine::data::DateTime tenth(2026, 3, 5, 18, 4, 9, 1000000, engine::data::DateTimeKind::Local);
    EXPECT_TRUE(std::regex_match(MeditationAPIManager::Timestamp(tenth), std::regex(R"(.*T18:04:09\.1000000([+-]\d\d:\d\d|Z))")));
    // It reads back as the same moment.
    const auto back = engine::data::DateTime::Parse(stamp);
    // Without a parsed value there is nothing to dereference, so the test stops here if reading
    // back fails.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, exact);
}

TEST(MeditationParts, TheTimerShowsHoursMinutesAndTruncatedSeconds) {
    // Seconds are cut, not rounded: 179.98 is 2 minutes and 59.98 seconds and shows 59, where
    // rounding would give three minutes. Slightly below zero shows plain zeros without a minus
    // sign, and 7261 seconds split into 2 h, 1 min and 1 s.
    const std::pair<float, const char*> cases[] = {{180, "00h:03m:00s"}, {179.98f, "00h:02m:59s"},
                                                   {59.5f, "00h:00m:59s"}, {0, "00h:00m:00s"},
                                                   {-0.4f, "00h:00m:00s"}, {3600 * 2 + 61, "02h:01m:01s"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(MeditationManager::FormatRemaining(seconds), text) << seconds;
}

TEST(MeditationParts, OptionNamesSplitAtColonsAndRefuseWhatIsNotANumber) {
    EXPECT_EQ(SetupOption::Split("Deep Water:1"), (std::vector<std::string>{"Deep Water", "1"}));
    // Leading, doubled and trailing colons yield no empty parts, so only 2 and 10 remain.
    EXPECT_EQ(SetupOption::Split("::2::10:"), (std::vector<std::string>{"2", "10"}));
    // The minus sign must be read, since the "No sound:-1" option carries its index this way.
    EXPECT_EQ(SetupOption::Number("-1"), std::optional<int>(-1));
    // The whole text has to be a number; leading digits are not enough.
    EXPECT_EQ(SetupOption::Number("1a"), std::nullopt);
    EXPECT_EQ(SetupOption::Number(""), std::nullopt);
    EXPECT_EQ(SetupOption::LastDigit("MusicSample3"), std::optional<int>(3));
    EXPECT_EQ(SetupOption::LastDigit("Sample"), std::nullopt);
}

TEST(MeditationParts, TheCatalogueFindsColoursByExactTextAndWordsInAnyCase) {
    WordData data;
    data.words = {{.id = 1, .key = "calm", .text = "Calm", .hex = "#7FB3D5", .r = 127, .g = 179, .b = 213, .isActive = true},
                  {.id = 2, .key = "sad", .text = "Sad", .r = 300, .g = -4, .b = 10}};
    EXPECT_EQ(data.GetColourForWord("Calm"), (engine::render::Color{127, 179, 213, 255}));
    // A miss gives all zeros, alpha included, which is transparent, whereas a found colour has
    // alpha 255.
    EXPECT_EQ(data.GetColourForWord("calm"), (engine::render::Color{0, 0, 0, 0}));
    ASSERT_TRUE(data.GetWord("cALM"));
    EXPECT_EQ(data.GetWord("cALM")->id, 1);
    // The whole word must match; merely beginning with a known word finds nothing.
    EXPECT_FALSE(data.GetWord("Calmer"));
    // 300 is held to 255 and -4 to 0, while 10 passes unchanged.
    EXPECT_EQ(data.words[1].GetColor(), (engine::render::Color{255, 0, 10, 255})) << "channels stay in range";
}

TEST(MeditationParts, NineMandalasArePublishedUnderTheirPaths) {
    // Publishing comes first, because the loads below look the sprites up in the store by path.
    art::MandalaArt::Publish();
    for (int i = 0; i < art::MandalaArt::kCount; ++i) {
        const auto sprite = engine::ui::SpriteStore::load("Mandalas/" + std::to_string(i));
        EXPECT_TRUE(sprite) << i;
        EXPECT_EQ(sprite.name, "Mandalas/" + std::to_string(i));
    }
    // The paths run from 0 to 8, so 9 is the first without a sprite.
    EXPECT_FALSE(engine::ui::SpriteStore::load("Mandalas/9"));
    // An index below the range yields an empty sprite.
    EXPECT_FALSE(art::MandalaArt::Make(-1));
}
