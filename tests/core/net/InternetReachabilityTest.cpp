// The connectivity monitor and the per-scene Internet object.

#include "core/GameFixture.hpp"
#include "core/net/Internet.hpp"
#include "core/net/RequestAPI.hpp"
#include "engine/data/Console.hpp"

using testing_support::GameFixture;

namespace {

// Drives the connectivity monitor from the platform side and watches what the Internet object in
// the open scene does with its reports. SetUp registers three scenes that each hold a RequestAPI
// and an Internet object; Open loads one and QueueTwo fills the queue of missed requests. A report
// of a connection sets _mIsConnected and, on the map with requests waiting, leads to the Loader
// scene. Frames have to run between a report and the checks on the scene.
class ConnectivityTest : public GameFixture {
protected:
    void SetUp() override {
        // The base class has to run first, since the engine is used right after it.
        GameFixture::SetUp();
        for (const char* name : {"MapScene", "MeditationModule", "Loader"})
            engine->scenes().add(name, [](engine::core::Node& root) {
                auto& n = root.add_child("Internet");
                n.add<RequestAPI>();
                n.add<Internet>();
            });
        Frame();
    }
    void Open(const char* scene) {
        engine->load_scene(scene);
        // Lets the loaded scene take its place before a test goes on.
        Frames(2);
    }
    void QueueTwo() {
        UserData::MissedAPIs().AddRequest({});
        UserData::MissedAPIs().AddRequest({});
    }
};

TEST_F(ConnectivityTest, ConnectedOnTheMapWithAQueueOpensTheLoaderRememberingTheMap) {
    Open("MapScene");
    QueueTwo();
    // Starting offline makes the later report a real change.
    connectivity.set_connected(false);
    Frames(2);
    EXPECT_FALSE(Internet::Instance()->_mIsConnected);
    connectivity.set_connected(true);
    Frames(3);
    EXPECT_EQ(engine->active_scene_name(), "Loader");
    EXPECT_EQ(AppUtility::sceneToBeLoaded.value_or(""), "MapScene");
}

TEST_F(ConnectivityTest, NothingHappensInAModuleInUseWithAnEmptyQueueOrForOtherWords) {
    Open("MeditationModule");
    QueueTwo();
    // This flag alone holds the loader back here, as the queue is not empty.
    AppUtility::isSomethingInProgress = true;
    connectivity.set_connected(true);
    Frames(3);
    EXPECT_EQ(engine->active_scene_name(), "MeditationModule");

    AppUtility::isSomethingInProgress = false;  // back on the map, the report opens the loader
    Open("MapScene");
    // The word is matched with its capital letter, so "connected" counts as no connection. The two
    // waiting requests do not open the loader either.
    InternetReachability::Instance()->ConnectionStatusUpdate("connected");
    Frames(2);
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    EXPECT_FALSE(Internet::Instance()->_mIsConnected);

    while (UserData::MissedAPIs().Count()) UserData::MissedAPIs().RemoveTopRequest();
    InternetReachability::Instance()->ConnectionStatusUpdate("Connected");
    Frames(2);
    EXPECT_EQ(engine->active_scene_name(), "MapScene");
    // With the queue now empty, the right word updates the flag but leaves the scene alone.
    EXPECT_TRUE(Internet::Instance()->_mIsConnected);
}

TEST_F(ConnectivityTest, ASecondMonitorGoesAndTheFirstStaysTheOnlyListener) {
    InternetReachability* first = InternetReachability::Instance();
    engine->create_persistent("second").add<InternetReachability>();
    Frame();
    EXPECT_EQ(InternetReachability::Instance(), first);
    EXPECT_EQ(engine->persistent_root().children().size(), 1u);
    // The second monitor had already run its setup before it was removed. Its removal must not
    // unregister the listener that the first still needs.
    EXPECT_EQ(connectivity.setup_calls(), 2);
    EXPECT_TRUE(connectivity.listener_registered());
}

TEST_F(ConnectivityTest, NetworkTypeIsWifiInAnyCaseAndCellularOtherwise) {
    for (const char* wifi : {"wifi", "WIFI", "WiFi"}) {
        connectivity.set_network_type(wifi);
        EXPECT_EQ(InternetReachability::Instance()->GetNetworkType(), NetworkType::WIFI) << wifi;
    }
    // Only the exact letters count: "wi-fi" with a hyphen, and even an empty answer, give
    // CELLULAR.
    for (const char* other : {"", "ethernet", "wi-fi"}) {
        connectivity.set_network_type(other);
        EXPECT_EQ(InternetReachability::Instance()->GetNetworkType(), NetworkType::CELLULAR) << other;
    }
}

TEST_F(ConnectivityTest, SpeedAnswersReachOnlyTheLastHandlerAndDisablingUnregisters) {
    InternetReachability* monitor = InternetReachability::Instance();
    std::vector<std::string> heard;
    monitor->OnNetworkSpeed.push_back([&](const std::string&) { heard.push_back("replaced"); });
    connectivity.set_network_speed("54 Mbps");
    // Asking for the speed replaces the handlers registered so far, so "replaced" is never heard.
    monitor->GetNetworkSpeed([&](const std::string& speed) { heard.push_back(speed); });
    EXPECT_EQ(heard, std::vector<std::string>{"54 Mbps"});  // answered at once

    engine::data::Console::Capture capture;
    connectivity.send("NetworkSpeed", "12 Mbps");
    connectivity.send("NetworkSpeedError", "timeout");
    connectivity.send("ConnectionStatusUpdate", "Disconnected");
    Frame();
    // The handler stays registered for later answers. Errors reach it as plain text too, while the
    // connection status does not.
    EXPECT_EQ(heard, (std::vector<std::string>{"54 Mbps", "12 Mbps", "timeout"}));
    EXPECT_TRUE(capture.contains("Disconnected"));

    monitor->set_enabled(false);
    EXPECT_FALSE(connectivity.listener_registered());
}

TEST_F(ConnectivityTest, TheAnswerIsNeverCached) {
    const int before = connectivity.is_connected_calls();
    EXPECT_TRUE(InternetReachability::IsConnected());
    connectivity.set_connected(false);
    EXPECT_FALSE(InternetReachability::IsConnected());
    // Each of the two calls asks the platform once. The count is relative because setup may have
    // asked already.
    EXPECT_EQ(connectivity.is_connected_calls(), before + 2);
}

}  // namespace
