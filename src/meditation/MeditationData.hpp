#pragma once
// MeditationData: the body of "user/saveMeditation", built by the meditation flow when a
// meditation ends; MeditationSaveData wraps it the way the service's envelope does. Plain
// data, main thread only. The flow sends the bare MeditationData.

#include <string>

#include "engine/data/Fields.hpp"

struct MeditationData {
    std::string meditation_timestamp;  // ISO 8601 local time, seven fraction digits, offset
    std::string meditation_badge_key;
    float meditation_selected_duration = 0;   // seconds
    float meditation_completed_duration = 0;  // seconds
    std::string meditation_mandala;
    std::string meditation_audio;
    std::string meditation_sound;

    bool operator==(const MeditationData&) const = default;
    WISP_FIELDS(meditation_timestamp, meditation_badge_key, meditation_selected_duration,
                meditation_completed_duration, meditation_mandala, meditation_audio,
                meditation_sound)
};

struct MeditationSaveData {
    MeditationData data;

    bool operator==(const MeditationSaveData&) const = default;
    WISP_FIELDS(data)
};
