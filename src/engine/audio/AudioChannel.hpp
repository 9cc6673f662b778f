#pragma once
// AudioChannel: a light handle on one channel of a Mixer, as game code holds it (copyable,
// compares by channel). A default-constructed handle is unset: its setters do nothing and
// it reads as a stopped, empty channel, so code can test "is the channel set?" first.
// Game thread only; the handle must not outlive the AudioSystem it came from.

#include "engine/audio/Clip.hpp"

namespace engine::audio {

class Mixer;

class AudioChannel {
  public:
    AudioChannel() = default;
    AudioChannel(Mixer* mixer, int index) : mixer_(mixer), index_(index) {}

    bool valid() const { return mixer_ != nullptr; }
    explicit operator bool() const { return valid(); }
    int index() const { return index_; }
    bool operator==(const AudioChannel&) const = default;

    void set_clip(ClipPtr clip);
    ClipPtr clip() const;
    void set_volume(float volume);
    float volume() const;
    void set_loop(bool loop);
    bool loop() const;
    void set_mute(bool mute);
    bool mute() const;
    void play();
    void stop();
    void play_one_shot(ClipPtr clip, float volume_scale = 1.0f);
    bool is_playing() const;
    bool is_clip_playing() const;
    double time() const;
    void set_time(double seconds);

  private:
    Mixer* mixer_ = nullptr;
    int index_ = -1;
};

}  // namespace engine::audio
