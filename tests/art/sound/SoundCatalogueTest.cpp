// The generated sound art: the catalogue's names and order, and for every clip that it
// sounds, stays in range, loops without a click at the seam and comes out the same each time.
// Each clip's loop point is also written as a short WAV under <build>/sounds for listening.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "art/sound/SoundCatalogue.hpp"
#include "engine/audio/WavFile.hpp"

namespace {

using engine::audio::Clip;
using engine::audio::ClipPtr;
namespace sound = art::sound;

double rms(const Clip& c) {
    double sum = 0.0;
    for (float v : c.samples()) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(c.samples().size()));
}

// A loop is seamless when the step from its last frame to its first is no larger than the
// steps the clip takes anyway: at most its 99.9th-percentile step, on every channel.
bool seam_is_smooth(const Clip& c, std::string* why) {
    const auto& s = c.samples();
    const int ch = c.channels();
    const std::int64_t n = c.frames();
    for (int k = 0; k < ch; ++k) {
        std::vector<float> steps;
        steps.reserve(static_cast<std::size_t>(n));
        for (std::int64_t i = 1; i < n; ++i) {
            steps.push_back(std::fabs(s[i * ch + k] - s[(i - 1) * ch + k]));
        }
        auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
        std::nth_element(steps.begin(), at, steps.end());
        const float seam = std::fabs(s[k] - s[(n - 1) * ch + k]);
        if (seam > *at) {
            *why = "channel " + std::to_string(k) + ": seam step " + std::to_string(seam) +
                   " > usual largest " + std::to_string(*at);
            return false;
        }
    }
    return true;
}

// The last and first three seconds, back to back, so the loop point can be heard.
ClipPtr around_the_seam(const Clip& c) {
    const int ch = c.channels();
    const std::int64_t half = std::min<std::int64_t>(3 * Clip::kSampleRate, c.frames() / 2);
    const auto& s = c.samples();
    std::vector<float> out(s.end() - half * ch, s.end());
    out.insert(out.end(), s.begin(), s.begin() + half * ch);
    return engine::audio::make_clip(c.name(), ch, std::move(out));
}

class SoundArt : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { set_ = new sound::SoundSet(sound::make_sound_set()); }
    static void TearDownTestSuite() {
        delete set_;
        set_ = nullptr;
    }
    static std::vector<ClipPtr> loops() {
        std::vector<ClipPtr> all = set_->music;
        all.insert(all.end(), set_->nature.begin(), set_->nature.end());
        return all;
    }
    static sound::SoundSet* set_;
};

sound::SoundSet* SoundArt::set_ = nullptr;

