#pragma once
// The catalogue of the game's sound art: every music, nature sound and effect is made by
// code, on request, as a Clip. Anyone may call it from any thread; each call builds a fresh
// clip (deterministically, so the same index always gives the same samples), so callers that
// play a clip often should keep it.
//
// The order of each list is fixed: the meditation set-up's option names carry these indices.
// Music index 0 is the app's background theme; the meditation musics follow from index 1
// ("Deep Water" is 1, the default). Nature sounds start at index 0 ("Rain Loop" is 1, the
// default). Effect index 0 is the button click.

#include <string>
#include <vector>

#include "engine/audio/Clip.hpp"

namespace art::sound {

constexpr int kAppMusicIndex = 0;
constexpr int kClickEffectIndex = 0;

const std::vector<std::string>& music_names();
const std::vector<std::string>& nature_names();
const std::vector<std::string>& effect_names();

// A null clip for an index outside its list, so "out of range plays nothing" holds.
engine::audio::ClipPtr make_music(int index);
engine::audio::ClipPtr make_nature(int index);
engine::audio::ClipPtr make_effect(int index);
engine::audio::ClipPtr make_click();

// Every clip of the three lists, in catalogue order, generated on several threads at once.
struct SoundSet {
    std::vector<engine::audio::ClipPtr> music;
    std::vector<engine::audio::ClipPtr> nature;
    std::vector<engine::audio::ClipPtr> effects;
};
SoundSet make_sound_set();

}  // namespace art::sound
