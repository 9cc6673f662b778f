/*
 * Converts between float samples and the 16-bit form a clip stores.
 */
#include "engine/audio/Clip.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::audio {

Clip::Clip(std::string name, int channels, std::vector<float> samples) : name_(std::move(name)) {
    // The channel test comes first, so the modulo never divides by zero.
    if ((channels == 1 || channels == 2) && samples.size() % channels == 0) {
        channels_ = channels;
        pcm_.resize(samples.size());
        // Clamping before scaling keeps the result within 16 bits: 1.5 is stored as 32767, -1 as
        // -32767 and 0.5 as 16384.
        for (std::size_t i = 0; i < samples.size(); ++i)
            pcm_[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * kScale));
        frames_ = static_cast<std::int64_t>(pcm_.size()) / channels_;
    }
}

std::vector<float> Clip::samples() const {
    std::vector<float> out(pcm_.size());
    for (std::size_t i = 0; i < pcm_.size(); ++i) out[i] = pcm_[i] * (1.0f / kScale);
    return out;
}

ClipPtr make_clip(std::string name, int channels, std::vector<float> samples) {
    return std::make_shared<const Clip>(std::move(name), channels, std::move(samples));
}

}  // namespace engine::audio