TEST(SoundCatalogue, NamesAndOrderMatchTheMeditationChoices) {
    const auto& music = sound::music_names();
    const auto& nature = sound::nature_names();
    ASSERT_GE(music.size(), 4u) << "the app's theme and at least three meditation musics";
    ASSERT_GE(nature.size(), 3u);
    // A new user's record chooses music 1 "Deep Water" and nature sound 1 "Rain Loop".
    EXPECT_EQ(music[1], "Deep Water");
    EXPECT_EQ(nature[1], "Rain Loop");
    EXPECT_NE(std::find(nature.begin(), nature.end(), "Forest Birds"), nature.end());
    EXPECT_NE(std::find(nature.begin(), nature.end(), "Mountain Stream"), nature.end());
    EXPECT_EQ(sound::effect_names().at(sound::kClickEffectIndex), "Click");
    EXPECT_EQ(sound::kAppMusicIndex, 0);
    // Names are shown side by side in the choosers, so none may repeat.
    std::vector<std::string> all = music;
    all.insert(all.end(), nature.begin(), nature.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(SoundCatalogue, IndicesOutsideTheListsGiveNoClip) {
    const int music = static_cast<int>(sound::music_names().size());
    const int nature = static_cast<int>(sound::nature_names().size());
    EXPECT_EQ(sound::make_music(-1), nullptr);
    EXPECT_EQ(sound::make_music(music), nullptr);
    EXPECT_EQ(sound::make_nature(-1), nullptr);
    EXPECT_EQ(sound::make_nature(nature), nullptr);
    EXPECT_EQ(sound::make_effect(1), nullptr);
}

TEST_F(SoundArt, EveryListIsCompleteAndNamedInOrder) {
    ASSERT_EQ(set_->music.size(), sound::music_names().size());
    ASSERT_EQ(set_->nature.size(), sound::nature_names().size());
    ASSERT_EQ(set_->effects.size(), sound::effect_names().size());
    for (std::size_t i = 0; i < set_->music.size(); ++i) {
        ASSERT_NE(set_->music[i], nullptr);
        EXPECT_EQ(set_->music[i]->name(), sound::music_names()[i]);
    }
    for (std::size_t i = 0; i < set_->nature.size(); ++i) {
        ASSERT_NE(set_->nature[i], nullptr);
        EXPECT_EQ(set_->nature[i]->name(), sound::nature_names()[i]);
    }
}

TEST_F(SoundArt, LoopsAreAudibleInRangeAndSeamless) {
    for (const ClipPtr& c : loops()) {
        SCOPED_TRACE(c->name());
        EXPECT_EQ(c->channels(), 2);
        EXPECT_GE(c->duration(), 10.0);
        EXPECT_LE(c->duration(), 30.0);
        EXPECT_GT(rms(*c), 0.02) << "audible";
        float peak = 0.0f;
        for (float v : c->samples()) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        // Headroom, so music, a nature sound and a click together stay clear of the limiter.
        EXPECT_LE(peak, 0.5f + 1.0f / Clip::kScale);  // up to the 16-bit rounding
        EXPECT_GT(peak, 0.3f);
        std::string why;
        EXPECT_TRUE(seam_is_smooth(*c, &why)) << why;
    }
}

TEST_F(SoundArt, TheSeamCheckCatchesACutLoop) {
    // The same music cut at an arbitrary point no longer joins up.
    const Clip& music = *set_->music[1];
    const auto keep = static_cast<std::size_t>(music.frames() * 7 / 10) * 2;
    const std::vector<float> all = music.samples();
    Clip cut("cut", 2, std::vector<float>(all.begin(), all.begin() + keep));
    std::string why;
    EXPECT_FALSE(seam_is_smooth(cut, &why));
}

TEST_F(SoundArt, TheClickIsShortSoftAndEndsOnSilence) {
    const ClipPtr& click = set_->effects[sound::kClickEffectIndex];
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->channels(), 1);
    EXPECT_LT(click->duration(), 0.2);
    EXPECT_GT(rms(*click), 0.02);
    const auto& s = click->samples();
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.5f + 1.0f / Clip::kScale);  // up to the 16-bit rounding
    EXPECT_LT(std::fabs(s.front()), 0.01f);
    EXPECT_LT(std::fabs(s.back()), 0.001f);
}

TEST_F(SoundArt, GenerationIsDeterministicAndPiecesDiffer) {
    // Built again on this thread, it matches what the parallel set built.
    EXPECT_EQ(sound::make_music(1)->samples(), set_->music[1]->samples());
    EXPECT_EQ(sound::make_nature(1)->samples(), set_->nature[1]->samples());
    EXPECT_EQ(sound::make_click()->samples(), set_->effects[0]->samples());
    const auto all = loops();
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            EXPECT_NE(all[i]->samples(), all[j]->samples()) << all[i]->name() << all[j]->name();
        }
    }
}

TEST_F(SoundArt, WritesListeningCopies) {
    const std::filesystem::path dir = std::filesystem::path(WISP_BINARY_DIR) / "sounds";
    std::filesystem::create_directories(dir);
    std::vector<ClipPtr> all = loops();
    for (const ClipPtr& c : all) {
        const auto path = dir / (c->name() + " (loop point).wav");
        auto written = engine::audio::write_wav(*around_the_seam(*c), path.string());
        ASSERT_TRUE(written) << written.error();
        // 44 header bytes and 6 s of 16-bit stereo.
        EXPECT_EQ(std::filesystem::file_size(path), 44u + 6u * Clip::kSampleRate * 2 * 2);
    }
    const auto click = dir / "Click.wav";
    ASSERT_TRUE(engine::audio::write_wav(*set_->effects[0], click.string()));
    EXPECT_EQ(std::filesystem::file_size(click), 44u + set_->effects[0]->samples().size() * 2);
}

}  // namespace
