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

#include <future>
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
    // their faders and the game's clips from the sound catalogue. Only the click is made
    // before it returns; the app's music is made in the background and starts playing when it
    // is ready (a frame or more later); the meditation clips are made one after another on
    // one background thread of low priority, so they leave the cores to the first frames,
    // and join their lists as they are ready (a clip asked for sooner is made at once by the
    // asker, or waited for when the background is making it). With the silent backend (no
    // sound card) a meditation clip is made only when asked for.
    // When a manager exists already, the new one makes no clips: it destroys itself anyway.
    static SoundManager& Create(engine::core::Node& parent);
    // Starts making the app's music in the background, so that the program's other start-up
    // work overlaps it; the next Create takes it. Optional. ForgetPrepared drops a prepared
    // clip that no Create took, without waiting for it.
    static void Prepare();
    static void ForgetPrepared();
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
    struct ClipJob;  // a clip to make once, by the background or by whoever asks first
    struct PendingClip {
        std::shared_future<engine::audio::ClipPtr> clip;
        std::shared_ptr<ClipJob> job;  // null when the clip is made elsewhere
        bool valid() const { return clip.valid(); }
    };
    using Pending = std::vector<PendingClip>;
    // Runs the jobs in turn on one detached thread of low priority (quitting never waits for it).
    static void RunInTurn(std::vector<std::shared_ptr<ClipJob>> jobs);

    Channel ChildChannel(int index) const;
    // The clip at `index`, waiting for it first when it is still being made; null outside
    // the list.
    static engine::audio::ClipPtr At(Clips& clips, Pending& pending, int index);
    static engine::audio::ClipPtr At(const Clips& clips, int index);
    // Moves clips that are ready from the background into their lists.
    static void Collect(Clips& clips, Pending& pending);
    static float AppVolume();

    static inline engine::core::Ref<SoundManager> instance;
    bool duplicate_ = false;
    bool wantsAppMusic_ = false;  // PlayBgMusic ran with no StopAppMusic since
    Pending pendingMusic_, pendingNature_;  // indexed as the lists; invalid once collected
};
