#include "engine/audio/SilentAudioBackend.hpp"

#include <cmath>

namespace engine::audio {

void SilentAudioBackend::tick(double seconds) {
    if (!(seconds > 0.0)) return;
    const double exact = seconds * Clip::kSampleRate + carry_;
    // The epsilon keeps a 1/60 s tick at exactly 800 frames despite rounding in the sum.
    auto frames = static_cast<std::int64_t>(std::floor(exact + 1e-6));
    carry_ = exact - static_cast<double>(frames);
    if (frames <= 0) return;
    mixer_.advance(frames);
    frames_ += frames;
}

}  // namespace engine::audio
