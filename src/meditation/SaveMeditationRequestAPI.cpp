/*
 * Builds one JSON post request and passes it on together with the event that will carry the
 * answer.
 */
#include "meditation/SaveMeditationRequestAPI.hpp"

#include "core/net/RecordRequester.hpp"
#include "core/net/RequestAPI.hpp"

void SaveMeditationRequestAPI::SaveMeditationRequest(const std::string& jsonString) {
    SendForText(this, &SaveMeditationRequestAPI::onSaveMeditationResponse,
                MakeJsonRequest("user/saveMeditation", jsonString, BearerToken()));
}
