/*
 * Mixes each channel's voices into stereo samples. Setters change a channel's targets or its voice
 * list under the mutex; render then sums the voices block by block, while advance moves the same
 * positions, ramps and gains by arithmetic alone. Stopping only marks a voice as releasing, and a
 * later render or advance fades it out and erases it. The private helpers take no lock and rely on
 * their caller holding it.
 */
#include "engine/audio/Mixer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::audio {

namespace {

// Rendering works in blocks small enough for scratch buffers on the stack.
constexpr int kBlock = 256;
// Largest gain change per frame: 0 to 1 takes 480 frames, 0.5 to 0.25 takes 120.
constexpr float kSlew = 1.0f / Mixer::kVolumeSlewFrames;

float clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;  // also catches NaN
    return v > 1.0f ? 1.0f : v;
}

// The min and max stop the step at the target, so the value lands on it exactly and does not swing
// around it.
float slew_towards(float value, float target, float max_step) {
    if (value < target) return std::min(target, value + max_step);
    if (value > target) return std::max(target, value - max_step);
    return value;
}

}  // namespace

// The max comes before the cast, since a negative count cast to size_t would ask for a huge
// vector. It gives zero channels instead, and find then rejects each index.
Mixer::Mixer(int channel_count) : channels_(static_cast<std::size_t>(std::max(channel_count, 0))) {
    // Voices never grow past their reserve, so the audio thread never allocates.
    for (Channel& ch : channels_) ch.voices.reserve(kMaxVoicesPerChannel);
}

Mixer::Channel* Mixer::find(int channel) {
    if (channel < 0 || channel >= channel_count()) return nullptr;
    return &channels_[static_cast<std::size_t>(channel)];
}

const Mixer::Channel* Mixer::find(int channel) const {
    if (channel < 0 || channel >= channel_count()) return nullptr;
    return &channels_[static_cast<std::size_t>(channel)];
}

// At most one voice matches, because play, set_time and set_clip release the old one before
// another can start.
const Mixer::Voice* Mixer::main_voice(const Channel& ch) {
    for (const Voice& v : ch.voices) {
        if (!v.one_shot && !v.releasing && !v.done) return &v;
    }
    return nullptr;
}

// The fade goes down from wherever the ramp stands: a voice at 1 takes about 720 frames, one
// caught halfway through its attack about 360.
void Mixer::release(Voice& voice) {
    if (voice.releasing || voice.done) return;
    voice.releasing = true;
    voice.ramp_step = -1.0f / kReleaseFrames;
}

// New voices go to the back and erasing keeps the order, so each search finds the oldest match:
// first a fading or finished voice, then a one-shot. Making room before the push keeps the vector
// within its reserve.
void Mixer::add_voice(Channel& ch, Voice voice) {
    if (static_cast<int>(ch.voices.size()) >= kMaxVoicesPerChannel) {
        auto victim = std::find_if(ch.voices.begin(), ch.voices.end(),
                                   [](const Voice& v) { return v.releasing || v.done; });
        if (victim == ch.voices.end()) {
            victim = std::find_if(ch.voices.begin(), ch.voices.end(),
                                  [](const Voice& v) { return v.one_shot; });
        }
        if (victim == ch.voices.end()) victim = ch.voices.begin();
        ch.voices.erase(victim);
    }
    ch.voices.push_back(std::move(voice));
}

// The empty check must come first: with no frames the upper bound would be -1, and std::clamp
// needs bounds in order. Starting a 1000-frame clip at 5000 gives position 999.
void Mixer::start_main(Channel& ch, std::int64_t from) {
    if (!ch.clip || ch.clip->empty()) return;
    Voice v;
    v.clip = ch.clip;
    v.pos = std::clamp<std::int64_t>(from, 0, ch.clip->frames() - 1);
    v.ramp_step = 1.0f / kAttackFrames;
    add_voice(ch, std::move(v));
}

void Mixer::set_clip(int channel, ClipPtr clip) {
    std::lock_guard lock(mutex_);
    Channel* ch = find(channel);
    // Setting the same clip again leaves it playing and keeps start_frame.
    if (!ch || ch->clip == clip) return;
    // Each voice holds its own ClipPtr, so the fading tail still reads the old clip after the
    // channel has the new one.
    for (Voice& v : ch->voices) {
        if (!v.one_shot) release(v);
    }
    ch->clip = std::move(clip);
    ch->start_frame = 0;
}

ClipPtr Mixer::clip(int channel) const {
    std::lock_guard lock(mutex_);
    const Channel* ch = find(channel);
    return ch ? ch->clip : nullptr;
}

// Sets the target only; ch.gain follows it in render_block or advance_channel.
void Mixer::set_volume(int channel, float volume) {
    std::lock_guard lock(mutex_);
    if (Channel* ch = find(channel)) ch->volume = clamp01(volume);
}

