#pragma once
// Meditation: the user's meditation set-up and the length of the last meditation, kept in the
// user record. The set-up screens write it, the session and the audio read it. Plain data,
// main thread only.

#include <cstdint>
#include <string>

#include "engine/data/Fields.hpp"

struct Meditation {
    float selectedTime = 3;   // minutes
    float timeMeditated = 0;  // seconds actually meditated last time
    std::string selectedMusic = "Deep Water";
    std::string selectedNatureSound = "Rain Loop";
    std::string selectedmandalaName = "0";  // mandala index as decimal text
    std::int32_t timeIndex = 0;
    std::int32_t musicAudioIndex = 1;   // 0 or less: no meditation music
    std::int32_t natureAudioIndex = 1;  // below 0: no nature sound

    bool operator==(const Meditation&) const = default;
    WISP_FIELDS(selectedTime, timeMeditated, selectedMusic, selectedNatureSound,
                selectedmandalaName, timeIndex, musicAudioIndex, natureAudioIndex)
};
