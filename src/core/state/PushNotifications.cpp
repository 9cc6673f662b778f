/*
 * Turns push client callbacks into app state: the token goes to the preference store, if there is
 * one, and to AppUtility, while message data can only raise the Oracle flag, not clear it.
 */
#include "core/state/PushNotifications.hpp"

#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "engine/platform/PreferenceStore.hpp"

namespace PushNotifications {

void OnToken(const std::string& token) {
    if (auto* prefs = Services::Get().prefs) prefs->set_string("devicetoken", token);
    AppUtility::devicetoken = token;
}

void OnMessage(const std::map<std::string, std::string>& data) {
    auto is_set = [&](const char* key) {
        auto it = data.find(key);
        return it != data.end() && it->second == "1";
    };
    // Only the exact text "1" counts; "true" does not.
    if (is_set("survey_question_available")) {
        AppUtility::oracleNewQuesAvailability = true;
        AppUtility::surveyNotif = "survey_question_available";
    }
    if (is_set("weekly_question_available")) AppUtility::oracleNewQuesAvailability = true;
}

}  // namespace PushNotifications
