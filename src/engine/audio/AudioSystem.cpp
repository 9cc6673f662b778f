/*
 * Swaps the backend that drives one lasting Mixer, so channel state outlives each switch.
 */
#include "engine/audio/AudioSystem.hpp"

#include "engine/audio/SdlAudioBackend.hpp"
#include "engine/audio/SilentAudioBackend.hpp"

namespace engine::audio {

AudioSystem::AudioSystem(int channel_count)
    : mixer_(channel_count), backend_(std::make_unique<SilentAudioBackend>(mixer_)) {}

// The backend goes first, while the Mixer it works on still exists.
AudioSystem::~AudioSystem() {
    backend_.reset();
}

engine::data::Result<void> AudioSystem::open_device() {
    // With a device already open, a repeated call succeeds and changes nothing.
    if (backend_->is_device()) return {};
    auto opened = SdlAudioBackend::open(mixer_);
    if (!opened) {
        note_ = opened.error();
        return opened.full_error();
    }
    // Replaced only after the open succeeded, so a failure leaves the old backend running.
    backend_ = std::move(*opened);
    note_.clear();
    return {};
}

void AudioSystem::use_silent() {
    if (!backend_->is_device()) return;
    // The device is closed (its callback finished) before the silent clock takes over.
    backend_.reset();
    backend_ = std::make_unique<SilentAudioBackend>(mixer_);
}

AudioChannel AudioSystem::channel(int index) {
    if (index < 0 || index >= mixer_.channel_count()) return {};
    return AudioChannel(&mixer_, index);
}

}  // namespace engine::audio
