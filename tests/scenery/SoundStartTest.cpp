// The sound owner made from the game's own catalogue: what is ready at the first frame, a
// meditation clip asked for before the background made it, and a second owner that makes
// nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "art/sound/SoundCatalogue.hpp"
#include "core/net/Services.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "scenery/SoundManager.hpp"

namespace {

using engine::core::Node;

std::string NameOf(const engine::audio::ClipPtr& clip) { return clip ? clip->name() : "(none)"; }

TEST(SoundStart, TheAppMusicStartsOnceMadeAndSilentMeditationClipsAreMadeWhenAsked) {
    Services::Get() = Services{};
    engine::audio::AudioSystem audio;
    SoundManager::SetAudio(&audio);
    int duplicateClips = -1;
    {
        engine::core::Engine engine;
        engine.scenes().add("Start", [](Node& root) { SoundManager::Create(root); });
        engine.scenes().add("Again", [&](Node& root) {
            const SoundManager& made = SoundManager::Create(root);
            duplicateClips = static_cast<int>(made.musicClips.size() + made.meditationSoundClips.size());
        });
        engine.load_scene("Start");
        engine.run_frame();
        // The first frame does not wait for the app's music: it starts once made.
        for (int i = 0; i < 400 && !audio.channel(2).clip(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            engine.run_frame();
        }
        SoundManager* sound = SoundManager::Instance();
        ASSERT_NE(sound, nullptr);
        const auto& music = art::sound::music_names();
        const auto& nature = art::sound::nature_names();
        ASSERT_EQ(sound->musicClips.size(), music.size());
        ASSERT_EQ(sound->meditationSoundClips.size(), nature.size());
        EXPECT_EQ(NameOf(sound->musicClips[0]), music[0]);
        EXPECT_EQ(NameOf(audio.channel(2).clip()), music[0]);
        EXPECT_TRUE(audio.channel(2).is_playing());
        ASSERT_FALSE(sound->sfxClips.empty());
        EXPECT_NE(sound->sfxClips[0], nullptr);

        // Asked for at once, a clip still being made is waited for, never skipped.
        sound->PlayMeditationMusic(2);
        EXPECT_EQ(NameOf(audio.channel(0).clip()), music[2]);
        sound->PlayMeditationSound(3);
        EXPECT_EQ(NameOf(audio.channel(1).clip()), nature[3]);
        sound->PlayMeditationSound(static_cast<int>(nature.size()));  // outside the list
        EXPECT_EQ(audio.channel(1).clip(), nullptr);

        // Silent (no sound card here), the rest are not made while frames run, only when asked.
        for (int i = 0; i < 20; ++i) engine.run_frame();
        ASSERT_FALSE(audio.has_device());
        EXPECT_EQ(sound->musicClips[1], nullptr);
        EXPECT_EQ(sound->meditationSoundClips[0], nullptr);
        for (int i = 1; i < static_cast<int>(music.size()); ++i) {
            sound->PlayMeditationMusic(i);
            EXPECT_EQ(NameOf(audio.channel(0).clip()), music[i]);
        }
        for (int i = 0; i < static_cast<int>(nature.size()); ++i) {
            sound->PlayMeditationSound(i);
            EXPECT_EQ(NameOf(audio.channel(1).clip()), nature[i]);
        }
        for (std::size_t i = 0; i < music.size(); ++i) EXPECT_EQ(NameOf(sound->musicClips[i]), music[i]);
        for (std::size_t i = 0; i < nature.size(); ++i) EXPECT_EQ(NameOf(sound->meditationSoundClips[i]), nature[i]);

        // A second owner makes no clips and leaves the first in place.
        engine.load_scene("Again");
        engine.run_frame();
        EXPECT_EQ(duplicateClips, 0);
        EXPECT_EQ(SoundManager::Instance(), sound);
    }
    SoundManager::SetAudio(nullptr);
}

// With a sound card (SDL's dummy driver stands in), the meditation clips come in the
// background without being asked for, and one asked for before its turn is made at once.
TEST(SoundStart, WithASoundCardTheMeditationClipsArriveInTheBackground) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Services::Get() = Services{};
    engine::audio::AudioSystem audio;
    ASSERT_TRUE(audio.open_device());
    SoundManager::SetAudio(&audio);
    {
        engine::core::Engine engine;
        engine.scenes().add("Start", [](Node& root) { SoundManager::Create(root); });
        engine.load_scene("Start");
        engine.run_frame();
        SoundManager* sound = SoundManager::Instance();
        ASSERT_NE(sound, nullptr);
        const auto& music = art::sound::music_names();
        const auto& nature = art::sound::nature_names();
        // The last in the queue, asked for at once: the asker makes it, the queue skips it.
        const int last = static_cast<int>(nature.size()) - 1;
        sound->PlayMeditationSound(last);
        EXPECT_EQ(NameOf(audio.channel(1).clip()), nature[last]);
        auto all_made = [&] {
            for (const auto& c : sound->musicClips)
                if (!c) return false;
            for (const auto& c : sound->meditationSoundClips)
                if (!c) return false;
            return true;
        };
        for (int i = 0; i < 2000 && !all_made(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            engine.run_frame();
        }
        for (std::size_t i = 0; i < music.size(); ++i) EXPECT_EQ(NameOf(sound->musicClips[i]), music[i]);
        for (std::size_t i = 0; i < nature.size(); ++i) EXPECT_EQ(NameOf(sound->meditationSoundClips[i]), nature[i]);
    }
    SoundManager::SetAudio(nullptr);
}

}  // namespace
