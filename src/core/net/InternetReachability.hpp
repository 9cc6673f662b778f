#pragma once
// The connectivity monitor: one per process, on a host node that survives scene changes.
// It asks the connectivity plug-in afresh each time anything wants to know whether the phone
// is online (the answer is never cached) and passes the plug-in's reports on to whoever
// listens in OnConnectionStatusUpdate. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Controller.hpp"

namespace engine::platform {
class ConnectivityPlugin;
}

enum class NetworkType { NONE = 0, WIFI = 1, CELLULAR = 2, LAN = 3 };

class InternetReachability : public engine::core::Controller {
public:
    using StringHandler = std::function<void(const std::string&)>;

    static InternetReachability* instance;
    std::vector<StringHandler> OnConnectionStatusUpdate;
    std::vector<StringHandler> OnNetworkSpeed;

    static InternetReachability* Instance() { return instance; }

    // Whether a request can be sent now. Without a live monitor the plug-in is asked directly.
    static bool IsConnected();
    bool isConnected();
    NetworkType GetNetworkType();
    std::string GetConnectionType();
    void GetNetworkSpeed(StringHandler handler);

    // Messages from the plug-in, by method name.
    void ConnectionStatusUpdate(const std::string& value);
    void NetworkSpeed(const std::string& value);
    void NetworkSpeedError(const std::string& value);

    void awake() override;
    void on_disable() override;
    void on_destroy() override;
    void on_application_pause(bool paused) override;
    void on_application_quit() override;

    // Called when the app goes to the background or quits (the activity log hooks in here).
    static std::function<void()> onApplicationEnd;

private:
    engine::platform::ConnectivityPlugin* plugin();
    engine::platform::ConnectivityPlugin* _pluginClass = nullptr;
    bool listening_ = false;
};