float Mixer::volume(int channel) const {
    std::lock_guard lock(mutex_);
    const Channel* ch = find(channel);
    return ch ? ch->volume : 0.0f;
}

void Mixer::set_loop(int channel, bool loop) {
    std::lock_guard lock(mutex_);
    if (Channel* ch = find(channel)) ch->loop = loop;
}

bool Mixer::loop(int channel) const {
    std::lock_guard lock(mutex_);
    const Channel* ch = find(channel);
    return ch && ch->loop;
}

void Mixer::set_mute(int channel, bool mute) {
    std::lock_guard lock(mutex_);
    if (Channel* ch = find(channel)) ch->mute = mute;
}

bool Mixer::mute(int channel) const {
    std::lock_guard lock(mutex_);
    const Channel* ch = find(channel);
    return ch && ch->mute;
}

// The old voice is released before the new one starts, so the two cross-fade and main_voice finds
// the new one. The stored start position is used up here, even if there is no clip to start.
void Mixer::play(int channel) {
    std::lock_guard lock(mutex_);
    Channel* ch = find(channel);
    if (!ch) return;
    for (Voice& v : ch->voices) {
        if (!v.one_shot) release(v);
    }
    start_main(*ch, ch->start_frame);
    ch->start_frame = 0;
}

// is_playing turns false at once, although the tails go on sounding until their ramps reach zero.
void Mixer::stop(int channel) {
    std::lock_guard lock(mutex_);
    Channel* ch = find(channel);
    if (!ch) return;
    for (Voice& v : ch->voices) release(v);
    ch->start_frame = 0;
}

void Mixer::play_one_shot(int channel, ClipPtr clip, float volume_scale) {
    std::lock_guard lock(mutex_);
    Channel* ch = find(channel);
    if (!ch || !clip || clip->empty()) return;
    Voice v;
    v.clip = std::move(clip);
    v.one_shot = true;
    // With the zero as first argument, a NaN scale also becomes 0. There is no upper limit, so a
    // scale above 1 makes the sound louder than the channel's volume.
    v.scale = std::max(0.0f, volume_scale);
    v.ramp_step = 1.0f / kAttackFrames;
    add_voice(*ch, std::move(v));
}

bool Mixer::is_playing(int channel) const {
    std::lock_guard lock(mutex_);
    const Channel* ch = find(channel);
    if (!ch) return false;
    return std::any_of(ch->voices.begin(), ch->voices.end(),
                       [](const Voice& v) { return !v.releasing && !v.done; });
}

bool Mixer::is_clip_playing(int channel) const {
    std::lock_guard lock(mutex_);
    const Channel* ch = find(channel);
    return ch && main_voice(*ch) != nullptr;
}

int Mixer::one_shots_playing(int channel) const {
    std::lock_guard lock(mutex_);
    const Channel* ch = find(channel);
    if (!ch) return 0;
    return static_cast<int>(std::count_if(ch->voices.begin(), ch->voices.end(), [](const Voice& v) {
        return v.one_shot && !v.releasing && !v.done;
    }));
}

std::int64_t Mixer::time_frames(int channel) const {
    std::lock_guard lock(mutex_);
    const Channel* ch = find(channel);
    if (!ch) return 0;
    const Voice* v = main_voice(*ch);
    return v ? v->pos : ch->start_frame;
}

// Takes no lock itself: time_frames does, and a std::mutex must not be locked twice by one thread.
double Mixer::time(int channel) const {
    return static_cast<double>(time_frames(channel)) / Clip::kSampleRate;
}

void Mixer::set_time(int channel, double seconds) {
    std::lock_guard lock(mutex_);
    Channel* ch = find(channel);
    if (!ch) return;
    const auto frame = static_cast<std::int64_t>(std::max(0.0, seconds) * Clip::kSampleRate);
    bool was_playing = false;
    for (Voice& v : ch->voices) {
        if (!v.one_shot && !v.releasing && !v.done) {
            release(v);
            was_playing = true;
        }
    }
    // A jump is a short cross-fade from the old place to the new one.
    if (was_playing) {
        start_main(*ch, frame);
    } else {
        // The stored frame stays inside the clip, so time_frames reports a place that exists; the
        // inner max gives 0 rather than -1 for an empty clip.
        ch->start_frame =
            ch->clip ? std::min(frame, std::max<std::int64_t>(ch->clip->frames() - 1, 0)) : frame;
    }
}

void Mixer::set_master_volume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = clamp01(volume);
}

float Mixer::master_volume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

std::int64_t Mixer::frames_processed() const {
    std::lock_guard lock(mutex_);
    return processed_;
}

