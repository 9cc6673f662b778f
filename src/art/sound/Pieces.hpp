#pragma once
// The individual pieces of sound art. Only SoundCatalogue calls these; everyone else asks
// the catalogue by index.

#include "engine/audio/Clip.hpp"

namespace art::sound {

// Music: the app's theme, then the meditation pieces.
engine::audio::ClipPtr make_wisp_theme();
engine::audio::ClipPtr make_deep_water();
engine::audio::ClipPtr make_morning_mist();
engine::audio::ClipPtr make_starlight();

// Nature sounds.
engine::audio::ClipPtr make_forest_birds();
engine::audio::ClipPtr make_rain_loop();
engine::audio::ClipPtr make_mountain_stream();
engine::audio::ClipPtr make_ocean_waves();

// Effects.
engine::audio::ClipPtr make_soft_click();

}  // namespace art::sound
