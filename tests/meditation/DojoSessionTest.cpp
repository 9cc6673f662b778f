// The meditation through its scene, against the real service: the opening rule, the tips and
// the countdown on the virtual clock, the timed session and its result online, offline and
// refused, an early end, the audio channels at each step and the mix, and screenshots.

#include "meditation/DojoFixture.hpp"

#include "engine/platform/ScreenAwake.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "meditation/MandalaRotator.hpp"
#include "meditation/MeditationAPIManager.hpp"
#include "meditation/MeditationManager.hpp"
#include "meditation/SaveMeditationRequestAPI.hpp"

using namespace dojo_test;

namespace {

// Looks in the current engine, so a scene with the manager must be loaded first. The reference
// belongs to that scene and must not be kept across a scene change.
MeditationManager& Session() {
    auto* m = engine::core::Engine::current()->find_object<MeditationManager>(true);
    EXPECT_NE(m, nullptr);
    return *m;
}

// Gives an empty string when the session has no timer label, so a comparison fails with a readable
// message instead of following a null pointer.
std::string TimerText() { return Session().timerText ? Session().timerText->text() : ""; }

}  // namespace

TEST_F(DojoTest, OpeningWithWaitingRequestsGoesThroughTheLoaderAndComesBack) {
    SignIn();
    // A result queued earlier waits for the loader.
    RequestData queued;
    queued.endpoint = "user/saveMeditation";
    queued.json = engine::json::to_text(MeditationAPIManager::BuildMeditationData());
    UserData::MissedAPIs().AddRequest(queued);
    ASSERT_TRUE(UserData::SaveMissedAPIs());

    engine->load_scene("MeditationModule");
    Frames(2);
    // With a request waiting, the scene notes its own name as the place to return to and hands
    // over to the loader. The in-use flag is still down at this point; it is up only in the last
    // check, once the module has opened for real.
    EXPECT_EQ(AppUtility::sceneToBeLoaded, std::optional<std::string>("MeditationModule"));
    EXPECT_FALSE(AppUtility::isSomethingInProgress);
    Seconds(4);
    EXPECT_EQ(engine->active_scene_name(), "MeditationModule");
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit());
    // The user is newly registered, so the service's count starts at 0 and a 1 here means the
    // queued result arrived exactly once.
    EXPECT_EQ(ServiceModule("Meditation")["total"], 1);
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
}

TEST_F(DojoTest, AFirstVisitShowsTheTutorialOnceAndTheModuleIsInUseUntilTheWayBack) {
    SignIn();
    engine->load_scene("MeditationModule");
    Frames(2);
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
    EXPECT_TRUE(engine::platform::ScreenAwake::held());
    // The tutorial waits for about one second of scene time: it is still hidden just after 0.9 s
    // and showing by 1.1 s. Shorter or longer waits here would no longer pin that moment down.
    Seconds(0.9);
    EXPECT_FALSE(Shown("m_tutorialScreen"));
    Seconds(0.2);
    ASSERT_TRUE(Shown("m_tutorialScreen"));
    Screenshot("dojo_tutorial");
    Run("tap CloseTutorial");
    EXPECT_TRUE(PlayerPrefManager::MeditationModuleStarted());
    EXPECT_TRUE(Shown("setupScreen0"));
    EXPECT_TRUE(Shown("_bgWisp"));

    // A "Connected" report inside the module leaves the user where they are.
    UserData::MissedAPIs().AddRequest(RequestData{.endpoint = "user/saveMeditation", .json = "{}"});
    // The connection has to drop and return for a fresh "Connected" report to go out. With a
    // request waiting that would be a reason to visit the loader, but the module is in use, so the
    // scene stays.
    connectivity.set_connected(false);
    Frames(2);
    connectivity.set_connected(true);
    Frames(3);
    EXPECT_EQ(engine->active_scene_name(), "MeditationModule");
    // Emptied before the way back, because a map that opens with requests waiting goes through the
    // loader, and the script below expects the map half a second after the tap.
    UserData::MissedAPIs().m_Request_List.clear();

    Run("tap GoBackToMap\nwait 0.5\nexpect scene MapScene");
    EXPECT_FALSE(AppUtility::isSomethingInProgress);
    EXPECT_FALSE(engine::platform::ScreenAwake::held());

    // Later visits go straight to the first screen.
    engine->load_scene("MeditationModule");
    Seconds(1.1);
    EXPECT_FALSE(Shown("m_tutorialScreen"));
    EXPECT_TRUE(Shown("setupScreen0"));
}

