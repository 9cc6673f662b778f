/*
 * Builds the game's sound node, fills its clip lists and switches between app and meditation
 * sound. Create starts the slow clips on background threads and hands the manager empty slots with
 * matching pending entries. awake claims the instance, binds the channels by child index and asks
 * for the app music. After that, update ticks the audio system each frame and moves finished clips
 * into their slots, while a play call that needs a clip sooner gets it through At. The clip lists
 * stay on the main thread, and background threads deliver through futures. SetAudio has to come
 * before Create, which takes its channels from Audio().
 */
#include "scenery/SoundManager.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>

#include "art/sound/SoundCatalogue.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/PressFeedback.hpp"
#include "core/state/UserData.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "scenery/AudioSource.hpp"
#include "scenery/SoundEffect.hpp"

namespace {
// Not owned here. While it is null, Audio() falls back to the system below.
engine::audio::AudioSystem* g_audio = nullptr;
// Made by the first Audio() call that finds no system set, and kept even if SetAudio is called
// later.
std::unique_ptr<engine::audio::AudioSystem> g_fallback;

// The position is what counts: child i gets channel i, and awake, FadeInAll and FadeOutAll pick
// children by the same index.
const char* const kChildNames[] = {"MeditationMusic", "MeditationSfx", "AppMusic", "AppSfx"};

// Looks the manager up at each press, so a press while there is none does nothing.
void PlayClick() {
    if (auto* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}
}  // namespace

void SoundManager::SetAudio(engine::audio::AudioSystem* audio) { g_audio = audio; }

engine::audio::AudioSystem& SoundManager::Audio() {
    if (g_audio) return *g_audio;
    if (!g_fallback) g_fallback = std::make_unique<engine::audio::AudioSystem>();
    return *g_fallback;
}

namespace {
// Makes a clip on a thread of its own. Unlike std::async's, the future does not wait for the
// work when it is dropped, so leaving a scene or quitting never waits for a clip nobody needs.
template <class Make>
std::shared_future<engine::audio::ClipPtr> InBackground(Make make) {
    // The promise moves into the thread, so the result has a place to go even after every future
    // for it has been dropped.
    std::promise<engine::audio::ClipPtr> promise;
    auto future = promise.get_future().share();
    std::thread([promise = std::move(promise), make = std::move(make)]() mutable {
        // An exception that left the thread's function would end the program. Stored in the
        // promise, it is thrown by get() on the thread that asks for the clip.
        try {
            promise.set_value(make());
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }).detach();
    return future;
}

// Makes a clip only when it is first asked for (on the asking thread).
template <class Make>
std::shared_future<engine::audio::ClipPtr> WhenAsked(Make make) {
    // A deferred future reports itself as deferred, not ready, when polled. Collect therefore
    // passes over it, and the get() in At is what makes the clip.
    return std::async(std::launch::deferred, std::move(make)).share();
}

// Holds a clip from Prepare until a Create takes it or ForgetPrepared drops it.
std::shared_future<engine::audio::ClipPtr> g_preparedTheme;
}  // namespace

// Shared by the pending entry and the background thread, so it outlives whichever lets go first.
struct SoundManager::ClipJob {
    std::function<engine::audio::ClipPtr()> make;
    std::atomic<bool> taken{false};
    std::promise<engine::audio::ClipPtr> made;

