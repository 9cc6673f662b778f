#include "engine/audio/Clip.hpp"

#include <utility>

namespace engine::audio {

Clip::Clip(std::string name, int channels, std::vector<float> samples) : name_(std::move(name)) {
    if ((channels == 1 || channels == 2) && samples.size() % channels == 0) {
        channels_ = channels;
        samples_ = std::move(samples);
        frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
    }
}

ClipPtr make_clip(std::string name, int channels, std::vector<float> samples) {
    return std::make_shared<const Clip>(std::move(name), channels, std::move(samples));
}

}  // namespace engine::audio