// Both pieces meet at 0.8 with slope 1, so the curve has no corner there. An input of 1.0 gives
// 0.8 + 0.2 * tanh(1), about 0.952; NaN gives silence.
float Mixer::soft_clip(float x) {
    const float a = std::fabs(x);
    if (!(a == a)) return 0.0f;
    if (a <= 0.8f) return x;
    return std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
}

void Mixer::render(float* out, int frames) {
    std::lock_guard lock(mutex_);
    // A request for 600 frames runs as blocks of 256, 256 and 88.
    while (frames > 0) {
        const int n = std::min(frames, kBlock);
        render_block(out, n);
        out += 2 * n;
        frames -= n;
        processed_ += n;
    }
}

void Mixer::render_block(float* out, int n) {
    float mix[2 * kBlock] = {};
    float gains[kBlock];
    for (Channel& ch : channels_) {
        const float target = ch.mute ? 0.0f : ch.volume;
        if (ch.voices.empty()) {
            ch.gain = target;  // nothing sounds, so a jump cannot be heard
            continue;
        }
        float g = ch.gain;
        // The gain curve is worked out once per block and shared by the voices; slewing inside the
        // voice loop would move it once per voice.
        for (int f = 0; f < n; ++f) {
            g = slew_towards(g, target, kSlew);
            gains[f] = g;
        }
        ch.gain = g;
        for (Voice& v : ch.voices) {
            if (v.done) continue;
            const Clip& clip = *v.clip;
            const std::int64_t length = clip.frames();
            // Read afresh for each block, so set_loop acts on a voice already playing. A releasing
            // voice may wrap too, which lets its fade run past the clip's end.
            const bool loops = !v.one_shot && ch.loop;
            for (int f = 0; f < n; ++f) {
                // The step is added before use, so an attack begins at 1/144 and not at silence.
                // During a release, reaching zero ends the voice.
                const float r = std::min(1.0f, v.ramp + v.ramp_step);
                if (r <= 0.0f) {
                    v.done = true;
                    break;
                }
                v.ramp = r;
                const float k = gains[f] * r * v.scale;
                mix[2 * f] += clip.left(v.pos) * k;
                mix[2 * f + 1] += clip.right(v.pos) * k;
                // Checking right after the increment keeps pos below length for the next read.
                // Empty clips never become voices, so position 0 is valid.
                if (++v.pos >= length) {
                    if (loops) {
                        v.pos = 0;
                    } else {
                        v.done = true;
                        break;
                    }
                }
            }
        }
        // Finished voices are only flagged above, because erasing there would shift the vector
        // under the loop.
        std::erase_if(ch.voices, [](const Voice& v) { return v.done; });
    }
    float mg = master_gain_;
    for (int f = 0; f < n; ++f) {
        // The master gain comes before soft_clip, so the limiter works on the final level.
        mg = slew_towards(mg, master_, kSlew);
        out[2 * f] = soft_clip(mix[2 * f] * mg);
        out[2 * f + 1] = soft_clip(mix[2 * f + 1] * mg);
    }
    master_gain_ = mg;
}

// Does in one step what render_block does frame by frame, so a change to ramps, looping or gain in
// one must be made in the other.
void Mixer::advance_channel(Channel& ch, std::int64_t frames) {
    const float target = ch.mute ? 0.0f : ch.volume;
    if (ch.voices.empty()) {
        ch.gain = target;
        return;
    }
    ch.gain = slew_towards(ch.gain, target, kSlew * static_cast<float>(frames));
    for (Voice& v : ch.voices) {
        if (v.done) continue;
        if (v.ramp_step < 0.0f) {
            // Frames until the fade reaches zero: a ramp of 0.5 has about 360 left, so an advance
            // of 400 ends the voice.
            const double left = std::ceil(v.ramp / -v.ramp_step);
            if (static_cast<double>(frames) >= left) {
                v.done = true;
                continue;
            }
        }
        v.ramp = std::clamp(v.ramp + v.ramp_step * static_cast<float>(frames), 0.0f, 1.0f);
        v.pos += frames;
        const std::int64_t length = v.clip->frames();
        if (v.pos >= length) {
            if (!v.one_shot && ch.loop) {
                // The remainder covers several laps at once: position 900 plus 2500 frames in a
                // 1000-frame clip gives 400.
                v.pos %= length;
            } else {
                v.done = true;
            }
        }
    }
    std::erase_if(ch.voices, [](const Voice& v) { return v.done; });
}

void Mixer::advance(std::int64_t frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (Channel& ch : channels_) advance_channel(ch, frames);
    master_gain_ = slew_towards(master_gain_, master_, kSlew * static_cast<float>(frames));
    processed_ += frames;
}

}  // namespace engine::audio