TEST_F(DojoTest, WithTheShrineOpenAFirstVisitSkipsTheTutorial) {
    SignIn();
    // Changed in the local record alone and before the scene loads, because the opening reads the
    // status from there. Skipping the tutorial this way does not mark it as seen, so the stored
    // flag stays false.
    UserData::User().modulesData->data->GetModule("Dojo")->status = "Unlocked";
    engine->load_scene("MeditationModule");
    Seconds(1.1);
    EXPECT_FALSE(Shown("m_tutorialScreen"));
    EXPECT_TRUE(Shown("setupScreen0"));
    EXPECT_FALSE(PlayerPrefManager::MeditationModuleStarted());
}

TEST_F(DojoTest, AFullMeditationWithTipsKeepsItsTimingAndItsResultReachesTheService) {
    SignIn();
    OpenDojo();
    ThroughSetup();
    Screenshot("dojo_ready");
    MeditationControlsManager& controls = Controls();
    const int totalBefore = LocalMeditationTotal();

    // This tap is zero on the clock for the times noted below. The waits add up, so changing one
    // of them moves every later check in this test.
    Run("tap StartMeditationSession");
    EXPECT_FALSE(Shown("setupScreen5"));
    EXPECT_FALSE(Shown("_bgWisp"));
    EXPECT_TRUE(Shown("tipsPanel"));
    EXPECT_EQ(controls._mTips->text(), "Find a comfortable position.");
    // The meditation audio is in and the app's music out.
    EXPECT_TRUE(audio.channel(0).is_playing());
    EXPECT_TRUE(audio.channel(1).is_playing());
    EXPECT_FALSE(audio.channel(2).is_playing());
    EXPECT_TRUE(audio.channel(2).mute());
    Seconds(2);
    EXPECT_GT(audio.channel(0).volume(), 0.5f);
    // The first tip stays for about three seconds and the second for two: the checks fall at 3.1 s
    // and 5.1 s. The tips Wisp starts to breathe only with the third text, which also gets a
    // larger text box.
    Seconds(1.1);
    EXPECT_EQ(controls._mTips->text(), "Take a few slow deep breaths.");
    EXPECT_EQ(controls._mTipsImage->sprite().name, "TipLabel1");
    EXPECT_FALSE(controls._mTipsWisp->animator()->get_bool("Breathe"));
    Seconds(2);
    EXPECT_EQ(controls._mTips->text().rfind("Take several nice, deep breaths", 0), 0u);
    EXPECT_TRUE(controls._mTipsWisp->animator()->get_bool("Breathe"));
    EXPECT_EQ(engine::ui::RectTransform::of(controls._mTips->node())->size, (engine::render::Vec2{1560, 127.6f}));
    Screenshot("dojo_tips");
    Seconds(20);  // the slide has begun at 23 s
    EXPECT_EQ(controls._mTips->text(), "As you meditate, focus on the mandala or close your eyes.");
    Seconds(5.5);  // 30.6 s: the tips Wisp has faded away
    EXPECT_NEAR(controls.tipsWispFade->alpha, 0, 0.01f);
    EXPECT_EQ(engine::ui::RectTransform::of(controls._mTips->node())->position(), (engine::render::Vec2{0, 10}));
    Seconds(8.2);  // 38.8 s
    // These two checks, 0.3 s apart, hold the end of the tips to about 39 s. CountdownStarts
    // counts the starts, so it would also show a second one.
    EXPECT_EQ(controls.CountdownStarts(), 0);
    EXPECT_FALSE(controls.meditationStarted);
    Seconds(0.3);  // 39.1 s
    EXPECT_EQ(controls.CountdownStarts(), 1);
    EXPECT_TRUE(controls.meditationStarted);
    EXPECT_TRUE(Shown("countdownPanel"));
    EXPECT_TRUE(Shown("_mMeditationCounterInfo"));
    Seconds(2);
    EXPECT_FALSE(Shown("_mMeditationCounterInfo"));
    // The chosen mandala, sliding at 25 units a second since 23 s, has arrived where the
    // meditation's mandala will be, at twice its size.
    EXPECT_EQ(controls._mselectedMandala->node().local_position.x, 40);
    EXPECT_EQ(controls._mselectedMandala->node().local_scale.x, 2);
    // The countdown lasts 7 s: two with the information text, then one for each number from 5 to
    // 1. Started near 39 s, it shows 5 at 41.1 s, still 1 at 45.9 s, and gives way to the session
    // at 46 s.
    EXPECT_EQ(controls._mTipsCounter->text(), "5");
    Screenshot("dojo_countdown");
    Seconds(4.8);  // 45.9 s
    EXPECT_EQ(controls._mTipsCounter->text(), "1");
    EXPECT_FALSE(Shown("meditationScreen"));
    Seconds(0.2);  // 46.1 s
    ASSERT_TRUE(Shown("meditationScreen"));
    EXPECT_FALSE(Shown("_mselectedMandala"));
    EXPECT_EQ(controls._mMeditationMandala->node().local_position.x, 40);

    // The fade in takes 1.5 s; the first tick shows the count just under three minutes.
    MeditationManager& session = Session();
    EXPECT_FALSE(session._mIsMeditating);
    Seconds(1.3);  // 1.4 s of the fade
    EXPECT_FALSE(session._mIsMeditating);
    Seconds(0.25);
    ASSERT_TRUE(session._mIsMeditating);
    // One frame takes the count from 180 s to about 179.98 s, and the timer drops the fraction,
    // hence 2 minutes 59.
    Frames(1);
    EXPECT_EQ(TimerText(), "00h:02m:59s");
    Seconds(1);
    Screenshot("dojo_session");
    // A mixed second of the session is music and rain, not silence.
    EXPECT_GT(MixedLoudness(), 0.02f);

    // The count began 1.5 s into the fade, so it had run about 0.15 s when first seen. One frame,
    // 1 s and these 178.5 s bring it to about 179.66 s; the screenshot and the mix do not advance
    // it.
    Seconds(178.5);  // three minutes of count less 0.34 s
    EXPECT_TRUE(session._mIsMeditating);
    Seconds(0.5);
    EXPECT_FALSE(session._mIsMeditating);
    EXPECT_TRUE(session._mIsFadingOut);
    // The count ends on the first frame that reaches zero, so the recorded time may pass 180 by a
    // fraction of a frame but never falls short.
    EXPECT_GE(UserData::User().meditation.timeMeditated, 180);
    EXPECT_LT(UserData::User().meditation.timeMeditated, 180.1f);
    // The app's music is back; the meditation channels fade out.
    EXPECT_TRUE(audio.channel(2).is_playing());
    EXPECT_FALSE(audio.channel(2).mute());
    // The local total goes up when the result is sent, and the service is then asked directly to
    // show that it counted the same session.
    EXPECT_EQ(LocalMeditationTotal(), totalBefore + 1);
    EXPECT_EQ(ServiceModule("Meditation")["total"], 1);
    // The word screen follows once the fade out has reached 0, 1.5 s after the completion.
    Seconds(1.2);
    EXPECT_FALSE(Shown("wordPanel"));
    Seconds(0.3);
    EXPECT_TRUE(Shown("wordPanel"));
    EXPECT_FALSE(Shown("meditationScreen"));
    EXPECT_FALSE(audio.channel(0).is_playing());
    EXPECT_FALSE(audio.channel(1).is_playing());
    EXPECT_EQ(LocalMeditationTotal(), totalBefore + 1) << "an accepted result keeps its count";
}

