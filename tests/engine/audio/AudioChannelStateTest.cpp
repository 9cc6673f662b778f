// Channel state rules, driven by the silent backend's virtual clock: what plays, what ends,
// and where each channel is, exactly as the game thread sees it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/TestClips.hpp"

namespace {

using audio_test::constant;
using audio_test::sine;
using engine::audio::AudioChannel;
using engine::audio::AudioSystem;
using engine::audio::Mixer;

constexpr double kFrame = 1.0 / 60.0;

class ChannelState : public ::testing::Test {
  protected:
    // Each tick is 1/60 s, which is 800 frames at the mixer's 48000 frames a second.
    void run_frames(int n) {
        for (int i = 0; i < n; ++i) audio.tick(kFrame);
    }
    // Must be declared before ch, whose initializer asks this object for channel 0; members are
    // built in declaration order.
    AudioSystem audio;
    AudioChannel ch = audio.channel(0);
};

TEST_F(ChannelState, StartsSilentWithFourChannels) {
    EXPECT_FALSE(audio.has_device());
    EXPECT_EQ(audio.backend_name(), "silent");
    ASSERT_EQ(audio.channel_count(), 4);
    for (int i = 0; i < 4; ++i) {
        AudioChannel c = audio.channel(i);
        ASSERT_TRUE(c.valid());
        EXPECT_FALSE(c.is_playing());
        EXPECT_EQ(c.clip(), nullptr);
        EXPECT_FLOAT_EQ(c.volume(), 1.0f);
        EXPECT_FALSE(c.loop());
        EXPECT_FALSE(c.mute());
    }
}

TEST_F(ChannelState, PlayWithoutAClipIsSilentAndNotPlaying) {
    ch.play();
    run_frames(3);
    EXPECT_FALSE(ch.is_playing());
    EXPECT_DOUBLE_EQ(ch.time(), 0.0);
    // A null one-shot is ignored and must not leave a voice that counts as playing.
    ch.play_one_shot(nullptr);
    EXPECT_FALSE(ch.is_playing());
}

TEST_F(ChannelState, NonLoopingClipPlaysToItsEndAndStops) {
    ch.set_clip(sine(1.0));
    ch.play();
    run_frames(30);
    EXPECT_TRUE(ch.is_playing());
    EXPECT_NEAR(ch.time(), 0.5, 1e-9);
    // 59 ticks make 47200 of the clip's 48000 frames, so it is still playing; one more tick lands
    // exactly on the end, which stops the clip and returns its time to 0.
    run_frames(29);
    EXPECT_TRUE(ch.is_playing());
    run_frames(1);  // exactly 1 s: the last frame has been played
    EXPECT_FALSE(ch.is_playing());
    EXPECT_DOUBLE_EQ(ch.time(), 0.0);
    EXPECT_NE(ch.clip(), nullptr) << "the clip stays assigned for the next play";
}

TEST_F(ChannelState, LoopingClipWrapsAndLoopCanBeSwitchedOffWhilePlaying) {
    ch.set_clip(sine(1.0));
    ch.set_loop(true);
    ch.play();
    // A single tick may span several loops: 2.25 s wraps a 1 s clip twice and leaves 0.25 s.
    audio.tick(2.25);
    EXPECT_TRUE(ch.is_playing());
    EXPECT_NEAR(ch.time(), 0.25, 1e-9);
    // Switching loop off does not cut the current pass. The clip goes on from 0.25 to 0.75 s, and
    // the 0.3 s after that carries it past its end.
    ch.set_loop(false);
    audio.tick(0.5);
    EXPECT_TRUE(ch.is_playing());
    audio.tick(0.3);
    EXPECT_FALSE(ch.is_playing()) << "without loop the clip ends at its end";
}

TEST_F(ChannelState, ManyShortTicksAddUpToExactFrames) {
    ch.set_clip(sine(3.0));
    ch.play();
    // 1/60 has no exact binary form, so a tick that simply dropped its part of a frame could
    // drift. The counts are compared exactly, not within a tolerance.
    run_frames(60);
    EXPECT_EQ(audio.mixer().time_frames(0), 48000);
    run_frames(60);
    EXPECT_EQ(audio.mixer().time_frames(0), 96000);
}

TEST_F(ChannelState, PlayRestartsAndStopRewinds) {
    ch.set_clip(sine(2.0));
    ch.play();
    audio.tick(1.0);
    // Calling play() on a clip that is already playing starts it again from 0.
    ch.play();
    EXPECT_TRUE(ch.is_playing());
    EXPECT_DOUBLE_EQ(ch.time(), 0.0);
    audio.tick(0.5);
    // Stop is not a pause: the position goes back to 0, and later ticks leave the channel idle.
    ch.stop();
    EXPECT_FALSE(ch.is_playing());
    EXPECT_DOUBLE_EQ(ch.time(), 0.0);
    audio.tick(1.0);
    EXPECT_FALSE(ch.is_playing());
}

TEST_F(ChannelState, SetTimeSeeksWhilePlayingAndSetsTheStartWhileStopped) {
    ch.set_clip(sine(2.0));
    // A position set while stopped is kept, and the next play() starts there: 1.5 + 0.25 = 1.75 s.
    ch.set_time(1.5);
    EXPECT_DOUBLE_EQ(ch.time(), 1.5);
    ch.play();
    audio.tick(0.25);
    EXPECT_NEAR(ch.time(), 1.75, 1e-9);
    ch.set_time(0.5);
    audio.tick(0.25);
    EXPECT_NEAR(ch.time(), 0.75, 1e-9);
}

TEST_F(ChannelState, OneShotLayersOnTheClipWithoutStoppingIt) {
    ch.set_clip(sine(2.0));
    ch.set_loop(true);
    ch.play();
    audio.tick(0.5);
    ch.play_one_shot(sine(0.1));
    EXPECT_TRUE(ch.is_clip_playing());
    EXPECT_EQ(audio.mixer().one_shots_playing(0), 1);
    EXPECT_NEAR(ch.time(), 0.5, 1e-9) << "the clip keeps its place";
    // Longer than the 0.1 s one-shot, so that voice ends, while the clip moves on from 0.5 to 0.7
    // s.
    audio.tick(0.2);
    EXPECT_EQ(audio.mixer().one_shots_playing(0), 0);
    EXPECT_TRUE(ch.is_clip_playing());
    EXPECT_NEAR(ch.time(), 0.7, 1e-9);
}

TEST_F(ChannelState, OneShotOnAnIdleChannelEndsByItself) {
    ch.set_clip(sine(5.0));
    ch.play_one_shot(sine(0.08));
    EXPECT_TRUE(ch.is_playing());
    EXPECT_FALSE(ch.is_clip_playing()) << "a one-shot does not start the channel's clip";
    // The one-shot is 0.08 s, or 3840 frames: four ticks cover 3200 and the fifth reaches 4000.
    run_frames(4);
    EXPECT_TRUE(ch.is_playing());
    run_frames(1);
    EXPECT_FALSE(ch.is_playing());
}

TEST_F(ChannelState, StopThenOneShotRestartsAClickInsteadOfStackingIt) {
    auto click = sine(0.08);
    for (int press = 0; press < 5; ++press) {
        // Stop ends one-shots as well as the clip. Each earlier click still has most of its 0.08 s
        // to run after a 0.01 s tick, so without this call the count would grow with each press.
        ch.stop();
        ch.set_loop(false);
        ch.play_one_shot(click);
        audio.tick(0.01);
        EXPECT_EQ(audio.mixer().one_shots_playing(0), 1);
    }
    // Without stop, presses layer.
    ch.play_one_shot(click);
    // The last click of the loop is still sounding, so these two bring the count to three.
    ch.play_one_shot(click);
    EXPECT_EQ(audio.mixer().one_shots_playing(0), 3);
    ch.stop();
    EXPECT_FALSE(ch.is_playing());
}

TEST_F(ChannelState, OneShotsBeyondTheVoiceLimitReplaceTheOldest) {
    auto click = sine(1.0);
    // No tick passes, so no voice can end by itself; the five extra ones must take the place of
    // others for the count to stay at the limit.
    for (int i = 0; i < Mixer::kMaxVoicesPerChannel + 5; ++i) ch.play_one_shot(click);
    EXPECT_EQ(audio.mixer().one_shots_playing(0), Mixer::kMaxVoicesPerChannel);
}

TEST_F(ChannelState, ADifferentClipStopsTheCurrentOneTheSameClipDoesNot) {
    auto a = sine(2.0);
    ch.set_clip(a);
    ch.set_loop(true);
    ch.play();
    audio.tick(0.5);
    // Assigning the clip already in place changes nothing, so callers may repeat it freely. A
    // different clip stops the channel, and play() must be called again to hear it.
    ch.set_clip(a);
    EXPECT_TRUE(ch.is_playing());
    EXPECT_NEAR(ch.time(), 0.5, 1e-9);
    ch.set_clip(sine(2.0, 220.0f));
    EXPECT_FALSE(ch.is_playing());
    ch.play();
    EXPECT_TRUE(ch.is_playing());
    EXPECT_DOUBLE_EQ(ch.time(), 0.0);
}

TEST_F(ChannelState, MuteKeepsTimeRunning) {
    ch.set_clip(sine(2.0));
    ch.play();
    // Mute affects what is heard, not the clock, so the position still advances.
    ch.set_mute(true);
    audio.tick(0.5);
    EXPECT_TRUE(ch.mute());
    EXPECT_TRUE(ch.is_playing());
    EXPECT_NEAR(ch.time(), 0.5, 1e-9);
}

TEST_F(ChannelState, VolumeIsClampedToTheUnitRange) {
    const struct {
        float in, out;
    } cases[] = {{0.5f, 0.5f},
                 {1.5f, 1.0f},
                 {-0.2f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {0.1f, 0.1f}};
    // NaN needs its own rule, because comparisons with it are false and a plain clamp can let it
    // through. Here it becomes silence.
    for (const auto& c : cases) {
        ch.set_volume(c.in);
        EXPECT_FLOAT_EQ(ch.volume(), c.out) << "set_volume(" << c.in << ")";
    }
}

TEST_F(ChannelState, ChannelsAreIndependent) {
    AudioChannel other = audio.channel(3);
    ch.set_clip(sine(1.0));
    ch.play();
    other.set_clip(sine(3.0));
    other.set_loop(true);
    other.set_volume(0.3f);
    other.play();
    // Channel 0's 1 s clip is over by now, while the looping 3 s clip on channel 3 is halfway
    // through.
    audio.tick(1.5);
    EXPECT_FALSE(ch.is_playing());
    EXPECT_TRUE(other.is_playing());
    EXPECT_NEAR(other.time(), 1.5, 1e-9);
    EXPECT_FLOAT_EQ(ch.volume(), 1.0f);
}

TEST_F(ChannelState, UnsetAndOutOfRangeChannelsDoNothing) {
    // A default-constructed handle belongs to no system: setters do nothing and getters report an
    // idle channel.
    AudioChannel unset;
    EXPECT_FALSE(unset.valid());
    unset.set_clip(sine(1.0));
    unset.play();
    EXPECT_FALSE(unset.is_playing());
    EXPECT_EQ(unset.clip(), nullptr);
    EXPECT_FALSE(audio.channel(4).valid());
    EXPECT_FALSE(audio.channel(-1).valid());
    // The mixer is called directly here, so it must check channel numbers itself and not rely on
    // the handle.
    audio.mixer().play(7);
    audio.mixer().set_volume(-1, 0.2f);
    EXPECT_FALSE(audio.mixer().is_playing(7));
}

// The silent backend moves channels by advance(); a device by render(). The two must agree on
// every piece of state, whatever the chunk sizes.
TEST(MixerState, RenderAndAdvanceGiveTheSameState) {
    Mixer rendered(2);
    Mixer advanced(2);
    auto clip = sine(0.7);
    auto shot = constant(0.05, 0.2f);
    // Channel 0 loops, while channel 1 plays the same clip once with a short one-shot on top, so
    // wrapping, ending and layering are all compared.
    for (Mixer* m : {&rendered, &advanced}) {
        m->set_clip(0, clip);
        m->set_loop(0, true);
        m->play(0);
        m->set_clip(1, clip);
        m->play(1);
        m->play_one_shot(1, shot);
    }
    // Two floats per frame for stereo, sized for the largest chunk, 4096 frames.
    std::vector<float> out(2 * 4096);
    // The chunks add up to 39966 frames. The 2400-frame one-shot ends inside the third, and the
    // 33600-frame clip wraps or ends inside the thirteenth, so these events fall mid-chunk rather
    // than on a boundary.
    const int chunks[] = {1,    333,  4096, 800,  2047, 17,   4000,
                          4096, 4096, 4096, 4096, 4096, 4096, 4096};
    for (int n : chunks) {
        rendered.render(out.data(), n);
        advanced.advance(n);
        for (int c = 0; c < 2; ++c) {
            ASSERT_EQ(rendered.is_playing(c), advanced.is_playing(c)) << "after chunk " << n;
            ASSERT_EQ(rendered.time_frames(c), advanced.time_frames(c)) << "after chunk " << n;
            ASSERT_EQ(rendered.one_shots_playing(c), advanced.one_shots_playing(c));
        }
    }
    EXPECT_EQ(rendered.frames_processed(), advanced.frames_processed());
    EXPECT_TRUE(rendered.is_playing(0));
    EXPECT_FALSE(rendered.is_playing(1));
}

}  // namespace
