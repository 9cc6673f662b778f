// The world map through its scene, against the real service: the opening, the panels, the
// unlock protocol online and offline, sign-out, and screenshots of what the user sees.

#include "map/MapScreenFixture.hpp"

#include "engine/render/FrameCheck.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "core/state/PressFeedback.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/MapAPIManager.hpp"
#include "map/ModuleMessageManager.hpp"
#include "map/PopUpHandler.hpp"

using namespace map_screen_test;

namespace {

float ImageAlpha(const engine::ui::Image* image) { return image ? image->fill.from.a / 255.0f : -1; }
float TextAlpha(const engine::ui::Text* text) { return text ? text->style.color.a / 255.0f : -1; }

}  // namespace

TEST_F(MapScreenTest, TheFirstMapShowsTheDisclaimerForFiveSecondsAndLaterMapsOnlyTheOverlay) {
    SignIn();
    OpenMap();
    MainMapScreenManager& map = Map();
    ASSERT_TRUE(Shown("disclaimerPanel"));
    EXPECT_EQ(map.disclaimerText->text(),
              "If you are in crisis - please call the toll-free Lifeline at 800-273-TALK (8255) to speak with a "
              "trained crisis counselor 24/7.");
    EXPECT_NEAR(ImageAlpha(map.disclaimerImage), 0.88f, 0.01f);
    EXPECT_EQ(map.disclaimerText->style.color, (engine::render::Color{255, 255, 255, 255}));
    Screenshot("map_disclaimer");

    Seconds(4.8);  // 5 s from the opening, less the frames already run
    EXPECT_TRUE(Shown("disclaimerPanel"));
    EXPECT_NEAR(ImageAlpha(map.disclaimerImage), 0.88f, 0.01f);
    EXPECT_FALSE(AppUtility::isDisclaimerShown);
    Seconds(0.7);  // fading: the text faster than the background
    EXPECT_TRUE(Shown("disclaimerPanel"));
    EXPECT_LT(TextAlpha(map.disclaimerText), 0.9f);
    EXPECT_LT(ImageAlpha(map.disclaimerImage), 0.85f);
    EXPECT_GT(ImageAlpha(map.disclaimerImage), TextAlpha(map.disclaimerText) * 0.88f);
    Seconds(0.8);  // 1.3 s after the fades began the panel and the overlay are gone
    EXPECT_FALSE(Shown("disclaimerPanel"));
    EXPECT_FALSE(Shown("sampleImage"));
    EXPECT_TRUE(AppUtility::isDisclaimerShown);

    // A later map of the same run: only the overlay, 1 s dark, then its fade.
    OpenMap();
    MainMapScreenManager& again = Map();
    EXPECT_FALSE(Shown("disclaimerPanel"));
    ASSERT_TRUE(Shown("sampleImage"));
    EXPECT_NEAR(ImageAlpha(again.sampleImage), 0.88f, 0.01f);
    Seconds(0.8);
    EXPECT_NEAR(ImageAlpha(again.sampleImage), 0.88f, 0.01f);
    Seconds(0.6);
    EXPECT_TRUE(Shown("sampleImage"));
    EXPECT_LT(ImageAlpha(again.sampleImage), 0.8f);
    Seconds(1.0);
    EXPECT_FALSE(Shown("sampleImage"));
}

