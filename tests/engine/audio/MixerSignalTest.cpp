// What the mixer produces: no clicks when things start, stop or change volume, mute and
// master volume silence, and a limiter that keeps any pile of layers inside [-1, 1].

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Mixer.hpp"
#include "engine/audio/TestClips.hpp"

namespace {

// Clips hold 16-bit samples: a level comes back within a 16-bit step (two clips mixed, two).
constexpr float kPcmTolerance = 2.0f / engine::audio::Clip::kScale;

using audio_test::constant;
using audio_test::sine;
using engine::audio::Mixer;

// Interleaved stereo of `frames` frames.
std::vector<float> render(Mixer& m, int frames) {
    std::vector<float> out(static_cast<std::size_t>(2 * frames));
    m.render(out.data(), frames);
    return out;
}

float max_step(const std::vector<float>& a) {
    float worst = 0.0f;
    for (std::size_t i = 2; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - a[i - 2]));
    return worst;
}

float peak(const std::vector<float>& a) {
    float p = 0.0f;
    for (float v : a) p = std::max(p, std::fabs(v));
    return p;
}

// A 440 Hz sine at 0.5 moves at most 2*pi*440/48000*0.5 = 0.029 between frames.
constexpr float kSineStep = 0.0290f;

TEST(MixerSignal, StartAndStopAreFadedNotCut) {
    Mixer m(1);
    // Starts at its crest: played raw, the first frame would jump by 0.5.
    m.set_clip(0, sine(1.0, 440.0f, 0.5f, 1.5707963f));
    m.play(0);
    std::vector<float> out = render(m, 1000);
    EXPECT_LT(std::fabs(out[0]), 0.01f);
    m.stop(0);
    std::vector<float> tail = render(m, 2000);
    out.insert(out.end(), tail.begin(), tail.end());
    EXPECT_LT(max_step(out), kSineStep * 1.2f);
    EXPECT_GT(peak(out), 0.45f) << "the sine did sound";
    EXPECT_EQ(peak(std::vector<float>(out.end() - 200, out.end())), 0.0f) << "and then stopped";
}

TEST(MixerSignal, RestartCrossFadesInsteadOfJumping) {
    Mixer m(1);
    m.set_clip(0, sine(1.0, 440.0f, 0.5f, 1.5707963f));
    m.play(0);
    std::vector<float> out = render(m, 1234);
    m.play(0);
    std::vector<float> more = render(m, 1000);
    out.insert(out.end(), more.begin(), more.end());
    // Two sines cross-fading can move faster than one, but nowhere near a 0.5 jump.
    EXPECT_LT(max_step(out), 2.5f * kSineStep);
}

TEST(MixerSignal, VolumeAndMuteChangesAreSlewed) {
    Mixer m(1);
    m.set_clip(0, constant(1.0, 0.5f));
    m.set_loop(0, true);
    m.play(0);
    std::vector<float> out = render(m, 500);
    EXPECT_NEAR(out.back(), 0.5f, kPcmTolerance);
    m.set_volume(0, 0.0f);
    std::vector<float> down = render(m, 1000);
    const float per_frame = 0.5f / Mixer::kVolumeSlewFrames;
    EXPECT_LE(max_step(down), per_frame * 1.01f);
    EXPECT_EQ(down.back(), 0.0f);
    m.set_volume(0, 1.0f);
    m.set_mute(0, true);
    std::vector<float> muted = render(m, 1000);
    EXPECT_EQ(peak(muted), 0.0f);
    m.set_mute(0, false);
    std::vector<float> back = render(m, 1000);
    EXPECT_LE(max_step(back), per_frame * 1.01f);
    EXPECT_NEAR(back.back(), 0.5f, kPcmTolerance);
}

TEST(MixerSignal, MuteSilencesOneShotsToo) {
    Mixer m(1);
    m.set_mute(0, true);
    m.play_one_shot(0, constant(0.1, 0.5f));
    EXPECT_EQ(peak(render(m, 2000)), 0.0f);
    EXPECT_TRUE(m.is_playing(0));
}

