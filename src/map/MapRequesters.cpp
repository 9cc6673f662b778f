/*
 * Builds three requests carrying the bearer token and passes each to SendForRecord with the object
 * and the member function for its response, so the Submit methods themselves return no result.
 */
#include "map/MapRequesters.hpp"

#include "core/net/RecordRequester.hpp"
#include "core/net/RequestAPI.hpp"

void ModuleContentAvailabilityRequestAPI::SubmitModuleAvailabilityRequest() {
    SendForRecord(this, &ModuleContentAvailabilityRequestAPI::onAvailabilityResponse,
                  MakeRequest(APIType::GET, "user/modules", std::nullopt, BearerToken()));
}

void UnlockModuleRequestAPI::SubmitModuleDetails(const std::string& moduleName) {
    // The name goes out as given, even when empty, as the only field of the POST.
    SendForRecord(this, &UnlockModuleRequestAPI::onUnlockModuleDataResponse,
                  MakeRequest(APIType::POST, "user/module/unlock", FieldMap{{kJsonModuleName, moduleName}},
                              BearerToken()));
}

void LogoutRequestAPI::SubmitLogoutRequest() {
    // BearerToken() is evaluated during this call, so log out before discarding whatever it reads.
    SendForRecord(this, &LogoutRequestAPI::onLogoutDataResponse,
                  MakeRequest(APIType::GET, "logout", std::nullopt, BearerToken()));
}
