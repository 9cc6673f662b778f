#include "scenery/SoundEffect.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "scenery/AudioSource.hpp"

namespace {
// Volumes are summed in float frame by frame; a comparison this close counts as reached, so
// a fade ends on the frame its arithmetic says rather than one frame late by rounding.
constexpr float kSlack = 1e-4f;
}  // namespace

void SoundEffect::on_enable() {
    if (auto* source = node().get<AudioSource>()) _mAudioSource = source->channel;
}

void SoundEffect::FadeIn(float endValue) {
    _mStartVolume = 0;
    _mEndVolume = endValue;
    m_TimeDuration = 0.2f;
    fade_.stop();
    fade_ = start_routine(FadeInRoutine());
}

void SoundEffect::FadeOut() {
    _mStartVolume = 1;
    _mEndVolume = 0.1f;
    m_TimeDuration = 0.2f;
    fade_.stop();
    fade_ = start_routine(FadeOutRoutine());
}

void SoundEffect::FadeIn(float startValue, float endValue, float duration) {
    _mAudioSource.set_volume(startValue);
    _mEndVolume = endValue;
    m_TimeDuration = duration / 60;
    if (m_TimeDuration < 0.1f) m_TimeDuration = 0.4f;
    fade_.stop();
    fade_ = start_routine(FadeInRoutine());
}

engine::core::Routine SoundEffect::FadeInRoutine() {
    if (!_mAudioSource) co_return;
    _mAudioSource.set_volume(0.1f);
    _mAudioSource.play();
    // A channel holds volumes up to 1, so an end above 1 is reached at 1.
    for (;;) {
        const float volume = _mAudioSource.volume();
        if (volume < std::min(_mEndVolume, 1.0f) - kSlack) {
            _mAudioSource.set_volume(volume + engine().clock().delta_time() * 0.1f / m_TimeDuration);
            co_await engine::core::next_frame();
        } else {
            _mAudioSource.set_volume(_mEndVolume);
            break;
        }
    }
}

engine::core::Routine SoundEffect::FadeOutRoutine() {
    if (!_mAudioSource) co_return;
    _mEndVolume = 0;
    _mStartVolume = _mAudioSource.volume();
    for (;;) {
        const float volume = _mAudioSource.volume();
        if (volume > 0.1f + kSlack) {
            _mAudioSource.set_volume(volume - engine().clock().delta_time() * 0.1f / m_TimeDuration);
            co_await engine::core::next_frame();
        } else {
            _mAudioSource.stop();
            _mAudioSource.set_volume(0);
            break;
        }
    }
}