TEST_F(MapScreenTest, ANewUserIsWelcomedOnceAndTheOracleCallsForAttention) {
    SignIn();
    OpenMap();
    MainMapScreenManager& map = Map();
    EXPECT_TRUE(Shown("welcomePanel"));
    EXPECT_TRUE(Shown("oracleIcon"));
    for (const char* locked : {"forestIcon", "journalIcon", "paintingIcon", "shrineIcon"}) EXPECT_FALSE(Shown(locked)) << locked;
    // A new user has the intake survey waiting: the Oracle sparkles at once.
    EXPECT_TRUE(map.IsAttentionOn(map.oracleIcon));
    ASSERT_FALSE(events.events().empty());
    EXPECT_EQ(events.events().back().name, "fb_mobile_add_payment_info");
    // The stored record is the service's, with the badges worked out.
    ASSERT_TRUE(UserData::User().modulesData);
    EXPECT_EQ(UserData::User().modulesData->code, 200);
    EXPECT_TRUE(UserData::User().modulesData->data->GetModule("Journal")->currentBadge);
    Seconds(7);
    Screenshot("map_new_user_welcome");
    // The welcome card leaves the Oracle's name plate whole.
    {
        const auto card = engine::ui::RectTransform::of(*map.welcomePanel->find_descendant("Card"))->world_rect();
        const auto plate = engine::ui::RectTransform::of(*map.oracleIcon->find_descendant("Label"))->world_rect();
        EXPECT_TRUE(plate.x + plate.w <= card.x || card.x + card.w <= plate.x || plate.y + plate.h <= card.y ||
                    card.y + card.h <= plate.y)
            << "plate " << plate.x << "+" << plate.w << ", card from " << card.x;
    }

    map.SetAttention(map.oracleIcon, false);
    Run("tap StartOracleJourney");
    EXPECT_TRUE(PlayerPrefManager::OracleJourneyStarted());
    EXPECT_FALSE(Shown("welcomePanel"));
    EXPECT_TRUE(map.IsAttentionOn(map.oracleIcon));
    Seconds(1);
    Screenshot("map_new_user");

    OpenMap();
    Seconds(3);
    EXPECT_FALSE(Shown("welcomePanel"));
    EXPECT_TRUE(Shown("oracleIcon"));
}

TEST_F(MapScreenTest, AnUnlockMadeOnThePhoneIsAnnouncedSentAndItsIconLightsUp) {
    SignIn();
    OpenMap();
    Seconds(7);
    ASSERT_TRUE(UserData::User().modulesData);
    // The intake survey would do this: open "Meditation" on the phone.
    UserData::User().modulesData->data->UnlockModule("Meditation");
    ASSERT_EQ(UserData::User().recentlyUnlockedModuleName, "Meditation");

    OpenMap();
    MainMapScreenManager& map = Map();
    ASSERT_TRUE(Shown("meditationUnlockedPanel"));
    EXPECT_EQ(map.moduleMessageManager->m_moduleName_Text->text(), "Meditation");
    EXPECT_EQ(AppUtility::moduleToUnlock, "Meditation");
    EXPECT_TRUE(UserData::User().recentlyUnlockedModuleName.empty());
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit());
    EXPECT_EQ(ServiceStatus("Meditation"), "Unlocked");
    // The availability answer after the unlock carries it.
    EXPECT_FALSE(UserData::User().modulesData->data->IsLocked("Meditation"));
    EXPECT_TRUE(Shown("forestIcon"));
    Seconds(3);
    Screenshot("map_unlock_panel");

    Run("tap OnUnlockModuleOkayClicked");
    EXPECT_FALSE(Shown("meditationUnlockedPanel"));
    EXPECT_TRUE(map.IsAttentionOn(map.forestIcon));
    EXPECT_TRUE(AppUtility::moduleToUnlock.empty());
    EXPECT_TRUE(map.moduleMessageManager->m_moduleName_Text->text().empty());

    // A panel closed for a module without an icon of its own only clears the value.
    map.SetAttention(map.oracleIcon, false);
    map.ShowUnlockPanel("Oracle");
    Run("tap OnUnlockModuleOkayClicked");
    EXPECT_FALSE(map.IsAttentionOn(map.oracleIcon));
    EXPECT_TRUE(AppUtility::moduleToUnlock.empty());

    // The painting module asked for a quiet arrival: nothing is announced, the next one is.
    UserData::User().modulesData->data->UnlockModule("Journal");
    AppUtility::shouldShowModuleAnimation = false;
    OpenMap();
    EXPECT_FALSE(Shown("meditationUnlockedPanel"));
    EXPECT_TRUE(AppUtility::shouldShowModuleAnimation);
    EXPECT_EQ(ServiceStatus("Journal"), "Unlocked");
    EXPECT_TRUE(Shown("journalIcon"));
}

