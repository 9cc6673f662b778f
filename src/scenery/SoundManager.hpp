#pragma once
// SoundManager: the one owner of the app's sound. It plays the app's background music and the
// button click everywhere, and in the meditation scene the chosen meditation music and nature
// sound, with the cross-fades between them. Its node has four children, one channel each (0
// meditation music, 1 nature sound, 2 app music, 3 button clicks), every one with a
// SoundEffect fader. The first one made becomes the instance and survives scene changes;
// later ones destroy themselves. Any controller may call it through Instance(); main thread
// only.
//
// The channels come from the audio system the app hands over with SetAudio() before the first
// scene; without one the manager makes a silent system of its own, so headless runs and tests
// keep the same channel state. The manager ticks that system once a frame.

#include <memory>
#include <vector>

#include "engine/audio/AudioChannel.hpp"
#include "engine/audio/Clip.hpp"
#include "engine/core/Controller.hpp"
#include "engine/core/Ref.hpp"

namespace engine::audio {
class AudioSystem;
}
namespace engine::core {
class Node;
}

class SoundManager : public engine::core::Controller {
public:
    using Channel = engine::audio::AudioChannel;
    using Clips = std::vector<engine::audio::ClipPtr>;

    // The app's audio system; the manager does not own it. Call before the first scene.
    static void SetAudio(engine::audio::AudioSystem* audio);
    // The system in use: the app's, or the silent one made when there is none.
    static engine::audio::AudioSystem& Audio();

    // Builds the manager's node under `parent` (a scene root): four channel children with
    // their faders and the game's clips from the sound catalogue.
    static SoundManager& Create(engine::core::Node& parent);
    // The same with the clips given (tests use short clips).
    static SoundManager& Create(engine::core::Node& parent, Clips music, Clips nature, Clips sfx);

    static SoundManager* Instance();

    SoundManager() = default;
    SoundManager(Clips music, Clips nature, Clips sfx)
        : musicClips(std::move(music)), meditationSoundClips(std::move(nature)), sfxClips(std::move(sfx)) {}

    Clips musicClips;
    Clips meditationSoundClips;
    Clips sfxClips;
    Channel meditationMusicAudioSource;
    Channel meditationSfxAudioSource;
    Channel appMusicAudioSource;
    Channel appSfxAudioSource;

    void PlayButtonClickSound();
    void PlayBgMusic();
    void ResetMusicVolume();
    void StopAppMusic();
    void PlayMeditationMusic(int clipIndex);
    void StopMeditationMusic();
    void PlayMeditationSound(int clipIndex);
    void StopMeditationSound();
    void FadeInAll();
    void FadeOutAll();

    void awake() override;
    void update() override;
    void on_destroy() override;

private:
    Channel ChildChannel(int index) const;
    static engine::audio::ClipPtr At(const Clips& clips, int index);
    static float AppVolume();

    static inline engine::core::Ref<SoundManager> instance;
    bool duplicate_ = false;
};
