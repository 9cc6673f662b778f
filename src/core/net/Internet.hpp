#pragma once
// The per-scene half of connectivity: the most recently started Internet is the one listener
// of the monitor's reports, and turns a "Connected" report into a replay of the offline queue
// (unless a module is in use). It also carries the upload of activity logs. One per scene.

#include <string>

#include "engine/core/Controller.hpp"

class RequestAPI;
struct Log;

class Internet : public engine::core::Controller {
public:
    static Internet* instance;
    bool _mIsConnected = false;
    RequestAPI* _mRequestAPI = nullptr;

    static Internet* Instance() { return instance; }

    void OnConnectionStatus(const std::string& value);

    // Sends one tracking record to "user/tracking/log/save"; the answer is never looked at.
    // Offline, the same request is queued and the queue saved. True when the record was sent
    // or safely queued, so the caller may drop its own copy.
    bool SubmitLog(const Log& log);
    // The same for a record's JSON. `requester` may be null (no Internet in the scene): the
    // request then goes out on the client directly.
    static bool SubmitLogJson(RequestAPI* requester, const std::string& json);

    static constexpr const char* kLogEndpoint = "user/tracking/log/save";

    void awake() override;
    void start() override;
    void on_destroy() override;
};
