#pragma once
// AudioSystem: the process's sound output, owning the Mixer with its channels and the one
// backend that drives it. It starts silent (virtual clock); open_device() moves it to the
// sound card and, when that fails, stays silent and says why, without printing anything.
// Switching backends keeps every channel's state. Game thread only (the device's thread
// reaches the Mixer by itself).
//
//     AudioSystem audio;                        // four channels
//     if (auto opened = audio.open_device(); !opened) note = opened.error();
//     audio.channel(2).set_clip(music); audio.channel(2).set_loop(true); audio.channel(2).play();
//     every frame: audio.tick(frame_seconds);

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioChannel.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/data/Result.hpp"

namespace engine::audio {

class AudioSystem {
  public:
    static constexpr int kDefaultChannels = 4;

    explicit AudioSystem(int channel_count = kDefaultChannels);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the SDL audio device. On failure the silent backend stays in place and the
    // reason is returned (and kept in note()).
    engine::data::Result<void> open_device();
    // Back to the silent backend, e.g. for headless runs after a window session.
    void use_silent();

    bool has_device() const { return backend_->is_device(); }
    std::string backend_name() const { return backend_->name(); }
    // Why the device is not in use; empty while it is, or before any attempt.
    const std::string& note() const { return note_; }

    // Once per frame with the frame's duration; moves the silent backend's virtual clock.
    void tick(double seconds) { backend_->tick(seconds); }

    int channel_count() const { return mixer_.channel_count(); }
    // A handle on channel `index`; an index out of range gives an unset handle.
    AudioChannel channel(int index);

    // The whole mix, 0..1 (a global switch; channels keep their own volumes).
    void set_master_volume(float volume) { mixer_.set_master_volume(volume); }
    float master_volume() const { return mixer_.master_volume(); }

    Mixer& mixer() { return mixer_; }

  private:
    // Declared first so it outlives the backend, whose device thread reads it.
    Mixer mixer_;
    std::unique_ptr<AudioBackend> backend_;
    std::string note_;
};

}  // namespace engine::audio
