#pragma once
// SilentAudioBackend: drives a Mixer by a virtual clock instead of a sound card, so tests and
// headless runs see exactly the channel state a device would give (a one-shot ends, a clip
// that does not loop stops) without producing a sample. Only AudioSystem creates it; its
// tick() runs on the game thread.

#include <cstdint>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/Mixer.hpp"

namespace engine::audio {

class SilentAudioBackend : public AudioBackend {
  public:
    explicit SilentAudioBackend(Mixer& mixer) : mixer_(mixer) {}

    bool is_device() const override { return false; }
    std::string name() const override { return "silent"; }
    // Moves the channels on by `seconds`, carrying the fraction of a frame to the next tick
    // so that many short ticks add up to exactly the same frames as one long one.
    void tick(double seconds) override;

    // Seconds of virtual time this backend has played.
    double elapsed() const { return static_cast<double>(frames_) / Clip::kSampleRate; }

  private:
    Mixer& mixer_;
    double carry_ = 0.0;
    std::int64_t frames_ = 0;
};

}  // namespace engine::audio