TEST_F(DojoTest, WithoutTipsTheCountdownStartsAtOnceAndTheMandalaIsSetBackToItsSize) {
    SignIn();
    PlayerPrefManager::DisplayMeditationTips(false);
    OpenDojo();
    ThroughSetup();
    MeditationControlsManager& controls = Controls();
    // An odd size put in on purpose: without it the mandala would already be at 1 and the reset at
    // the end could not be seen.
    controls._mMeditationMandala->node().local_scale = {1.3f, 1.3f, 1.3f};
    Run("tap StartMeditationSession");
    EXPECT_EQ(controls.CountdownStarts(), 1);
    EXPECT_FALSE(Shown("tipsPanel"));
    EXPECT_TRUE(Shown("countdownPanel"));
    EXPECT_TRUE(Shown("_mselectedMandala"));
    // At 75 units a second the 430 units take under six seconds.
    Seconds(3);
    const float x = controls._mselectedMandala->node().local_position.x;
    // The path is 430 across and 80 in height, about 437 units long, so 0.983 of the speed goes
    // into x. After 3 s that is 470 - 221, about 249. The tolerance of 4 allows for roughly three
    // frames of travel.
    EXPECT_NEAR(x, 470 - 75 * 3 * (430.0f / std::hypot(430.0f, 80.0f)), 4);
    // The session screen comes when the 7 s countdown ends, not when the mandala arrives after
    // about 5.8 s: still hidden at 6.9 s, showing at 7.1 s.
    Seconds(3.9);
    EXPECT_FALSE(Shown("meditationScreen"));
    Seconds(0.2);
    EXPECT_TRUE(Shown("meditationScreen"));
    EXPECT_NEAR(controls._mMeditationMandala->node().local_scale.x, 1, 0.005f) << "set back to 1, then breathing";
}