    // Makes the clip unless another thread has taken it.
    void Run() {
        // exchange gives back the old value, so of two threads arriving together exactly one sees
        // false and makes the clip. The other returns at once, perhaps before the clip is
        // finished, and has to wait on the future.
        if (taken.exchange(true)) return;
        try {
            made.set_value(make());
        } catch (...) {
            made.set_exception(std::current_exception());
        }
    }
};

// The thread owns its list of jobs and touches nothing of the manager, which may be gone before
// the last clip is made. A job that At has already taken is skipped by Run.
void SoundManager::RunInTurn(std::vector<std::shared_ptr<ClipJob>> jobs) {
    if (jobs.empty()) return;
    std::thread([jobs = std::move(jobs)] {
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);  // this thread only, on Linux
        for (const auto& job : jobs) job->Run();
    }).detach();
}

void SoundManager::Prepare() {
    // With a manager alive, the next Create makes no clips and would leave the prepared one lying.
    if (g_preparedTheme.valid() || Instance()) return;
    g_preparedTheme = InBackground([] { return art::sound::make_music(art::sound::kAppMusicIndex); });
}

void SoundManager::ForgetPrepared() { g_preparedTheme = {}; }

SoundManager& SoundManager::Create(engine::core::Node& parent) {
    if (Instance()) return Create(parent, {}, {}, {});
    namespace sound = art::sound;
    // The click is ready for the first press. The app's music starts as soon as it is made
    // (the first frame does not wait for it); the meditation clips are first needed in the
    // meditation scene, long after start-up.
    std::shared_future<engine::audio::ClipPtr> theme = g_preparedTheme.valid()
                                                           ? std::exchange(g_preparedTheme, {})
                                                           : InBackground([] { return sound::make_music(sound::kAppMusicIndex); });
    const int musics = static_cast<int>(sound::music_names().size());
    const int natures = static_cast<int>(sound::nature_names().size());
    Pending music(static_cast<std::size_t>(musics)), nature(static_cast<std::size_t>(natures));
    // Without a sound card nobody hears them: each is made only if something asks for it.
    const bool heard = Audio().has_device();
    std::vector<std::shared_ptr<ClipJob>> jobs;
    // Gives a pending clip in either mode: a queued job with its future, or a deferred future with
    // no job. The future is taken here, before any thread can run the job.
    auto pend = [&](std::function<engine::audio::ClipPtr()> make) -> PendingClip {
        if (!heard) return {WhenAsked(std::move(make)), nullptr};
        auto job = std::make_shared<ClipJob>();
        job->make = std::move(make);
        jobs.push_back(job);
        return {job->made.get_future().share(), job};
    };
    // The app's music is left out because its own thread is already making it; its slot is filled
    // further down. The queue runs through the music first, then the nature sounds.
    for (int i = 0; i < musics; ++i)
        if (i != sound::kAppMusicIndex) music[i] = pend([i] { return sound::make_music(i); });
    for (int i = 0; i < natures; ++i) nature[i] = pend([i] { return sound::make_nature(i); });
    // Started before the effects are made below, so both kinds of work overlap.
    RunInTurn(std::move(jobs));
    Clips sfx;
    for (int i = 0; i < static_cast<int>(sound::effect_names().size()); ++i) sfx.push_back(sound::make_effect(i));
    // Empty slots, as many as there are pending entries: index i means the same clip in both
    // lists.
    Clips musicClips(music.size());
    music[sound::kAppMusicIndex] = {std::move(theme), nullptr};
    // On a live parent awake runs inside this call, before the pending lists are handed over. It
    // finds no app music yet and just records the wish to play it, which update fulfils later.
    SoundManager& made = Create(parent, std::move(musicClips), Clips(nature.size()), std::move(sfx));
    made.pendingMusic_ = std::move(music);
    made.pendingNature_ = std::move(nature);
    return made;
}

SoundManager& SoundManager::Create(engine::core::Node& parent, Clips music, Clips nature, Clips sfx) {
    engine::core::Node& node = parent.add_child("SoundManager");
    engine::audio::AudioSystem& audio = Audio();
    // The children must exist before the manager is added, because its awake looks their channels
    // up by index.
    for (int i = 0; i < 4; ++i) {
        engine::core::Node& child = node.add_child(kChildNames[i]);
        child.add<AudioSource>(audio.channel(i));
        child.add<SoundEffect>();
    }
    // The clips go in with the controller: on a live parent it wakes (and starts the music)
    // the moment it is added.
    return node.add<SoundManager>(std::move(music), std::move(nature), std::move(sfx));
}

SoundManager* SoundManager::Instance() {
    // A manager queued for destruction counts as gone, so a new one can take its place before the
    // old one is removed.
    if (auto* live = instance.get(); live && !live->node().destroying()) return live;
    return nullptr;
}

// Gives an empty channel for an index without a child or a child without an AudioSource; awake
// assigns it as it is.
SoundManager::Channel SoundManager::ChildChannel(int index) const {
    const auto& children = node().children();
    if (index < 0 || index >= static_cast<int>(children.size())) return {};
    auto* source = children[index]->get<AudioSource>();
    return source ? source->channel : Channel{};
}

engine::audio::ClipPtr SoundManager::At(const Clips& clips, int index) {
    if (index < 0 || index >= static_cast<int>(clips.size())) return nullptr;
    return clips[index];
}

engine::audio::ClipPtr SoundManager::At(Clips& clips, Pending& pending, int index) {
    if (index < 0 || index >= static_cast<int>(clips.size())) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    if (!clips[i] && i < pending.size() && pending[i].valid()) {
        // Not begun in the background yet: made here and now, rather than after the others.
        if (pending[i].job) pending[i].job->Run();
        // Returns at once if Run has just made the clip here, waits if the background thread took
        // the job first, and makes a deferred clip on the spot. The entry is then cleared, so
        // later calls go straight to the list.
        clips[i] = pending[i].clip.get();
        pending[i] = {};
    }
    return clips[i];
}

void SoundManager::Collect(Clips& clips, Pending& pending) {
    for (std::size_t i = 0; i < pending.size() && i < clips.size(); ++i) {
        // A wait of zero seconds just asks for the state, so a clip still in the making doesn't
        // hold up the frame.
        if (!pending[i].valid() || pending[i].clip.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            continue;
        clips[i] = pending[i].clip.get();
        pending[i] = {};
    }
}

// With the sound setting off the app music still plays, at volume 0.
float SoundManager::AppVolume() { return PlayerPrefManager::SoundOn() ? 1.0f : 0.0f; }

void SoundManager::awake() {
    if (Instance()) {
        // Destruction is queued, not immediate, so update and on_destroy can still run on this
        // object. The flag makes both return before they touch the shared sound.
        duplicate_ = true;
        engine().queue_destroy(node());
        return;
    }
    instance = this;
    engine().dont_destroy_on_load(node());
    PressFeedback::playClick = &PlayClick;
    // A channel set before waking is kept; the rest come from the children.
    if (!meditationMusicAudioSource) meditationMusicAudioSource = ChildChannel(0);
    if (!meditationSfxAudioSource) meditationSfxAudioSource = ChildChannel(1);
    if (!appMusicAudioSource) appMusicAudioSource = ChildChannel(2);
    if (!appSfxAudioSource) appSfxAudioSource = ChildChannel(3);
    // This also starts the music, since ResetMusicVolume ends in PlayBgMusic.
    ResetMusicVolume();
}

void SoundManager::update() {
    // A duplicate that ticked too would advance the shared audio system twice in one frame.
    if (duplicate_) return;
    Audio().tick(engine().clock().unscaled_delta_time());
    // Read before Collect, so together with the test after it this holds just in the frame in
    // which the music arrives. StopAppMusic in the meantime clears the wish, and the music then
    // stays silent.
    const bool themeWaited = !musicClips.empty() && !musicClips[0];
    Collect(musicClips, pendingMusic_);
    // The app's music arrived after it was asked to play: it starts now.
    if (themeWaited && musicClips[0] && wantsAppMusic_ && !appMusicAudioSource.clip()) PlayBgMusic();
    Collect(meditationSoundClips, pendingNature_);
}

void SoundManager::on_destroy() {
    // A duplicate's children hold the same four channels as the live manager's, so stopping them
    // here would silence the game.
    if (duplicate_ || instance.get() != this) return;
    if (PressFeedback::playClick == &PlayClick) PressFeedback::playClick = nullptr;
    for (Channel c : {meditationMusicAudioSource, meditationSfxAudioSource, appMusicAudioSource, appSfxAudioSource})
        c.stop();
}

void SoundManager::PlayButtonClickSound() {
    appSfxAudioSource.stop();
    appSfxAudioSource.set_loop(false);
    if (auto click = At(sfxClips, 0)) appSfxAudioSource.play_one_shot(click);
}

void SoundManager::PlayBgMusic() {
    // Set before the clip is looked up: the At used here does not wait and gives null while the
    // music is still being made. update calls this method again once it is there.
    wantsAppMusic_ = true;
    if (!appMusicAudioSource) appMusicAudioSource = ChildChannel(2);
    if (!appSfxAudioSource) appSfxAudioSource = ChildChannel(3);
    appMusicAudioSource.set_clip(At(musicClips, 0));
    appMusicAudioSource.set_volume(AppVolume());
    appSfxAudioSource.set_volume(AppVolume());
    appMusicAudioSource.set_loop(true);
    appMusicAudioSource.set_mute(false);
    appMusicAudioSource.play();
}

void SoundManager::ResetMusicVolume() {
    if (appMusicAudioSource) appMusicAudioSource.set_volume(AppVolume());
    if (appSfxAudioSource) appSfxAudioSource.set_volume(AppVolume());
    PlayBgMusic();
}

void SoundManager::StopAppMusic() {
    // Keeps update from starting app music that arrives during a meditation.
    wantsAppMusic_ = false;
    appMusicAudioSource.set_mute(true);
    appMusicAudioSource.stop();
    appSfxAudioSource.stop();
}

void SoundManager::PlayMeditationMusic(int clipIndex) {
    StopAppMusic();
    meditationMusicAudioSource.set_volume(1);
    // This At may wait for the clip or make it here. An index outside the list gives a null clip.
    meditationMusicAudioSource.set_clip(At(musicClips, pendingMusic_, clipIndex));
    meditationMusicAudioSource.set_loop(true);
    meditationMusicAudioSource.play();
}

void SoundManager::StopMeditationMusic() {
    if (meditationMusicAudioSource.is_playing()) meditationMusicAudioSource.stop();
    // App music that is already playing goes on without a restart. The nature sound is left alone.
    if (!appMusicAudioSource.is_playing()) PlayBgMusic();
}

void SoundManager::PlayMeditationSound(int clipIndex) {
    StopAppMusic();
    meditationSfxAudioSource.set_volume(1);
    meditationSfxAudioSource.set_clip(At(meditationSoundClips, pendingNature_, clipIndex));
    meditationSfxAudioSource.set_loop(true);
    meditationSfxAudioSource.play();
}

// Stops both meditation channels, where StopMeditationMusic stops one, and starts the app music
// again in every case.
void SoundManager::StopMeditationSound() {
    if (meditationMusicAudioSource.is_playing()) meditationMusicAudioSource.stop();
    if (meditationSfxAudioSource.is_playing()) meditationSfxAudioSource.stop();
    PlayBgMusic();
}

void SoundManager::FadeInAll() {
    const Meditation& m = UserData::User().meditation;
    // Music index 0 means no meditation music, while nature sounds count from 0 and a negative
    // index means none. With music 0 and nature 2, just nature sound 2 starts; child 0 then fades
    // to 0, child 1 to 1, and the other two fade out.
    if (m.musicAudioIndex > 0) PlayMeditationMusic(m.musicAudioIndex);
    if (m.natureAudioIndex >= 0) PlayMeditationSound(m.natureAudioIndex);
    const auto& children = node().children();
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        // The faders come after the clips are set, because their routine plays the channel. It
        // drops the volume to 0.1 and adds 0.1 / 0.2 = 0.5 a second, so reaching 1 takes about 1.8
        // seconds.
        auto* fader = children[i]->get<SoundEffect>();
        if (!fader) continue;
        if (i == 0)
            fader->FadeIn(m.musicAudioIndex > 0 ? 1.0f : 0.0f);
        else if (i == 1)
            fader->FadeIn(m.natureAudioIndex >= 0 ? 1.0f : 0.0f);
        else
            fader->FadeOut();
    }
}

// Children 0 and 1 are stopped at once, and their FadeOut then brings the volume to 0. Children 2
// and 3 rise to 1, or end at 0 when the sound setting is off.
void SoundManager::FadeOutAll() {
    StopMeditationSound();
    PlayBgMusic();
    const auto& children = node().children();
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        auto* fader = children[i]->get<SoundEffect>();
        if (!fader) continue;
        if (i == 0 || i == 1)
            fader->FadeOut();
        else
            fader->FadeIn(PlayerPrefManager::SoundOn() ? 1.0f : 0.0f);
    }
}
