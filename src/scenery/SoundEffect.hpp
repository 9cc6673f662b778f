#pragma once
// SoundEffect: a volume fader on one of the sound owner's channels. A fade is a routine that
// steps once per frame; starting a fade stops the one under way, so the last call wins.
// SoundManager calls it. Main thread only.

#include "engine/audio/AudioChannel.hpp"
#include "engine/core/Controller.hpp"

class SoundEffect : public engine::core::Controller {
public:
    engine::audio::AudioChannel _mAudioSource;
    float m_TimeDuration = 0.2f;
    float _mStartVolume = 0, _mEndVolume = 1;

    void FadeIn(float endValue);
    void FadeOut();
    void FadeIn(float startValue, float endValue, float duration);

    bool fading() const { return fade_.running(); }

    void on_enable() override;

private:
    engine::core::Routine FadeInRoutine();
    engine::core::Routine FadeOutRoutine();
    engine::core::RoutineHandle fade_;
};
