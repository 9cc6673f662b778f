// The set-up screens through the scene: the time chooser and the practice switches, the music
// and nature choosers with their samples on the silent audio channels, the mandala carousel,
// the way back to the settings, and screenshots of each screen.

#include "meditation/DojoFixture.hpp"

#include "engine/ui/SnappingCarousel.hpp"
#include "engine/ui/Text.hpp"
#include "meditation/Example01ScrollView.hpp"
#include "meditation/SetupOption.hpp"

using namespace dojo_test;

namespace {

engine::render::Color LabelColour(engine::ui::Toggle& t) { return SetupOption::Label(t)->style.color; }

}  // namespace

TEST_F(DojoTest, TheTimeChooserShowsTheStoredChoiceAndStoresANewOneAtOnce) {
    SignIn();
    OpenDojo();
    Screenshot("dojo_setup_welcome");
    Run("tap ShowWireFrameScreen");
    ASSERT_TRUE(Shown("m_TimeSelectionManager"));
    // A new user: the option at position 0 is on and carries three minutes.
    EXPECT_TRUE(ToggleOf("0:3").is_on());
    EXPECT_EQ(UserData::User().meditation.selectedTime, 3);
    EXPECT_EQ(LabelColour(ToggleOf("0:3")), SetupOption::kWhite);
    EXPECT_EQ(LabelColour(ToggleOf("2:10")), SetupOption::kBrown);
    EXPECT_TRUE(ToggleOf("_mRotateMandala_Toogle").is_on());
    EXPECT_TRUE(ToggleOf("_mScaleMandala_Toggle").is_on());
    EXPECT_TRUE(ToggleOf("_mTipsToggle").is_on());
    Screenshot("dojo_setup_time");

    Run("tap 2:10");
    EXPECT_EQ(UserData::User().meditation.selectedTime, 10);
    EXPECT_EQ(UserData::User().meditation.timeIndex, 2);
    EXPECT_FALSE(ToggleOf("0:3").is_on());
    EXPECT_EQ(LabelColour(ToggleOf("0:3")), SetupOption::kBrown);
    EXPECT_EQ(LabelColour(ToggleOf("2:10")), SetupOption::kWhite);
    Run("tap _mRotateMandala_Toogle\ntap _mTipsToggle");
    EXPECT_FALSE(PlayerPrefManager::MeditationRotateMandala());
    EXPECT_EQ(LabelColour(ToggleOf("_mRotateMandala_Toogle")), SetupOption::kBrown);
    EXPECT_FALSE(PlayerPrefManager::DisplayMeditationTips());
    EXPECT_TRUE(PlayerPrefManager::MeditationScaleMandala());
    // Saved at once: a restart reads the same choice.
    UserData::ForgetCache();
    EXPECT_EQ(UserData::User().meditation.selectedTime, 10);

    // Hidden, the chooser lets go of its options: a change then stores nothing.
    Run("tap ShowWireFrameScreen");
    ToggleOf("3:15").set_is_on(true);
    EXPECT_EQ(UserData::User().meditation.selectedTime, 10);
}

TEST_F(DojoTest, TheSoundChoosersStoreTheirOptionsAndTheirSamplesPlayAndStop) {
    SignIn();
    OpenDojo();
    Run("tap ShowWireFrameScreen\ntap ShowWireFrameScreen");
    ASSERT_TRUE(Shown("musicPanel"));
    // A new user's indices 1 and 1: the music at child 1, the nature sound at child 2.
    EXPECT_TRUE(ToggleOf("Deep Water:1").is_on());
    Screenshot("dojo_setup_music");

    ToggleOf("Starlight:3").set_is_on(true);
    EXPECT_EQ(UserData::User().meditation.selectedMusic, "Starlight");
    EXPECT_EQ(UserData::User().meditation.musicAudioIndex, 3);
    // A sample plays its clip on the meditation music channel in place of the app's music.
    Run("tap MusicSample2");
    EXPECT_TRUE(audio.channel(0).is_playing());
    EXPECT_EQ(audio.channel(0).clip()->name(), "mist");
    EXPECT_FALSE(audio.channel(2).is_playing());
    // Off with another sample still on (the group would not allow it; code may): music goes on.
    ToggleOf("MusicSample3").set_is_on_without_notify(true);
    ToggleOf("MusicSample2").set_is_on_without_notify(false);
    MusicSelector* music = FindAny("musicPanel")->get<MusicSelector>();
    music->PlayMusicSample(false);
    EXPECT_TRUE(audio.channel(0).is_playing());
    ToggleOf("MusicSample3").set_is_on_without_notify(false);
    music->PlayMusicSample(false);
    EXPECT_FALSE(audio.channel(0).is_playing());
    EXPECT_TRUE(audio.channel(2).is_playing()) << "the app's music comes back";

    // Opening the panel again while a sample plays stops it.
    Run("tap MusicSample1");
    EXPECT_TRUE(audio.channel(0).is_playing());
    FindAny("musicPanel")->set_active(false);
    Controls().ShowMusicSelectionPanel();
    EXPECT_FALSE(ToggleOf("MusicSample1").is_on());
    EXPECT_FALSE(audio.channel(0).is_playing());
    EXPECT_TRUE(ToggleOf("Starlight:3").is_on());

    // Leaving with a sample playing fades back to the app's music.
    Run("tap MusicSample1");
    EXPECT_TRUE(audio.channel(0).is_playing());
    Run("tap ShowWireFrameScreen");
    EXPECT_FALSE(Shown("musicPanel"));
    EXPECT_FALSE(audio.channel(0).is_playing());
    EXPECT_TRUE(audio.channel(2).is_playing());

    ASSERT_TRUE(Shown("natureSoundPanel"));
    EXPECT_TRUE(ToggleOf("Rain Loop:1").is_on());
    Screenshot("dojo_setup_nature");
    ToggleOf("No sound:-1").set_is_on(true);
    EXPECT_EQ(UserData::User().meditation.natureAudioIndex, -1);
    EXPECT_EQ(UserData::User().meditation.selectedNatureSound, "No sound");
    Run("tap NatureSample3");
    EXPECT_TRUE(audio.channel(1).is_playing());
    EXPECT_EQ(audio.channel(1).clip()->name(), "waves");
    // Switching a nature sample off always stops the sound.
    Run("tap NatureSample3");
    EXPECT_FALSE(audio.channel(1).is_playing());

    // Leaving the nature chooser with a sample playing brings the app's music back too.
    Run("tap NatureSample0\ntap ShowWireFrameScreen");
    EXPECT_FALSE(audio.channel(1).is_playing());
    EXPECT_TRUE(audio.channel(2).is_playing());
    UserData::ForgetCache();
    EXPECT_EQ(UserData::User().meditation.musicAudioIndex, 3);
    EXPECT_EQ(UserData::User().meditation.natureAudioIndex, -1);
}

