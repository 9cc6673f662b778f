#pragma once
// SdlAudioBackend: an SDL2 audio device whose callback pulls stereo float samples from a
// Mixer on SDL's audio thread. Only AudioSystem opens one; the Mixer must outlive it (the
// destructor closes the device, which waits for a callback under way to finish).

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/data/Result.hpp"

namespace engine::audio {

class SdlAudioBackend : public AudioBackend {
  public:
    // Opens the default output device at 48 kHz stereo (SDL converts if the card differs)
    // and starts it. Fails with SDL's reason when there is no usable device.
    static engine::data::Result<std::unique_ptr<SdlAudioBackend>> open(Mixer& mixer);

    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool is_device() const override { return true; }
    std::string name() const override { return "sdl:" + driver_; }
    void tick(double) override {}

    // Frames per callback that the device granted.
    int buffer_frames() const { return buffer_frames_; }

  private:
    SdlAudioBackend(Mixer& mixer) : mixer_(mixer) {}
    static void SDLCALL callback(void* self, Uint8* stream, int len);

    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    std::string driver_;
    int buffer_frames_ = 0;
};

}  // namespace engine::audio
