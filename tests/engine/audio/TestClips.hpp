#pragma once
// Small clips for the audio tests, built in place so every test shows what it plays.

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Clip.hpp"

namespace audio_test {

using engine::audio::Clip;
using engine::audio::ClipPtr;

inline ClipPtr sine(double seconds, float hz = 440.0f, float level = 0.5f, float phase = 0.0f) {
    std::vector<float> s(static_cast<std::size_t>(seconds * Clip::kSampleRate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] =
            level * std::sin(phase + 6.2831853f * hz * static_cast<float>(i) / Clip::kSampleRate);
    }
    return engine::audio::make_clip("sine", 1, std::move(s));
}

inline ClipPtr constant(double seconds, float value, int channels = 1) {
    std::vector<float> s(static_cast<std::size_t>(seconds * Clip::kSampleRate) * channels, value);
    return engine::audio::make_clip("constant", channels, std::move(s));
}

}  // namespace audio_test