TEST_F(DojoTest, ScalingKeepsTheMandalaSizeWithTipsAndTheBreathGoesOnWithoutEnd) {
    SignIn();
    OpenDojo();
    ThroughSetup();
    MeditationControlsManager& controls = Controls();
    // Here the tips setting is on, so the size set now must survive the start, unlike in the test
    // above where it goes back to 1.
    controls._mMeditationMandala->node().local_scale = {1.05f, 1.05f, 1.05f};
    Run("tap StartMeditationSession\ntap StartMeditation");  // tips skipped, still on
    EXPECT_FALSE(controls.TipsRunning());
    Seconds(7.1);
    ASSERT_TRUE(Shown("meditationScreen"));
    MandalaRotator& rotator = *controls._mMeditationMandala;
    EXPECT_NEAR(rotator.node().local_scale.x, 1.05f, 0.01f);
    // Over two minutes the mandala keeps swinging between its two ends and keeps turning.
    float low = 10, high = 0;
    // Runs 120 s at 60 frames a second and samples only the second minute. A breath that stopped
    // after a few swings would leave low and high equal. Two minutes also stay inside the
    // three-minute session, so the screen is still up.
    for (int i = 0; i < 120 * 60; ++i) {
        Frame();
        if (i > 60 * 60) {
            low = std::min(low, rotator.node().local_scale.x);
            high = std::max(high, rotator.node().local_scale.x);
        }
    }
    EXPECT_GT(high - low, 0.08f);
    EXPECT_NE(rotator.node().local_rotation, 0);
}

TEST_F(DojoTest, AStartDuringTheTipsEndsThemAndTheCountdownRunsOnce) {
    SignIn();
    OpenDojo();
    ThroughSetup();
    MeditationControlsManager& controls = Controls();
    Run("tap StartMeditationSession");
    Seconds(10);
    EXPECT_TRUE(controls.TipsRunning());
    // Called directly instead of tapped, in the middle of the tips. The tips have to be stopped
    // here, or their own end at about 39 s would start a second countdown; the check at 50 s would
    // then read 2.
    controls.StartMeditation();
    EXPECT_FALSE(controls.TipsRunning());
    EXPECT_EQ(controls.CountdownStarts(), 1);
    Seconds(40);  // well past where the tips would have ended
    EXPECT_EQ(controls.CountdownStarts(), 1);
    EXPECT_TRUE(Shown("meditationScreen"));
}

TEST_F(DojoTest, AnEarlyEndRecordsTheTimeSpentAndARestartCountsFromTheFullTime) {
    SignIn();
    PlayerPrefManager::DisplayMeditationTips(false);
    OpenDojo();
    ThroughSetup();
    // 7 s of countdown and 1.5 s of fade make 8.5 s, so after 8.6 s the count has just begun to
    // run. The tests below use the same wait.
    Run("tap StartMeditationSession\nwait 8.6");
    MeditationManager& session = Session();
    ASSERT_TRUE(session._mIsMeditating);
    Seconds(30);
    // A restart sets the count back to the full 180 s and drops the 30 s already spent. After 1.5
    // s it stands at 178.5, shown as 2 minutes 58, and the early end records 70 s, not 100.
    Run("tap OnStartButtonClicked");
    EXPECT_NEAR(session._mCountDownTime, 180, 0.05f);
    Seconds(1.5);
    EXPECT_EQ(TimerText(), "00h:02m:58s");
    Seconds(68.5);  // 70 s of the restarted count
    Run("tap EndMeditation");
    // The end is carried out by the running count on its next frame, not inside the tap, so one
    // frame must pass before the results are read.
    Frames(1);
    EXPECT_NEAR(UserData::User().meditation.timeMeditated, 70, 0.1f);
    EXPECT_TRUE(session._mIsFadingOut);
    EXPECT_EQ(ServiceModule("Meditation")["total"], 1);
}

