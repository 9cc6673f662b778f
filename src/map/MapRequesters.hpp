#pragma once
// The map's dedicated requesters, one per endpoint. Each sits on the map controller's node,
// holds its form keys, and raises its event with the mapped record for success and failure
// alike (the listener tells them apart by `code`). An answer that arrives after the map was
// left is dropped with the requester.

#include <string>

#include "core/net/Event.hpp"
#include "engine/core/Controller.hpp"
#include "map/LogoutData.hpp"
#include "map/ModuleAvailabilityData.hpp"
#include "map/UnlockModuleData.hpp"

// GET "user/modules": every module's lock state, counters and badge ladder.
class ModuleContentAvailabilityRequestAPI : public engine::core::Controller {
public:
    Event<ModuleAvailabilityData> onAvailabilityResponse;
    void SubmitModuleAvailabilityRequest();
};

// POST "user/module/unlock" with the module's name under "key".
class UnlockModuleRequestAPI : public engine::core::Controller {
public:
    std::string kJsonModuleName = "key";
    Event<UnlockModuleData> onUnlockModuleDataResponse;
    void SubmitModuleDetails(const std::string& moduleName);
};

// GET "logout": ends the session the bearer token belongs to.
class LogoutRequestAPI : public engine::core::Controller {
public:
    Event<LogoutData> onLogoutDataResponse;
    void SubmitLogoutRequest();
};
