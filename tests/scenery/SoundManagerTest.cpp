// The sound owner on a silent audio system with the virtual clock: channels by index, the
// sound switch, every fade to the frame, and the click.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "core/net/Services.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/PressFeedback.hpp"
#include "core/state/UserData.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "scenery/SoundEffect.hpp"
#include "scenery/SoundManager.hpp"

namespace {

using engine::audio::ClipPtr;
using engine::core::Node;

// Tests tell clips apart by the name. The length decides when a clip that is not looped ends,
// which the click test relies on.
ClipPtr tone(const std::string& name, float seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * engine::audio::Clip::kSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * std::sin(i * 0.05f);
    return engine::audio::make_clip(name, 1, std::move(samples));
}

// The tests drive a real SoundManager and read the results from the mixer's channels. The audio
// pointer, the services and the user data cache are shared by the whole process, so SetUp replaces
// them and TearDown clears them again to keep tests independent.
class Sound : public ::testing::Test {
protected:
    // The services, the preferences and the audio system must be in place before a scene creates
    // the manager. The random directory name keeps test processes that run side by side from
    // sharing preferences.
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("wisp-sound-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        prefs = std::make_unique<engine::platform::PreferenceStore>(dir / "prefs");
        Services::Get() = Services{};
        Services::Get().prefs = prefs.get();
        Services::Get().dataDirectory = dir.string();
        UserData::ForgetCache();
        SoundManager::SetAudio(&audio);
        engine = std::make_unique<engine::core::Engine>();
        engine->scenes().add("First", [this](Node& root) { Make(root); });
        engine->scenes().add("Second", [this](Node& root) { second = &Make(root); });
    }
    // The engine goes first, so that its scenes and the manager end while the audio system and the
    // services are still set.
    void TearDown() override {
        engine.reset();
        SoundManager::SetAudio(nullptr);
        Services::Get() = Services{};
        UserData::ForgetCache();
        std::filesystem::remove_all(dir);
    }
    // Position in these lists is the index the tests use: music 0 is the app's own, 1 is "deep
    // water" and 2 is "second". Nature sounds have their own count from 0.
    SoundManager& Make(Node& root) {
        return SoundManager::Create(root, {tone("app", 4), tone("deep water", 4), tone("second", 4)},
                                    {tone("waves", 4), tone("rain", 4)}, {tone("click", 0.3f)});
    }
    // This is kept out of SetUp so that a test can change a preference before the manager exists.
    // A failed ASSERT here leaves this helper, not the calling test.
    void Start() {
        engine->load_scene("First");
        engine->run_frame();
        sound = SoundManager::Instance();
        ASSERT_NE(sound, nullptr);
    }
    // Child n fades channel n: 0 is the meditation music, 1 the nature sound and 2 the app music.
    SoundEffect& Fader(int child) { return *sound->node().children()[child]->get<SoundEffect>(); }
    // A channel is a handle, so a change made through the returned copy still reaches the audio
    // system.
    engine::audio::AudioChannel Channel(int i) { return audio.channel(i); }
    // Frames until the fader on `child` finishes, counting the frame it was started in as 0.
    int FramesUntilDone(int child) {
        // The frame limit in the loop turns a fade that does not end into a wrong number instead
        // of a hang.
        int frames = 0;
        while (Fader(child).fading() && frames < 10000) engine->run_frame(), ++frames;
        return frames;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::platform::PreferenceStore> prefs;
    engine::audio::AudioSystem audio;
    std::unique_ptr<engine::core::Engine> engine;
    SoundManager* sound = nullptr;
    SoundManager* second = nullptr;
};

TEST_F(Sound, CreationPlaysTheAppMusicAndSurvivesScenesAsTheOneInstance) {
    Start();
    EXPECT_EQ(sound->appMusicAudioSource, Channel(2));
    EXPECT_EQ(sound->meditationMusicAudioSource, Channel(0));
    EXPECT_EQ(sound->meditationSfxAudioSource, Channel(1));
    EXPECT_EQ(sound->appSfxAudioSource, Channel(3));
    EXPECT_TRUE(Channel(2).is_playing());
    EXPECT_EQ(Channel(2).clip()->name(), "app");
    EXPECT_TRUE(Channel(2).loop());
    EXPECT_FLOAT_EQ(Channel(2).volume(), 1);
    EXPECT_FLOAT_EQ(Channel(3).volume(), 1);

    engine->load_scene("Second");
    engine->run_frame();
    engine->run_frame();
    EXPECT_EQ(SoundManager::Instance(), sound) << "the first manager stays the instance";
    EXPECT_EQ(engine->find_object<SoundManager>(), sound) << "the second one is gone";
    EXPECT_TRUE(Channel(2).is_playing());
}

TEST_F(Sound, SoundSwitchOffKeepsTheAppMusicSilent) {
    // This comes before Start because the switch is applied when the manager is created. Silence
    // means volume 0 on a channel that keeps playing, so switching on later takes ResetMusicVolume
    // and no restart.
    PlayerPrefManager::SoundOn(false);
    Start();
    EXPECT_TRUE(Channel(2).is_playing());
    EXPECT_FLOAT_EQ(Channel(2).volume(), 0);
    EXPECT_FLOAT_EQ(Channel(3).volume(), 0);
    PlayerPrefManager::SoundOn(true);
    sound->ResetMusicVolume();
    EXPECT_FLOAT_EQ(Channel(2).volume(), 1);
    EXPECT_FLOAT_EQ(Channel(3).volume(), 1);
}

TEST_F(Sound, ButtonPressRestartsTheClickThroughThePressFeedbackHook) {
    Start();
    ASSERT_NE(PressFeedback::playClick, nullptr);
    PressFeedback::playClick();
    EXPECT_EQ(audio.mixer().one_shots_playing(3), 1);
    // Six frames are 0.1 s, so the first 0.3 s click is still sounding at the second press. A
    // count of 1 after it therefore means the click was replaced, not that it had run out.
    for (int i = 0; i < 6; ++i) engine->run_frame();
    PressFeedback::playClick();
    EXPECT_EQ(audio.mixer().one_shots_playing(3), 1) << "the earlier click was stopped";
    EXPECT_FALSE(Channel(3).loop());
    // The 0.3 s click ends on its own.
    for (int i = 0; i < 30; ++i) engine->run_frame();
    EXPECT_EQ(audio.mixer().one_shots_playing(3), 0);
}

TEST_F(Sound, ClipIndicesChooseChannelsClipsAndOutOfRangePlaysNothing) {
    Start();
    sound->PlayMeditationMusic(2);
    EXPECT_EQ(Channel(0).clip()->name(), "second");
    EXPECT_TRUE(Channel(0).is_playing());
    EXPECT_TRUE(Channel(0).loop());
    EXPECT_TRUE(Channel(2).mute());
    EXPECT_FALSE(Channel(2).is_playing());
    sound->PlayMeditationSound(0);
    EXPECT_EQ(Channel(1).clip()->name(), "waves");
    EXPECT_TRUE(Channel(1).is_playing());

    // There are three music clips, so 7 is outside the list. The call stops the channel that was
    // playing "second" instead of leaving it alone, and -1 does the same for the nature sound.
    sound->PlayMeditationMusic(7);
    EXPECT_FALSE(Channel(0).is_playing());
    sound->PlayMeditationSound(-1);
    EXPECT_FALSE(Channel(1).is_playing());

    // Both meditation channels are stopped by now, which lets the app music return.
    sound->StopMeditationMusic();
    EXPECT_TRUE(Channel(2).is_playing()) << "app music comes back when nothing else plays";
    EXPECT_FALSE(Channel(2).mute());
}

TEST_F(Sound, FadeInAllWithoutMusicOrNatureLeavesThoseFadersSilent) {
    Start();
    // Index 0 is the app's own music and counts as no meditation music; -1 means no nature sound.
    UserData::User().meditation.musicAudioIndex = 0;
    UserData::User().meditation.natureAudioIndex = -1;
    sound->FadeInAll();
    // The music fader ends at volume 0 in its first step, the nature fader too.
    EXPECT_FALSE(Fader(0).fading());
    EXPECT_FALSE(Fader(1).fading());
    EXPECT_FLOAT_EQ(Channel(0).volume(), 0);
    EXPECT_FLOAT_EQ(Channel(1).volume(), 0);
    EXPECT_EQ(Channel(0).clip(), nullptr);
    EXPECT_EQ(Channel(1).clip(), nullptr);
    EXPECT_TRUE(Fader(2).fading()) << "the app music fades out";
}

TEST_F(Sound, FadeInAllBringsTheChosenAudioInOverOnePointEightSeconds) {
    Start();
    UserData::User().meditation.musicAudioIndex = 1;
    UserData::User().meditation.natureAudioIndex = 1;
    sound->FadeInAll();
    // FadeInAll sets the clips and takes the first volume step itself, so these checks need no
    // frame in between.
    EXPECT_EQ(Channel(0).clip()->name(), "deep water");
    EXPECT_EQ(Channel(1).clip()->name(), "rain");
    EXPECT_TRUE(Channel(2).mute());
    // 0.1 -> 1 at 0.5 per second: 1.8 s, 108 frames of 1/60 s after the starting step.
    EXPECT_NEAR(Channel(0).volume(), 0.1f + 0.5f / 60, 1e-5);
    EXPECT_EQ(FramesUntilDone(0), 108);
    EXPECT_FLOAT_EQ(Channel(0).volume(), 1);
    EXPECT_FLOAT_EQ(Channel(1).volume(), 1);
    EXPECT_TRUE(Channel(0).is_playing());
    EXPECT_TRUE(Channel(1).is_playing());
}

TEST_F(Sound, FadeOutStopsTheChannelOnceAtOrBelowATenthAfterOnePointEightSeconds) {
    Start();
    Channel(0).set_clip(tone("x", 4));
    Channel(0).set_volume(1);
    Channel(0).play();
    // From 1 at 0.5 per second, 0.1 is reached after 0.9 / 0.5 = 1.8 s, or 108 frames. There the
    // channel stops and its volume goes straight to 0.
    Fader(0).FadeOut();
    EXPECT_TRUE(Channel(0).is_playing());
    const int frames = FramesUntilDone(0);
    EXPECT_EQ(frames, 108);
    EXPECT_FALSE(Channel(0).is_playing());
    EXPECT_FLOAT_EQ(Channel(0).volume(), 0);
}

TEST_F(Sound, FadeOutAllReturnsToTheAppMusicAndSilentStaysSilent) {
    Start();
    sound->FadeInAll();
    // 200 frames are over 3.3 s, so the 1.8 s fades are finished before the next change.
    for (int i = 0; i < 200; ++i) engine->run_frame();
    PlayerPrefManager::SoundOn(false);
    sound->FadeOutAll();
    EXPECT_TRUE(Channel(2).is_playing());
    EXPECT_FALSE(Channel(2).mute());
    for (int i = 0; i < 200; ++i) {
        engine->run_frame();
        // A fade-in begins at 0.1, so that is the loudest the app music may be with the sound
        // switched off; it ends at 0 and plays on.
        ASSERT_LE(Channel(2).volume(), 0.1f + 1e-6) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(Channel(2).volume(), 0);
    EXPECT_TRUE(Channel(2).is_playing());
    EXPECT_FALSE(Channel(0).is_playing());
    EXPECT_FALSE(Channel(1).is_playing());

    PlayerPrefManager::SoundOn(true);
    sound->FadeInAll();
    for (int i = 0; i < 200; ++i) engine->run_frame();
    sound->FadeOutAll();
    EXPECT_EQ(FramesUntilDone(2), 108);
    EXPECT_FLOAT_EQ(Channel(2).volume(), 1);
}

TEST_F(Sound, TheLastFadeOnAChannelWins) {
    Start();
    Fader(0).FadeIn(1);
    engine->run_frame();
    // Had the fade-in carried on, the channel would end up playing at volume 1, so a stopped
    // channel at 0 shows that this call replaced it.
    Fader(0).FadeOut();
    FramesUntilDone(0);
    EXPECT_FALSE(Channel(0).is_playing());
    EXPECT_FLOAT_EQ(Channel(0).volume(), 0);

    // The timed form: time constant duration / 60, or 0.4 below 0.1.
    Fader(0).FadeIn(0.5f, 1, 3);
    // 3 / 60 = 0.05 is below 0.1, so 0.4 is used instead. Further down, 24 / 60 gives 0.4
    // directly, and the same constant gives the same 216 frames, or 3.6 s.
    EXPECT_FLOAT_EQ(Fader(0).m_TimeDuration, 0.4f);
    EXPECT_EQ(FramesUntilDone(0), 216);
    Fader(0).FadeIn(0, 1, 24);
    EXPECT_FLOAT_EQ(Fader(0).m_TimeDuration, 0.4f);
    EXPECT_EQ(FramesUntilDone(0), 216);
}

}  // namespace