TEST_F(DojoTest, TheCarouselChoosesByTapAndItsArrowsOnlyMoveTheView) {
    SignIn();
    UserData::User().meditation.selectedmandalaName = "8";
    OpenDojo();
    Run("tap ShowWireFrameScreen\ntap ShowWireFrameScreen\ntap ShowWireFrameScreen\ntap ShowWireFrameScreen\nwait 1");
    auto* carousel = FindAny("scrollView")->get<engine::ui::SnappingCarousel>();
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(carousel->count(), 9);
    EXPECT_EQ(carousel->index(), 8);
    EXPECT_EQ(FindAny("scrollView")->get<Example01ScrollView>()->currentlyFocusedMandala, 8);
    Run("tap ScrollToRightMandala\nwait 1");
    EXPECT_EQ(carousel->index(), 8) << "no mandala to the right of the last";
    Run("tap ScrollToLeftMandala\nwait 1\ntap ScrollToLeftMandala\nwait 1");
    EXPECT_EQ(carousel->index(), 7) << "a second press scrolls to the same neighbour";
    EXPECT_EQ(UserData::User().meditation.selectedmandalaName, "8");
    Run("select scrollView 3\nwait 1\ntap scrollView\nwait 1");
    EXPECT_EQ(UserData::User().meditation.selectedmandalaName, "3");
    EXPECT_EQ(carousel->index(), 3);
    Screenshot("dojo_setup_mandala");
    UserData::User().meditation.selectedmandalaName = "0";
    Run("tap ScrollToLeftMandala\nwait 1");
    EXPECT_EQ(carousel->index(), 3) << "no mandala to the left of the first";
    Run("tap ShowWireFrameScreen\nwait 0.5");
    EXPECT_TRUE(Shown("startPanel"));
    EXPECT_TRUE(Shown("_bgWisp"));
    EXPECT_NE(FindAny("Summary")->get<engine::ui::Text>()->text().find("Lotus"), std::string::npos);
}

TEST_F(DojoTest, ChangingTheChoicesWaitsWithTheBusyIndicatorAndReturnsToTheTimeChooser) {
    SignIn();
    OpenDojo();
    ThroughSetup();
    Run("tap ShowUpdateSettingsScreen");
    EXPECT_TRUE(Shown("ActivityIndicator"));
    EXPECT_FALSE(Find("ShowUpdateSettingsScreen") && Find("ShowUpdateSettingsScreen")->get<engine::ui::Button>()->interactable());
    Seconds(2.3);
    EXPECT_FALSE(Shown("setupScreen1"));
    Seconds(0.2);
    EXPECT_TRUE(Shown("setupScreen1"));
    EXPECT_FALSE(Shown("ActivityIndicator"));
    EXPECT_FALSE(Shown("setupScreen5"));
    EXPECT_TRUE(FindAny("ShowUpdateSettingsScreen")->get<engine::ui::Button>()->interactable_self());
}

TEST_F(DojoTest, APressShrinksAUsableButtonByAFifthWithAClickAndTheReleaseRestoresIt) {
    SignIn();
    OpenDojo();
    Node* begin = Find("ShowWireFrameScreen");
    ASSERT_NE(begin, nullptr);
    Run("press ShowWireFrameScreen");
    EXPECT_NEAR(begin->local_scale.x, 0.8f, 1e-5f);
    EXPECT_NEAR(begin->local_scale.z, 0.8f, 1e-5f);
    EXPECT_EQ(audio.mixer().one_shots_playing(3), 1) << "the click";
    Run("release ShowWireFrameScreen");
    EXPECT_NEAR(begin->local_scale.x, 1, 1e-5f);
    // An unusable button neither shrinks nor clicks.
    Node* done = FindAny("OnDoneButtonClicked");
    MeditationUIManager::Instance()->OnButtonClickedDownState(done);
    EXPECT_EQ(done->local_scale.x, 1);
}

TEST_F(DojoTest, LeavingFromASetUpScreenWithASamplePlayingReturnsToTheMapAndItsMusic) {
    SignIn();
    OpenDojo();
    Run("tap ShowWireFrameScreen\ntap ShowWireFrameScreen\ntap ShowWireFrameScreen\ntap NatureSample2");
    EXPECT_TRUE(audio.channel(1).is_playing());
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
    Run("tap GoBackToMap\nwait 0.5\nexpect scene MapScene");
    EXPECT_FALSE(audio.channel(1).is_playing());
    EXPECT_TRUE(audio.channel(2).is_playing());
    EXPECT_FALSE(AppUtility::isSomethingInProgress);
}