TEST_F(DojoTest, AHaltedCountStandsAndAnEndOnItCompletesOnlyOnceItRunsAgain) {
    SignIn();
    PlayerPrefManager::DisplayMeditationTips(false);
    OpenDojo();
    ThroughSetup();
    Run("tap StartMeditationSession\nwait 8.6");
    MeditationManager& session = Session();
    Seconds(10);
    Run("tap OnStopButtonClicked");
    const float halted = session._mCountDownTime;
    Seconds(5);
    // An exact comparison is right, because a halted count is not touched at all.
    EXPECT_EQ(session._mCountDownTime, halted);
    // The request to end is taken up by the count as it runs. While that is halted nothing
    // completes: no fade out starts and the service's total stays 0.
    session.EndMeditation();
    Seconds(1);
    EXPECT_FALSE(session._mIsFadingOut);
    EXPECT_EQ(ServiceModule("Meditation")["total"], 0);
}

TEST_F(DojoTest, ASessionInTheBackgroundWaitsWhereItWas) {
    SignIn();
    PlayerPrefManager::DisplayMeditationTips(false);
    OpenDojo();
    ThroughSetup();
    Run("tap StartMeditationSession\nwait 8.6");
    MeditationManager& session = Session();
    Seconds(20);
    const float before = session._mCountDownTime;
    Run("background\nwait 30");
    // The clock goes on for 30 s while the app is in the background, but the count does not follow
    // it. After the return it falls by the 10 s in the foreground alone, so the time away is not
    // made up.
    EXPECT_NEAR(session._mCountDownTime, before, 0.05f);
    Run("foreground\nwait 10");
    EXPECT_NEAR(session._mCountDownTime, before - 10, 0.1f);
    EXPECT_EQ(engine->active_scene_name(), "MeditationModule");
}

TEST_F(DojoTest, ACompletionOfflineIsQueuedOnceAndReachesTheServiceOnceLater) {
    SignIn();
    PlayerPrefManager::DisplayMeditationTips(false);
    OpenDojo();
    ThroughSetup();
    // In minutes, as the 60 s in the queued body shows. It is set after the set-up screens and
    // before the start, which takes its length from here.
    UserData::User().meditation.selectedTime = 1;
    Run("tap StartMeditationSession\nwait 8.6");
    connectivity.set_connected(false);
    const auto before = engine::data::DateTime::Now();
    Seconds(61);
    const auto after = engine::data::DateTime::Now();
    // The queue opens with its sign-in; then the one result.
    ASSERT_EQ(QueuedEndpoints(), (std::vector<std::string>{"login", "user/saveMeditation"}));
    // Entry 0 is the sign-in, needed first so that the result can be sent with a valid session;
    // the result itself is entry 1.
    const auto body = *engine::json::parse(*UserData::MissedAPIs().m_Request_List[1].json);
    const auto stamp = engine::data::DateTime::Parse(body["meditation_timestamp"].get<std::string>());
    ASSERT_TRUE(stamp);
    // The stamp must lie within the wait, with a second of slack at either end, so it tells when
    // the session ended and not when the queue was sent.
    EXPECT_GE(*stamp, before.AddSeconds(-1));
    EXPECT_LE(*stamp, after.AddSeconds(1));
    EXPECT_EQ(body["meditation_selected_duration"], 60);
    EXPECT_EQ(body["meditation_audio"], "Deep Water");
    EXPECT_EQ(body["meditation_sound"], "Rain Loop");
    EXPECT_EQ(body["meditation_mandala"], "0");
    EXPECT_EQ(LocalMeditationTotal(), 1) << "the total stays raised while the result waits";

    // Online again: the next map sends it through the loader, once.
    connectivity.set_connected(true);
    Seconds(3);
    engine->load_scene("MapScene");
    Seconds(6);
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit());
    // A total of 1 shows that the result was neither lost nor sent twice on the way through the
    // map and the loader.
    EXPECT_EQ(ServiceModule("Meditation")["total"], 1);
}