TEST_F(MapScreenTest, UnlocksEarnedBeforeTheMapIsSeenAgainAreEachSentAndAnnounced) {
    SignIn();
    OpenMap();
    Seconds(7);
    // The survey opens "Meditation", then the words after a meditation open "Journal", both
    // before the user returns to the map.
    UserData::User().modulesData->data->UnlockModule("Meditation");
    UserData::User().modulesData->data->UnlockModule("Journal");

    OpenMap();
    MainMapScreenManager& map = Map();
    EXPECT_EQ(ServiceStatus("Meditation"), "Unlocked");
    EXPECT_EQ(ServiceStatus("Journal"), "Unlocked");
    EXPECT_TRUE(UserData::User().recentlyUnlockedModuleName.empty());
    EXPECT_TRUE(UserData::User().pendingUnlockedModules.empty());
    ASSERT_TRUE(Shown("meditationUnlockedPanel"));
    EXPECT_EQ(map.moduleMessageManager->m_moduleName_Text->text(), "Meditation");
    Run("tap OnUnlockModuleOkayClicked");
    ASSERT_TRUE(Shown("meditationUnlockedPanel"));
    EXPECT_EQ(map.moduleMessageManager->m_moduleName_Text->text(), "Journal");
    Run("tap OnUnlockModuleOkayClicked");
    EXPECT_FALSE(Shown("meditationUnlockedPanel"));
    EXPECT_TRUE(map.IsAttentionOn(map.forestIcon));
    EXPECT_TRUE(map.IsAttentionOn(map.journalIcon));

    // Offline, both go into the queue in the order they were earned.
    UserData::User().modulesData->data->UnlockModule("Painting");
    UserData::User().modulesData->data->UnlockModule("Dojo");
    connectivity.set_connected(false);
    OpenMap();
    std::vector<std::string> keys;
    for (const auto& r : UserData::MissedAPIs().m_Request_List)
        if (r.endpoint == "user/module/unlock" && r.fields) keys.push_back(r.fields->begin()->second);
    EXPECT_EQ(keys, (std::vector<std::string>{"Painting", "Dojo"}));
}

TEST_F(MapScreenTest, AnUnlockTheServiceRefusesIsAnnouncedQueuedAndTheModulesStillRefresh) {
    SignIn();
    OpenMap();
    Seconds(7);
    UserData::User().recentlyUnlockedModuleName = "Garden";  // not a module the service knows
    ASSERT_TRUE(UserData::SaveUser());
    UserData::User().modulesData->data->modules.front().total = 99;  // the refresh replaces this

    OpenMap();
    MainMapScreenManager& map = Map();
    EXPECT_TRUE(Shown("meditationUnlockedPanel"));
    EXPECT_EQ(map.moduleMessageManager->m_moduleName_Text->text(), "Garden");
    EXPECT_TRUE(UserData::User().recentlyUnlockedModuleName.empty());
    EXPECT_EQ(QueuedEndpoints(), (std::vector<std::string>{"login", "user/module/unlock"}));
    EXPECT_EQ(UserData::User().modulesData->data->modules.front().total, 0);
    EXPECT_FALSE(map.m_popUpManager->IsShown());
}

