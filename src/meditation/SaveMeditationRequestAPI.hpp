#pragma once
// SaveMeditationRequestAPI: the dedicated requester of "user/saveMeditation". It posts a
// meditation result's JSON with the bearer token and hands the answer's text to
// onSaveMeditationResponse for success and failure alike. It sits on the node of whoever
// uses it (the meditation flow posts through its general requester instead); an answer that
// arrives after that node is gone is dropped. Main thread only.

#include <string>

#include "core/net/Event.hpp"
#include "engine/core/Controller.hpp"

class SaveMeditationRequestAPI : public engine::core::Controller {
public:
    Event<std::string> onSaveMeditationResponse;
    void SaveMeditationRequest(const std::string& jsonString);
};