TEST_F(DojoTest, ARefusedResultLowersTheMeditationTotalAgain) {
    SignIn();
    OpenDojo();
    const int before = LocalMeditationTotal();
    // More than a day: the service refuses the result.
    UserData::User().meditation.selectedTime = 2000;
    UserData::User().meditation.timeMeditated = 30;
    MeditationAPIManager::Instance()->SaveMeditationAPI();
    // The total is raised at once, before an answer can come in; the refusal two frames later
    // takes it back. Offline, by contrast, the raise stays and the request is queued.
    EXPECT_EQ(LocalMeditationTotal(), before + 1);
    Frames(2);
    EXPECT_EQ(LocalMeditationTotal(), before);
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit()) << "a refused result is dropped";
    EXPECT_EQ(ServiceModule("Meditation")["total"], 0);
    UserData::ForgetCache();
    EXPECT_EQ(LocalMeditationTotal(), before) << "and the lowered total is saved";
}

TEST_F(DojoTest, AnUnlockFromTheSceneIsSentBesideTheCurrentHandlerOrQueuedOffline) {
    SignIn();
    OpenDojo();
    MeditationAPIManager& api = *MeditationAPIManager::Instance();
    int earlier = 0;
    // A handler already in place on the shared requester. The unlock must add its own beside it
    // and not replace it, or the count would stay 0.
    api._mRequestAPI->onResponse = {[&earlier](const CompletedRequest&) { ++earlier; }};
    api.UnlockShrine();
    EXPECT_FALSE(UserData::User().modulesData->data->IsLocked("Dojo"));
    EXPECT_EQ(UserData::User().recentlyUnlockedModuleName, "Dojo");
    // UnlockShrine changes the local record only; this call tells the service. The waiting name is
    // cleared once the answer is in, so that the map does not announce the same unlock again.
    api.UnlockModuleAPIHit("Dojo");
    Frames(2);
    EXPECT_EQ(earlier, 1) << "both handlers run";
    EXPECT_TRUE(UserData::User().recentlyUnlockedModuleName.empty());
    EXPECT_EQ(ServiceModule("Dojo")["status"], "Unlocked");

    connectivity.set_connected(false);
    Frames(1);
    // Set by hand, so that there is a name to clear. Offline the name is dropped as soon as the
    // request is queued, without a frame in between, because the queue now carries the unlock.
    UserData::User().recentlyUnlockedModuleName = "Painting";
    api.UnlockModuleAPIHit("Painting");
    ASSERT_EQ(QueuedEndpoints(), (std::vector<std::string>{"login", "user/module/unlock"}));
    const RequestData& queued = UserData::MissedAPIs().m_Request_List[1];
    EXPECT_EQ(queued.fields, std::optional<FieldMap>(FieldMap{{"key", "Painting"}}));
    EXPECT_EQ(queued.json, std::optional<std::string>(""));
    EXPECT_TRUE(UserData::User().recentlyUnlockedModuleName.empty());
}

TEST_F(DojoTest, TheDedicatedRequesterHandsOverTheAnswerTextForSuccessAndRefusal) {
    SignIn();
    OpenDojo();
    // The host is a child of the scene root, so the requester lives only as long as this scene,
    // and the test must not change scenes before the answers are in.
    Node& host = engine->scene_root()->add_child("Requester");
    auto& requester = host.add<SaveMeditationRequestAPI>();
    std::vector<std::string> answers;
    requester.onSaveMeditationResponse.Add([&answers](const std::string& body) { answers.push_back(body); });
    UserData::User().meditation.timeMeditated = 42;
    requester.SaveMeditationRequest(engine::json::to_text(MeditationAPIManager::BuildMeditationData()));
    // The word "later" is not a date, so the service refuses this one. Both requests go out before
    // a frame runs, and the answers are expected in the order of sending.
    requester.SaveMeditationRequest("{\"meditation_timestamp\":\"later\"}");
    Frames(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_NE(answers[0].find("Your meditation has been saved"), std::string::npos) << answers[0];
    EXPECT_NE(answers[1].find("\"message\""), std::string::npos) << "the refusal's own text: " << answers[1];
    EXPECT_EQ(answers[1].find("saved"), std::string::npos) << answers[1];
    // Only the accepted request counts.
    EXPECT_EQ(ServiceModule("Meditation")["total"], 1);
}