TEST_F(MapScreenTest, OfflineTheMapUsesTheStoredRecordAndQueuesTheUnlockForTheLoader) {
    SignIn();
    OpenMap();
    Seconds(7);
    UserData::User().modulesData->data->UnlockModule("Meditation");

    connectivity.set_connected(false);
    OpenMap();
    Seconds(1);
    MainMapScreenManager& map = Map();
    EXPECT_FALSE(map.m_popUpManager->IsShown());
    EXPECT_TRUE(Shown("oracleIcon"));
    EXPECT_TRUE(Shown("forestIcon"));  // opened on the phone
    EXPECT_TRUE(Shown("meditationUnlockedPanel"));  // announced all the same
    EXPECT_EQ(map.moduleMessageManager->m_moduleName_Text->text(), "Meditation");
    EXPECT_TRUE(UserData::User().recentlyUnlockedModuleName.empty());
    // The queue opens with a sign-in; the map's visit went in too, offline as it was.
    const auto queued = QueuedEndpoints();
    ASSERT_GE(queued.size(), 2u);
    EXPECT_EQ(queued.front(), "login");
    EXPECT_EQ(queued.back(), "user/module/unlock");
    const RequestData& unlock = UserData::MissedAPIs().m_Request_List.back();
    ASSERT_TRUE(unlock.fields);
    EXPECT_EQ(*unlock.fields, (FieldMap{{"key", "Meditation"}}));
    EXPECT_EQ(ServiceStatus("Meditation"), "Locked");
    Run("tap OnUnlockModuleOkayClicked");

    // Online again: the next map goes through the loader, which replays the unlock and comes back.
    connectivity.set_connected(true);
    Frames(2);
    OpenMap();
    Frames(20);
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit());
    EXPECT_EQ(ServiceStatus("Meditation"), "Unlocked");
    EXPECT_FALSE(UserData::User().modulesData->data->IsLocked("Meditation"));
    EXPECT_TRUE(Shown("forestIcon"));
}

TEST_F(MapScreenTest, OfflineWithoutAStoredRecordAndARefusedAnswerShowTheirErrors) {
    // Signed in but the record never came: offline there is nothing to lay out.
    SignIn();
    connectivity.set_connected(false);
    OpenMap();
    MainMapScreenManager& map = Map();
    EXPECT_TRUE(map.m_popUpManager->IsShown());
    EXPECT_EQ(map.m_popUpManager->messageLabel->text(), "Please check your internet connection.");
    EXPECT_FALSE(Shown("oracleIcon"));
    Run("tap OnOkPopUpClicked");

    // A stale token: the service refuses the module list and the stored record stays.
    connectivity.set_connected(true);
    OpenMap();
    Seconds(7);
    const auto stored = UserData::User().modulesData;
    ASSERT_TRUE(stored);
    UserData::User().token = "no-longer-valid";
    OpenMap();
    EXPECT_FALSE(Map().IsAttentionOn(Map().oracleIcon));  // the question check was refused too
    EXPECT_TRUE(Map().m_popUpManager->IsShown());
    EXPECT_EQ(Map().m_popUpManager->messageTitle->text(), "Error");
    EXPECT_EQ(Map().m_popUpManager->messageLabel->text(), "The request could not be processed. Please try again later!");
    EXPECT_EQ(UserData::User().modulesData, stored);
}

TEST_F(MapScreenTest, SignOutWithQueuedRequestsRunsTheLoaderFirstThenSignsOutWithoutAskingAgain) {
    SignIn();
    OpenMap();
    Seconds(7);
    // Two requests wait, queued while offline by the modules.
    for (const char* module : {"Meditation", "Journal"}) {
        RequestData r;
        r.endpoint = "user/module/unlock";
        r.fields = FieldMap{{"key", module}};
        r.json = "";
        UserData::MissedAPIs().AddRequest(r);
    }
    ASSERT_TRUE(UserData::SaveMissedAPIs());

    Run("tap StartOracleJourney\ntap OnLogoutButtonClicked");
    MainMapScreenManager* map = &Map();
    EXPECT_EQ(map->m_popUpManager->messageTitle->text(), "Alert");
    EXPECT_EQ(map->m_popUpManager->messageLabel->text(), "Are you sure about Logging out?");
    Screenshot("map_sign_out_question");
    Run("tap OnYesPopUpClicked");
    EXPECT_TRUE(AppUtility::m_isLogoutClicked);
    Frames(30);  // the loader replays both, then the map opens again and signs out by itself
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_EQ(ServiceStatus("Meditation"), "Unlocked");
    EXPECT_EQ(ServiceStatus("Journal"), "Unlocked");
    map = &Map();
    ASSERT_TRUE(map->m_popUpManager->IsShown());
    EXPECT_EQ(map->m_popUpManager->messageTitle->text(), "Success");
    EXPECT_EQ(map->m_popUpManager->messageLabel->text(), "User Logout Successfull!");
    EXPECT_FALSE(AppUtility::m_isLogoutClicked);
    EXPECT_FALSE(UserData::User().isLoggedIn);
    EXPECT_FALSE(std::filesystem::exists(dir / "User.dat"));
    Run("tap OnOkPopUpClicked");
    Frames(3);
    EXPECT_EQ(engine->active_scene_name(), "CredentialScene");
}

