#include "scenery/SoundManager.hpp"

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
engine::audio::AudioSystem* g_audio = nullptr;
std::unique_ptr<engine::audio::AudioSystem> g_fallback;

const char* const kChildNames[] = {"MeditationMusic", "MeditationSfx", "AppMusic", "AppSfx"};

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

SoundManager& SoundManager::Create(engine::core::Node& parent) {
    auto set = art::sound::make_sound_set();
    return Create(parent, std::move(set.music), std::move(set.nature), std::move(set.effects));
}

SoundManager& SoundManager::Create(engine::core::Node& parent, Clips music, Clips nature, Clips sfx) {
    engine::core::Node& node = parent.add_child("SoundManager");
    engine::audio::AudioSystem& audio = Audio();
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
    if (auto* live = instance.get(); live && !live->node().destroying()) return live;
    return nullptr;
}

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

float SoundManager::AppVolume() { return PlayerPrefManager::SoundOn() ? 1.0f : 0.0f; }

void SoundManager::awake() {
    if (Instance()) {
        duplicate_ = true;
        engine().queue_destroy(node());
        return;
    }
    instance = this;
    engine().dont_destroy_on_load(node());
    PressFeedback::playClick = &PlayClick;
    if (!meditationMusicAudioSource) meditationMusicAudioSource = ChildChannel(0);
    if (!meditationSfxAudioSource) meditationSfxAudioSource = ChildChannel(1);
    if (!appMusicAudioSource) appMusicAudioSource = ChildChannel(2);
    if (!appSfxAudioSource) appSfxAudioSource = ChildChannel(3);
    ResetMusicVolume();
}

void SoundManager::update() {
    if (!duplicate_) Audio().tick(engine().clock().unscaled_delta_time());
}

void SoundManager::on_destroy() {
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
    appMusicAudioSource.set_mute(true);
    appMusicAudioSource.stop();
    appSfxAudioSource.stop();
}

void SoundManager::PlayMeditationMusic(int clipIndex) {
    StopAppMusic();
    meditationMusicAudioSource.set_volume(1);
    meditationMusicAudioSource.set_clip(At(musicClips, clipIndex));
    meditationMusicAudioSource.set_loop(true);
    meditationMusicAudioSource.play();
}

void SoundManager::StopMeditationMusic() {
    if (meditationMusicAudioSource.is_playing()) meditationMusicAudioSource.stop();
    if (!appMusicAudioSource.is_playing()) PlayBgMusic();
}

void SoundManager::PlayMeditationSound(int clipIndex) {
    StopAppMusic();
    meditationSfxAudioSource.set_volume(1);
    meditationSfxAudioSource.set_clip(At(meditationSoundClips, clipIndex));
    meditationSfxAudioSource.set_loop(true);
    meditationSfxAudioSource.play();
}

void SoundManager::StopMeditationSound() {
    if (meditationMusicAudioSource.is_playing()) meditationMusicAudioSource.stop();
    if (meditationSfxAudioSource.is_playing()) meditationSfxAudioSource.stop();
    PlayBgMusic();
}

void SoundManager::FadeInAll() {
    const Meditation& m = UserData::User().meditation;
    if (m.musicAudioIndex > 0) PlayMeditationMusic(m.musicAudioIndex);
    if (m.natureAudioIndex >= 0) PlayMeditationSound(m.natureAudioIndex);
    const auto& children = node().children();
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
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
