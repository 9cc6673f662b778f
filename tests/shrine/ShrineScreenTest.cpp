// The shrine screen through the scene the app registers: the opening rule with the offline
// queue, the tutorial, the door that closes behind Wisp, the walk and its bounds, and the
// doors that lead on.

#include "shrine/ShrineFixture.hpp"

#include "shrine/WispShrineMovement.hpp"

using namespace shrine_test;

TEST_F(ShrineTest, OpenedOnlineWithAQueueTheShrineGoesThroughTheLoaderAndTheMapDoorLeadsBack) {
    NewUser();
    connectivity.set_connected(false);
    Frames(2);
    UserData::User().modulesData->data->UnlockModule("Meditation");
    OpenMap();
    ASSERT_TRUE(UserData::MissedAPIs().HasRequestsToSubmit());
    connectivity.set_connected(true);
    AppUtility::isSomethingInProgress = true;  // as if a module were in use: the map stays
    Frames(2);
    engine->load_scene("ShrineModule");
    Frames(1);
    EXPECT_EQ(AppUtility::sceneToBeLoaded, std::optional<std::string>("ShrineModule"));
    ASSERT_TRUE(WaitForScene("Loader", 1));
    ASSERT_TRUE(WaitForScene("ShrineModule", 4));
    EXPECT_FALSE(UserData::MissedAPIs().HasRequestsToSubmit());
    EXPECT_TRUE(AppUtility::isSomethingInProgress);

    // First visit with the journal locked: the tutorial a second later.
    Seconds(0.8);
    EXPECT_FALSE(Shown("m_tutorialScreen"));
    Seconds(0.4);
    ASSERT_TRUE(Shown("m_tutorialScreen"));
    Screenshot("shrine_tutorial");
    Run("tap CloseTutorial");
    EXPECT_TRUE(PlayerPrefManager::ShrineModuleStarted());
    EXPECT_TRUE(Shown("m_defaultUI"));
    Run("tap GoBackToMap");
    EXPECT_TRUE(Ui().isOpening);
    EXPECT_EQ(Ui().m_slidingDoor, Ui().m_mapStartDoor);  // Wisp stands by the start door
    ASSERT_TRUE(WaitForScene("MapScene", 4));
    EXPECT_FALSE(AppUtility::isSomethingInProgress);
}

TEST_F(ShrineTest, TheDoorWispCameThroughClosesBehindItAndAStraightArrivalClosesNone) {
    NewUser();
    PlayerPrefManager::ShrineModuleStarted(true);
    struct Case {
        engine::core::Vec3 spawn;
        bool closeDoor;
        const char* door;  // the door that slides shut, or "" for none
    };
    for (const Case& c : {Case{AppUtility::mapDoorSpawningPoint, true, "m_mapStartDoor"},
                          Case{AppUtility::meditationDoorSpawningPoint, true, "m_meditationDoor"},
                          Case{AppUtility::shrineDoorSpawningPoint, true, "m_shrineHallDoor"},
                          Case{AppUtility::foxSpawningPoint, true, "m_shrineHallDoor"},
                          Case{AppUtility::meditationDoorSpawningPoint, false, ""}}) {
        AppUtility::spawningPoint = c.spawn;
        AppUtility::shouldCloseDoor = c.closeDoor;
        engine->load_scene("ShrineModule");
        Frames(2);
        EXPECT_NEAR(Ui().m_wisp->local_position.x, c.spawn.x, 0.05f);
        Seconds(1.1);
        ShrineUIManager& ui = Ui();
        if (*c.door) {
            ASSERT_NE(ui.m_slidingDoor, nullptr);
            EXPECT_EQ(ui.m_slidingDoor->name(), c.door);
            EXPECT_TRUE(ui.isClosing);
            EXPECT_LT(ui.m_slidingDoor->local_position.x, 0);
            Seconds(2.5);
            EXPECT_FALSE(ui.isClosing);
            EXPECT_NEAR(ui.m_slidingDoor->local_position.x, 0, 0.001f);
        } else {
            EXPECT_EQ(ui.m_slidingDoor, nullptr);
            EXPECT_TRUE(AppUtility::shouldCloseDoor);  // the next arrival closes one again
        }
    }
    Screenshot("shrine_hall_door");
}

TEST_F(ShrineTest, WispWalksBothWaysFacesItsWayAndStaysInsideTheRoom) {
    NewUser();
    PlayerPrefManager::ShrineModuleStarted(true);
    OpenShrine();
    Seconds(1.2);
    Node* wisp = Ui().m_wisp;
    auto* walk = wisp->get<WispShrineMovement>();
    ASSERT_NE(walk, nullptr);
    // Held against the left bound: it stops there, is pushed back a little, and never passes 0.12.
    Run("press MoveWispLeft");
    float highest = -10;
    for (int i = 0; i < 240; ++i) {
        Frame();
        highest = std::max(highest, wisp->local_position.x);
    }
    EXPECT_LE(highest, WispShrineMovement::kLeftLimit);
    EXPECT_LT(wisp->local_position.x, walk->leftMostPos + 0.02f);
    EXPECT_GT(wisp->local_position.x, walk->leftMostPos - 0.03f);
    EXPECT_FALSE(walk->facingRight);
    EXPECT_LT(wisp->local_scale.x, 0);
    Run("release MoveWispLeft");
    Frame();
    // Walking right takes it towards smaller x, facing right again.
    Run("press MoveWispRight");
    Seconds(3);
    EXPECT_TRUE(walk->facingRight);
    EXPECT_GT(wisp->local_scale.x, 0);
    EXPECT_NEAR(wisp->local_position.x, 0.1f - 0.6f, 0.05f);
    Seconds(3);
    Run("release MoveWispRight");
    EXPECT_NEAR(wisp->local_position.x, -0.98f, 0.15f);
    Screenshot("shrine_painting_hall_door");
    EXPECT_TRUE(Shown("m_viewPaintingsPanel"));
    // The far end: the map last door is the nearer one, and both its leaves open.
    wisp->local_position.x = -2.15f;
    Seconds(2);
    Screenshot("shrine_room_far_end");
    Run("tap GoBackToMap");
    EXPECT_EQ(Ui().m_slidingDoor, Ui().m_mapLastDoor);
    Seconds(0.5);
    EXPECT_GT(Ui().m_mapLastDoor->local_position.x, 1);
    EXPECT_LT(Ui().m_mapLastDoorRight->local_position.x, -1);
    ASSERT_TRUE(WaitForScene("MapScene", 4));
}

TEST_F(ShrineTest, TheTutorialShowsOnlyWhileUnseenAndTheJournalLockedAndTheHallDoorLeadsOn) {
    NewUser();
    UserData::User().modulesData->data->GetModule("Journal")->status = "Unlocked";
    OpenShrine();
    Seconds(1.2);
    EXPECT_FALSE(Shown("m_tutorialScreen"));
    EXPECT_TRUE(Shown("m_defaultUI"));
    EXPECT_FALSE(PlayerPrefManager::ShrineModuleStarted());
    Screenshot("shrine_room");
    Run("tap GoToShrineHall");
    EXPECT_EQ(Ui().m_slidingDoor, Ui().m_shrineHallDoor);
    EXPECT_EQ(AppUtility::sceneToBeLoaded, std::optional<std::string>("ShrineHall"));
    ASSERT_TRUE(WaitForScene("ShrineHall", 5));
}
