#pragma once
// The per-scene half of connectivity: the most recently started Internet is the one listener
// of the monitor's reports, and turns a "Connected" report into a replay of the offline queue
// (unless a module is in use). It also carries the upload of activity logs. One per scene.

#include <string>

#include "engine/core/Controller.hpp"

class RequestAPI;

class Internet : public engine::core::Controller {
public:
    static Internet* instance;
    bool _mIsConnected = false;
    RequestAPI* _mRequestAPI = nullptr;

    static Internet* Instance() { return instance; }

    void OnConnectionStatus(const std::string& value);

    void awake() override;
    void start() override;
    void on_destroy() override;
};