// An unlock of a module the service does not know: it refuses it at every replay.
static RequestData RefusedUnlock() {
    RequestData refused;
    refused.endpoint = "user/module/unlock";
    refused.fields = FieldMap{{"key", "Garden"}};
    refused.json = "";
    return refused;
}

TEST_F(MapScreenTest, ASignOutBehindARefusedReplayAsksWithTheCountBeforeLosingTheWork) {
    SignIn();
    OpenMap();
    Seconds(7);
    Run("tap StartOracleJourney");
    UserData::MissedAPIs().AddRequest(RefusedUnlock());
    UserData::MissedAPIs().m_Parked_List.push_back(RefusedUnlock());  // refused at an earlier replay
    ASSERT_TRUE(UserData::SaveMissedAPIs());

    Run("tap OnLogoutButtonClicked\ntap OnYesPopUpClicked");
    Frames(30);
    // The loader kept the refused request and came back; the map asks rather than looping.
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_TRUE(UserData::MissedAPIs().HasRequestsToSubmit());
    MainMapScreenManager* map = &Map();
    ASSERT_TRUE(map->m_popUpManager->IsShown());
    EXPECT_EQ(map->m_popUpManager->messageTitle->text(), "Alert");
    EXPECT_EQ(map->m_popUpManager->messageLabel->text(), MapAPIManager::UnsentWorkMessage(2));
    EXPECT_NE(map->m_popUpManager->messageLabel->text().find("2 items"), std::string::npos);
    Screenshot("map_sign_out_unsent_work");
    Run("tap OnNoPopUpClicked");
    Frames(30);
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_FALSE(AppUtility::m_isLogoutClicked);
    EXPECT_TRUE(UserData::User().isLoggedIn);
    EXPECT_TRUE(std::filesystem::exists(dir / "MissedAPI.dat"));

    // Asked again, "Yes" signs out and the work goes with the rest.
    Run("tap OnLogoutButtonClicked\ntap OnYesPopUpClicked");
    map = &Map();
    EXPECT_EQ(map->m_popUpManager->messageLabel->text(), MapAPIManager::UnsentWorkMessage(2));
    Run("tap OnYesPopUpClicked");
    Frames(3);
    EXPECT_EQ(map->m_popUpManager->messageLabel->text(), "User Logout Successfull!");
    EXPECT_FALSE(std::filesystem::exists(dir / "MissedAPI.dat"));
}

TEST_F(MapScreenTest, ParkedWorkAloneStillMakesTheSignOutAsk) {
    SignIn();
    OpenMap();
    Seconds(7);
    Run("tap StartOracleJourney");
    RequestData parked;
    parked.endpoint = "user/saveMeditation";
    parked.json = "{}";
    UserData::MissedAPIs().m_Parked_List.push_back(parked);
    ASSERT_TRUE(UserData::SaveMissedAPIs());
    Run("tap OnLogoutButtonClicked\ntap OnYesPopUpClicked");
    ASSERT_TRUE(Map().m_popUpManager->IsShown());
    EXPECT_EQ(Map().m_popUpManager->messageLabel->text(), MapAPIManager::UnsentWorkMessage(1));
    EXPECT_NE(Map().m_popUpManager->messageLabel->text().find("1 item "), std::string::npos);
}

