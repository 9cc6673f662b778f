#pragma once
// What the app does with the push client: it stores the registration id under the preference
// key "devicetoken" (and in AppUtility.devicetoken), and a received notification that
// announces new Oracle questions marks them as available for the map.

#include <map>
#include <string>

namespace PushNotifications {

void OnToken(const std::string& token);
void OnMessage(const std::map<std::string, std::string>& data);

}  // namespace PushNotifications
