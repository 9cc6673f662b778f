#pragma once
// Mixer: the state of every audio channel (clip, volume, loop, mute, what is sounding and
// where) and the code that turns that state into stereo samples. The game thread changes
// channels through the setters; exactly one backend drives it, either the audio device's
// thread through render() or the game thread through advance() when there is no device.
// Every public member takes the one mutex, which the game thread holds only for a setter.
//
// A channel plays its own clip (play/stop) and, layered on top, any number of one-shot
// sounds (play_one_shot), which do not disturb the channel's clip. Volume and mute act on
// both. Starting and stopping are softened by a few milliseconds of fade and volume changes
// are slewed, so no change of state clicks; the summed output passes a soft limiter.

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/Clip.hpp"

namespace engine::audio {

class Mixer {
  public:
    // Voices a channel may hold at once (its clip, one-shots and fading tails); beyond
    // this the oldest tail or one-shot gives way.
    static constexpr int kMaxVoicesPerChannel = 16;
    // Click guards, in frames at 48 kHz: 3 ms to start, 15 ms to stop, 10 ms for a full
    // volume swing.
    static constexpr int kAttackFrames = 144;
    static constexpr int kReleaseFrames = 720;
    static constexpr int kVolumeSlewFrames = 480;

    explicit Mixer(int channel_count);

    int channel_count() const { return static_cast<int>(channels_.size()); }

    // Channel state. An index outside 0..channel_count()-1 is ignored by setters and reads
    // as a stopped, empty channel.
    void set_clip(int channel, ClipPtr clip);  // a different clip stops the current one
    ClipPtr clip(int channel) const;
    void set_volume(int channel, float volume);  // clamped to 0..1
    float volume(int channel) const;
    void set_loop(int channel, bool loop);  // takes effect on the clip already playing
    bool loop(int channel) const;
    void set_mute(int channel, bool mute);  // silences clip and one-shots; time runs on
    bool mute(int channel) const;

    // Starts the channel's clip from the beginning (or from set_time's position), even if it
    // was playing. With no clip the channel stays silent and not playing.
    void play(int channel);
    // Stops the channel's clip and its one-shots.
    void stop(int channel);
    // Plays `clip` once on top of whatever the channel plays; volume_scale multiplies the
    // channel's volume for this sound only.
    void play_one_shot(int channel, ClipPtr clip, float volume_scale = 1.0f);

    // True while the channel's clip or any of its one-shots is sounding.
    bool is_playing(int channel) const;
    bool is_clip_playing(int channel) const;
    int one_shots_playing(int channel) const;

    // Position of the channel's clip in seconds (0 when stopped). Setting it while playing
    // jumps there; while stopped it is where the next play() starts.
    double time(int channel) const;
    void set_time(int channel, double seconds);
    std::int64_t time_frames(int channel) const;

    // Scales the whole mix (0..1), for pausing the app or a global sound switch.
    void set_master_volume(float volume);
    float master_volume() const;

    // Produces `frames` interleaved stereo frames into `out` and moves every channel on.
    void render(float* out, int frames);
    // Moves every channel on by `frames` with the same rules as render(), producing nothing.
    void advance(std::int64_t frames);
    // Frames rendered or advanced so far.
    std::int64_t frames_processed() const;

    // The limiter's curve: the identity up to 0.8, then bending smoothly towards 1.
    static float soft_clip(float x);

  private:
    struct Voice {
        ClipPtr clip;
        std::int64_t pos = 0;
        bool one_shot = false;
        bool releasing = false;
        float scale = 1.0f;
        float ramp = 0.0f;       // click guard, 0..1
        float ramp_step = 0.0f;  // per frame; negative while releasing
        bool done = false;
    };
    struct Channel {
        ClipPtr clip;
        float volume = 1.0f;
        bool loop = false;
        bool mute = false;
        float gain = 0.0f;  // slewed towards mute ? 0 : volume
        std::int64_t start_frame = 0;
        std::vector<Voice> voices;
    };

    Channel* find(int channel);
    const Channel* find(int channel) const;
    static const Voice* main_voice(const Channel& ch);
    static void release(Voice& voice);
    static void add_voice(Channel& ch, Voice voice);
    static void start_main(Channel& ch, std::int64_t from);
    void render_block(float* out, int frames);
    static void advance_channel(Channel& ch, std::int64_t frames);

    mutable std::mutex mutex_;
    std::vector<Channel> channels_;
    float master_ = 1.0f;
    float master_gain_ = 1.0f;
    std::int64_t processed_ = 0;
};

}  // namespace engine::audio