// A replay that failed is tried again while the map stays open: after 30 s, then 60 s, and
// so on, never straight away.
TEST_F(MapScreenTest, AHeldReplayIsRetriedAfterAGrowingDelayWhileTheMapIsOpen) {
    SignIn();
    OpenMap();
    Seconds(7);
    Run("tap StartOracleJourney");
    UserData::MissedAPIs().AddRequest(RefusedUnlock());
    ASSERT_TRUE(UserData::SaveMissedAPIs());
    AppUtility::GoToLoader();
    Frames(30);
    ASSERT_EQ(engine->active_scene_name(), "MapScene");
    auto refusals = [] {
        const auto& list = UserData::MissedAPIs().m_Request_List;
        return list.size() < 2 ? -1 : list.back().refusals;
    };
    EXPECT_EQ(refusals(), 1);
    EXPECT_TRUE(AppUtility::replayOnHold);

    Seconds(28);
    EXPECT_EQ(refusals(), 1);  // no loop back to the loader in the meantime
    Seconds(4);
    Frames(30);
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_EQ(refusals(), 2);
    EXPECT_DOUBLE_EQ(AppUtility::replayRetryDelay, 120);

    Seconds(55);
    EXPECT_EQ(refusals(), 2);  // the second wait is 60 s
    Seconds(7);
    Frames(30);
    // The third refusal parks it, with a note that the loader shows.
    EXPECT_EQ(UserData::MissedAPIs().m_Parked_List.size(), 1u);
}

TEST_F(MapScreenTest, SignOutOfflineShowsItsErrorAndWipesNothing) {
    SignIn();
    OpenMap();
    Seconds(7);
    Run("tap StartOracleJourney");
    connectivity.set_connected(false);
    Frames(2);
    Run("tap OnLogoutButtonClicked\ntap OnYesPopUpClicked");
    MainMapScreenManager& map = Map();
    ASSERT_TRUE(map.m_popUpManager->IsShown());
    EXPECT_EQ(map.m_popUpManager->messageTitle->text(), "Error");
    EXPECT_EQ(map.m_popUpManager->messageLabel->text(),
              "Log in and log out options are only available when you are connected to the internet. Please check "
              "your internet connection.");
    Screenshot("map_sign_out_offline");
    EXPECT_TRUE(UserData::User().isLoggedIn);
    EXPECT_TRUE(std::filesystem::exists(dir / "User.dat"));
    Run("tap OnOkPopUpClicked");

    // Online, "No" keeps the user; "Yes" with an empty queue signs out at once.
    connectivity.set_connected(true);
    Frames(2);
    Run("tap OnLogoutButtonClicked\ntap OnNoPopUpClicked");
    EXPECT_FALSE(map.m_popUpManager->IsShown());
    EXPECT_TRUE(UserData::User().isLoggedIn);
    Run("tap OnLogoutButtonClicked\ntap OnYesPopUpClicked");
    Frames(3);
    EXPECT_EQ(map.m_popUpManager->messageLabel->text(), "User Logout Successfull!");
    EXPECT_FALSE(std::filesystem::exists(dir / "User.dat"));
}

TEST_F(MapScreenTest, ASignOutTheServiceRefusesShowsItsErrorAndWipesNothing) {
    SignIn();
    OpenMap();
    Seconds(7);
    Run("tap StartOracleJourney");
    UserData::User().token = "no-longer-valid";
    Run("tap OnLogoutButtonClicked\ntap OnYesPopUpClicked");
    Frames(3);
    MainMapScreenManager& map = Map();
    ASSERT_TRUE(map.m_popUpManager->IsShown());
    EXPECT_EQ(map.m_popUpManager->messageTitle->text(), "Error");
    EXPECT_EQ(map.m_popUpManager->messageLabel->text(), "The request could not be processed. Please try again later!");
    EXPECT_FALSE(map.m_activity->IsShown());
    EXPECT_TRUE(UserData::User().isLoggedIn);
    EXPECT_TRUE(std::filesystem::exists(dir / "User.dat"));
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    // The map's activity record goes on: the rest of the visit is still recorded.
    ASSERT_TRUE(Logger::applicationLog);
    ASSERT_TRUE(Logger::moduleLog);
    EXPECT_EQ(Logger::moduleLog->code, "map");
}

