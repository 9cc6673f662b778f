#pragma once
// A connectivity plug-in whose answers are set by hand: for tests, automation scripts and
// the --offline switch. Owned by whoever set it up; the frame loop's thread only.

#include <string>

#include "engine/platform/ConnectivityPlugin.hpp"

namespace engine::platform {

class ScriptedConnectivity final : public ConnectivityPlugin {
  public:
    explicit ScriptedConnectivity(bool connected = true) : connected_(connected) {}

    void setupReachability() override;
    bool isConnected() override;
    void unregisterConnectionListener() override;
    std::string getNetworkType() override { return network_type_; }
    std::string getConnetionType() override { return connection_type_; }
    std::string getNetworkSpeed() override { return network_speed_; }

    // Changes the answer of isConnected() at once and, while the listener is registered,
    // reports "Connected" or "Disconnected" at the next poll(), even when nothing changed.
    void set_connected(bool connected);
    // Sends any plug-in message (a lower-case "connected", a speed report) while registered.
    void send(std::string method, std::string arg);

    void set_network_type(std::string type) { network_type_ = std::move(type); }
    void set_connection_type(std::string type) { connection_type_ = std::move(type); }
    void set_network_speed(std::string speed) { network_speed_ = std::move(speed); }

    bool listener_registered() const { return registered_; }
    int setup_calls() const { return setup_calls_; }
    int is_connected_calls() const { return is_connected_calls_; }

  private:
    bool connected_;
    bool registered_ = false;
    int setup_calls_ = 0;
    int is_connected_calls_ = 0;
    std::string network_type_ = "wifi";
    std::string connection_type_ = "wifi";
    std::string network_speed_ = "unknown";
};

}  // namespace engine::platform
