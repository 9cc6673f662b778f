/*
 * Forwards each call to the Mixer with the stored channel index. The handle keeps no playback
 * state itself, so copies of it act on the same channel. Every method tests mixer_ first: on an
 * unset handle setters return without effect, and getters give null, zero or false. The index is
 * passed on unchecked here; AudioSystem::channel() tests its range before making a handle.
 */
#include "engine/audio/AudioChannel.hpp"

#include <utility>

#include "engine/audio/Mixer.hpp"

namespace engine::audio {

void AudioChannel::set_clip(ClipPtr clip) {
    if (mixer_) mixer_->set_clip(index_, std::move(clip));
}
ClipPtr AudioChannel::clip() const {
    return mixer_ ? mixer_->clip(index_) : nullptr;
}
void AudioChannel::set_volume(float volume) {
    if (mixer_) mixer_->set_volume(index_, volume);
}
float AudioChannel::volume() const {
    return mixer_ ? mixer_->volume(index_) : 0.0f;
}
void AudioChannel::set_loop(bool loop) {
    if (mixer_) mixer_->set_loop(index_, loop);
}
bool AudioChannel::loop() const {
    return mixer_ && mixer_->loop(index_);
}
void AudioChannel::set_mute(bool mute) {
    if (mixer_) mixer_->set_mute(index_, mute);
}
bool AudioChannel::mute() const {
    return mixer_ && mixer_->mute(index_);
}
void AudioChannel::play() {
    if (mixer_) mixer_->play(index_);
}
void AudioChannel::stop() {
    if (mixer_) mixer_->stop(index_);
}
// On an unset handle the clip is not moved on, and this call's reference to it ends on return.
void AudioChannel::play_one_shot(ClipPtr clip, float volume_scale) {
    if (mixer_) mixer_->play_one_shot(index_, std::move(clip), volume_scale);
}
bool AudioChannel::is_playing() const {
    return mixer_ && mixer_->is_playing(index_);
}
bool AudioChannel::is_clip_playing() const {
    return mixer_ && mixer_->is_clip_playing(index_);
}
double AudioChannel::time() const {
    return mixer_ ? mixer_->time(index_) : 0.0;
}
void AudioChannel::set_time(double seconds) {
    if (mixer_) mixer_->set_time(index_, seconds);
}

}  // namespace engine::audio