TEST_F(MapScreenTest, APressShrinksAButtonOnEveryAxisAndTheReleaseRestoresItSilentlyWithoutTheSoundPlayer) {
    SignIn();
    OpenMap();
    static int clicks = 0;
    clicks = 0;
    PressFeedback::playClick = [] { ++clicks; };
    for (const char* name : {"OnLogoutButtonClicked", "ShowComingSoonPopUp", "OnOracleModuleClicked"}) {
        Node* button = engine->scene_root()->find_descendant(name);
        ASSERT_NE(button, nullptr) << name;
        const auto before = button->local_scale;
        Map().OnButtonClickedDownState(button);
        EXPECT_NEAR(button->local_scale.x, before.x - 0.1f, 1e-5f) << name;
        EXPECT_NEAR(button->local_scale.y, before.y - 0.1f, 1e-5f) << name;
        Map().OnButtonClickedUpState(button);
        EXPECT_EQ(button->local_scale, before) << name;
    }
    PressFeedback::playClick = nullptr;
    EXPECT_EQ(clicks, 0);  // the map clicks only through the sound player
}

TEST_F(MapScreenTest, EveryModuleOpenShowsEveryIconAndTheShrineByTheJournalBadge) {
    SignIn();
    OpenMap();
    Seconds(7);
    Run("tap StartOracleJourney");
    // A long-time user, as the stored record says, seen offline.
    ModuleAvailability& modules = *UserData::User().modulesData->data;
    for (auto& m : modules.modules) m.status = "Unlocked";
    const int journalStep = modules.GetModule("Journal")->stepValue;
    struct Case {
        int total;
        const char* picture;
    };
    for (const Case& c : {Case{0, "Shrine1"}, Case{(3 + 6) * journalStep, "Shrine3"}, Case{3 * journalStep, "Shrine2"}}) {
        modules.GetModule("Journal")->total = c.total;
        ASSERT_TRUE(UserData::SaveUser());
        connectivity.set_connected(false);
        OpenMap();
        Seconds(2.5);
        EXPECT_EQ(Map().shrineImage->sprite().name, c.picture) << c.total;
        Screenshot(std::string("map_every_module_open_") + c.picture);
    }
    for (const char* icon : {"oracleIcon", "forestIcon", "journalIcon", "paintingIcon", "shrineIcon"})
        EXPECT_TRUE(Shown(icon)) << icon;
}

