// The meditation with the game's own sound: the chosen music and nature sound, made by code,
// play on their channels through a session, the mix of a second is sound rather than silence,
// and the end brings the app's theme back; a sample tried on the set-up screens plays the
// clip its name ends in.

#include "meditation/DojoFixture.hpp"

#include "meditation/MeditationManager.hpp"

#include <chrono>
#include <thread>

using namespace dojo_test;

namespace {

std::string ClipName(engine::audio::AudioChannel c) { return c.clip() ? c.clip()->name() : "<none>"; }

class DojoSound : public DojoTest {
protected:
    bool RealSounds() const override { return true; }
    // The app's music is made in the background and starts once ready: frames run until its
    // channel holds it (a slow build, such as the sanitizer one, takes a while).
    void WaitForTheTheme() {
        for (int i = 0; i < 3000 && !audio.channel(2).clip(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frame();
        }
        ASSERT_EQ(ClipName(audio.channel(2)), "Wisp Theme");
    }
};

}  // namespace

TEST_F(DojoSound, TheChosenMusicAndNatureSoundPlayThroughTheSessionAndTheThemeReturns) {
    SignIn();
    PlayerPrefManager::DisplayMeditationTips(false);
    OpenDojo();
    WaitForTheTheme();
    EXPECT_TRUE(audio.channel(2).is_playing());
    ThroughSetup();
    UserData::User().meditation.selectedTime = 1;
    Run("tap StartMeditationSession");
    EXPECT_EQ(ClipName(audio.channel(0)), "Deep Water");
    EXPECT_EQ(ClipName(audio.channel(1)), "Rain Loop");
    EXPECT_TRUE(audio.channel(0).loop());
    EXPECT_TRUE(audio.channel(1).loop());
    EXPECT_FALSE(audio.channel(2).is_playing());
    // The faders bring both in from a tenth over 1.8 s.
    EXPECT_NEAR(audio.channel(0).volume(), 0.1f, 0.02f);
    Seconds(1);
    EXPECT_NEAR(audio.channel(0).volume(), 0.6f, 0.03f);
    Seconds(1);
    EXPECT_EQ(audio.channel(0).volume(), 1);
    EXPECT_EQ(audio.channel(1).volume(), 1);
    Seconds(10);
    ASSERT_TRUE(engine->find_object<MeditationManager>()->_mIsMeditating);
    const float both = MixedLoudness();
    EXPECT_GT(both, 0.01f) << "a mixed second of the session is not silence";
    // Each of the two carries its share.
    audio.channel(1).set_mute(true);
    const float music = MixedLoudness();
    audio.channel(1).set_mute(false);
    audio.channel(0).set_mute(true);
    const float rain = MixedLoudness();
    audio.channel(0).set_mute(false);
    EXPECT_GT(music, 0.003f);
    EXPECT_GT(rain, 0.003f);

    Seconds(60);  // 7 s of countdown, the fades and the minute
    EXPECT_TRUE(Shown("wordPanel"));
    EXPECT_FALSE(audio.channel(0).is_playing());
    EXPECT_FALSE(audio.channel(1).is_playing());
    EXPECT_TRUE(audio.channel(2).is_playing());
    EXPECT_EQ(ClipName(audio.channel(2)), "Wisp Theme");
    EXPECT_EQ(audio.channel(2).volume(), 1);
    EXPECT_GT(MixedLoudness(), 0.003f) << "the theme is heard again";
}

TEST_F(DojoSound, WithTheSoundSwitchedOffTheThemeComesBackSilent) {
    SignIn();
    PlayerPrefManager::SoundOn(false);
    PlayerPrefManager::DisplayMeditationTips(false);
    OpenDojo();
    WaitForTheTheme();
    ThroughSetup();
    UserData::User().meditation.selectedTime = 1;
    UserData::User().meditation.musicAudioIndex = 0;  // no meditation music
    Run("tap StartMeditationSession");
    EXPECT_FALSE(audio.channel(0).is_playing());
    EXPECT_TRUE(audio.channel(1).is_playing());
    Frames(2);
    EXPECT_EQ(audio.channel(0).volume(), 0) << "the music fader ends at 0 at its first step";
    Seconds(72);
    EXPECT_TRUE(Shown("wordPanel"));
    EXPECT_TRUE(audio.channel(2).is_playing());
    EXPECT_EQ(audio.channel(2).volume(), 0);
    EXPECT_LT(MixedLoudness(), 1e-4f);
}