TEST(MixerSignal, MasterVolumeScalesTheWholeMix) {
    Mixer m(2);
    for (int c = 0; c < 2; ++c) {
        m.set_clip(c, constant(1.0, 0.25f));
        m.play(c);
    }
    EXPECT_NEAR(render(m, 1000).back(), 0.5f, kPcmTolerance);
    m.set_master_volume(0.5f);
    EXPECT_NEAR(render(m, 1000).back(), 0.25f, kPcmTolerance);
    m.set_master_volume(0.0f);
    EXPECT_EQ(render(m, 1000).back(), 0.0f);
}

TEST(MixerSignal, StereoClipsKeepTheirSidesAndMonoGoesToBoth) {
    Mixer m(2);
    std::vector<float> lr(2 * 4800);
    for (std::size_t i = 0; i < lr.size(); i += 2) {
        lr[i] = 0.3f;
        lr[i + 1] = -0.1f;
    }
    m.set_clip(0, engine::audio::make_clip("lr", 2, lr));
    m.play(0);
    m.play_one_shot(1, constant(0.1, 0.2f));
    std::vector<float> out = render(m, 1000);
    EXPECT_NEAR(out[2 * 999], 0.5f, kPcmTolerance);
    EXPECT_NEAR(out[2 * 999 + 1], 0.1f, kPcmTolerance);
}

TEST(MixerSignal, LayersNeverLeaveTheUnitRange) {
    for (int layers = 1; layers <= 4; ++layers) {
        Mixer m(4);
        for (int c = 0; c < layers; ++c) {
            m.set_clip(c, constant(0.5, 0.95f, 2));
            m.play(c);
            m.play_one_shot(c, sine(0.5, 300.0f + 100.0f * c, 0.9f));
        }
        std::vector<float> out = render(m, 12000);
        for (float v : out) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0f) << layers << " layers";
        }
        // Quiet passages stay as they are; only the excess is bent.
        EXPECT_GT(peak(out), 0.8f);
    }
}

TEST(MixerSignal, SoftClipIsTransparentBelowTheKneeAndSmoothAbove) {
    EXPECT_FLOAT_EQ(Mixer::soft_clip(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Mixer::soft_clip(-0.8f), -0.8f);
    EXPECT_LT(Mixer::soft_clip(1.2f), 1.0f);
    EXPECT_LE(Mixer::soft_clip(40.0f), 1.0f);
    EXPECT_GT(Mixer::soft_clip(4.0f), 0.99f);
    EXPECT_FLOAT_EQ(Mixer::soft_clip(-3.0f), -Mixer::soft_clip(3.0f));
    float previous = Mixer::soft_clip(0.0f);
    for (float x = 0.001f; x < 3.0f; x += 0.001f) {
        const float y = Mixer::soft_clip(x);
        ASSERT_GE(y, previous);
        ASSERT_LE(y - previous, 0.0011f) << "no kink at " << x;
        previous = y;
    }
}

TEST(MixerSignal, LoopingClipWrapsWithoutAGap) {
    Mixer m(1);
    // 480 frames of a 100 Hz sine: exactly 1 cycle, so the wrap is seamless in the clip.
    m.set_clip(0, sine(0.01, 100.0f));
    m.set_loop(0, true);
    m.play(0);
    std::vector<float> out = render(m, 5000);
    out.erase(out.begin(), out.begin() + 2 * Mixer::kAttackFrames);
    EXPECT_LT(max_step(out), 0.5f * 6.2832f * 100.0f / 48000.0f * 1.05f);
    EXPECT_GT(peak(out), 0.49f);
}

}  // namespace

namespace {

TEST(ClipSamples, AreKeptAsSixteenBitsAndComeBackWithinHalfAStep) {
    std::vector<float> wave(2 * 480);
    for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = std::sin(static_cast<float>(i) * 0.01f) * 0.8f;
    wave[0] = 1.7f;  // beyond full scale: held at full scale
    const auto clip = engine::audio::make_clip("wave", 2, wave);
    ASSERT_EQ(clip->pcm().size(), wave.size());
    EXPECT_EQ(clip->pcm()[0], 32767);
    const std::vector<float> back = clip->samples();
    for (std::size_t i = 1; i < wave.size(); ++i)
        ASSERT_NEAR(back[i], wave[i], 0.5f / engine::audio::Clip::kScale + 1e-7f) << i;
    EXPECT_EQ(clip->left(3), back[6]);
    EXPECT_EQ(clip->right(3), back[7]);
}

}  // namespace