TEST_F(MapScreenTest, IconsOpenTheirScenesAndTheSmallControlsAnswer) {
    SignIn();
    OpenMap();
    Seconds(7);
    Run("tap StartOracleJourney");
    for (auto& m : UserData::User().modulesData->data->modules) m.status = "Unlocked";
    ASSERT_TRUE(UserData::SaveUser());
    connectivity.set_connected(false);

    // Leaving by an icon ends the map's record and registers the visit where the table says so;
    // offline, both wait in the queue as "code:type" (type 0 a record, 1 a visit).
    struct Case {
        const char* button;
        const char* scene;
        std::vector<std::string> logs;
    };
    const Case cases[] = {{"OnOracleModuleClicked", "OracleModule", {"map:0", "oracle:1"}},
                          {"OnMeditationModuleClicked", "MeditationModule", {"map:0"}},
                          {"OnPaintingModuleClikced", "BrushPainting", {}},
                          {"OnShrineModuleClicked", "ShrineModule", {"map:0", "shrine:1"}},
                          {"OnJournalModuleClicked", "JournalModule", {"map:0"}}};
    for (const Case& c : cases) {
        OpenMap();
        Seconds(2.5);
        AppUtility::spawningPoint = {9, 9, 9};
        const std::size_t before = UserData::MissedAPIs().m_Request_List.size();
        Run(std::string("tap ") + c.button + "\nframes 3\nexpect scene " + c.scene);
        std::vector<std::string> logs;
        const auto& queue = UserData::MissedAPIs().m_Request_List;
        for (std::size_t i = before; i < queue.size(); ++i) {
            ASSERT_EQ(queue[i].endpoint, "user/tracking/log/save");
            const auto body = engine::json::parse(queue[i].json.value_or(""));
            ASSERT_TRUE(body);
            logs.push_back((*body)["code"].get<std::string>() + ":" + std::to_string((*body)["type"].get<int>()));
        }
        EXPECT_EQ(logs, c.logs) << c.button;
        if (std::string(c.scene) == "ShrineModule") { EXPECT_EQ(AppUtility::spawningPoint, AppUtility::mapDoorSpawningPoint); }
        if (std::string(c.scene) == "OracleModule") {
            EXPECT_EQ(AppUtility::surveyNotif, std::optional<std::string>("init"));
            EXPECT_FALSE(AppUtility::oracleNewQuesAvailability);
        }
    }

    OpenMap();
    Seconds(2.5);
    Run("tap ShowComingSoonPopUp");
    EXPECT_EQ(Map().m_popUpManager->messageTitle->text(), "Alert");
    EXPECT_EQ(Map().m_popUpManager->messageLabel->text(), "Coming Soon");
    Run("tap OnOkPopUpClicked");

    // The sound switch is stored and shows its muted mark while off.
    Run("toggle soundToggle off");
    EXPECT_FALSE(PlayerPrefManager::SoundOn());
    auto* mark = Map().soundToggle->node().children()[1]->get<engine::ui::Image>();
    EXPECT_EQ(mark->tint, (engine::render::Color{255, 255, 255, 255}));
    Run("toggle soundToggle on");
    EXPECT_TRUE(PlayerPrefManager::SoundOn());
    EXPECT_EQ(mark->tint, (engine::render::Color{255, 255, 255, 0}));
    Run("toggle soundToggle off");
    OpenMap();
    EXPECT_FALSE(Map().soundToggle->is_on());
}

TEST_F(MapScreenTest, ANotificationOfNewQuestionsLightsTheOracle) {
    SignIn();
    OpenMap();
    Seconds(7);
    Run("tap StartOracleJourney");
    connectivity.set_connected(false);  // no question check: only the notification speaks
    OpenMap();
    EXPECT_FALSE(Map().IsAttentionOn(Map().oracleIcon));
    // Either form of the notification's hand-over lights it; the survey form is reset.
    for (bool flag : {false, true}) {
        if (flag) AppUtility::oracleNewQuesAvailability = true;
        else AppUtility::surveyNotif = "survey_question_available";
        OpenMap();
        EXPECT_TRUE(Map().IsAttentionOn(Map().oracleIcon)) << flag;
        EXPECT_EQ(AppUtility::surveyNotif, std::optional<std::string>("init")) << flag;
    }
}

// The map keeps its still valley in a layer and paints only what changed; each frame must be
// the very bytes a whole redraw without the layer gives.
TEST_F(MapScreenTest, FramesThroughTheStillLayerAndTheDamageEqualWholeRedraws) {
    SignIn();
    OpenMap();
    Seconds(7);
    Run("tap StartOracleJourney");
    for (auto& m : UserData::User().modulesData->data->modules) m.status = "Unlocked";
    ASSERT_TRUE(UserData::SaveUser());
    connectivity.set_connected(false);
    OpenMap();
    Seconds(2.5);
    render_test::ExpectFramesEqualWholeRedraws(*engine, *display, 5, [this] { Frame(); });
    Screenshot("map_through_layers");
}
