/*
 * Finds and renders sound clips by index from three tables, for music, nature and effects, whose
 * entries pair a name with the function that makes the clip. The name lists and the single-clip
 * makers read the same tables, so a position in a name list picks the matching clip. For a full
 * set, every maker starts on its own thread and the results are gathered in table order.
 */
#include "art/sound/SoundCatalogue.hpp"

#include <future>

#include "art/sound/Pieces.hpp"

namespace art::sound {

namespace {

using Maker = engine::audio::ClipPtr (*)();

struct Entry {
    // Spelt like the name the maker gives its finished clip; the two are separate literals, so a
    // rename has to change both.
    const char* name;
    Maker make;
};

// The tables are never destroyed: a clip made on a background thread may look one up while
// the program's exit runs the static destructors.
const std::vector<Entry>& music_entries() {
    static const auto& entries = *new std::vector<Entry>{
        {"Wisp Theme", &make_wisp_theme},
        {"Deep Water", &make_deep_water},
        {"Morning Mist", &make_morning_mist},
        {"Starlight", &make_starlight},
    };
    return entries;
}

const std::vector<Entry>& nature_entries() {
    static const auto& entries = *new std::vector<Entry>{
        {"Forest Birds", &make_forest_birds},
        {"Rain Loop", &make_rain_loop},
        {"Mountain Stream", &make_mountain_stream},
        {"Ocean Waves", &make_ocean_waves},
    };
    return entries;
}

const std::vector<Entry>& effect_entries() {
    // kClickEffectIndex has to stay the position of "Click" here, as make_click looks it up by
    // that index.
    static const auto& entries = *new std::vector<Entry>{
        {"Click", &make_soft_click},
    };
    return entries;
}

std::vector<std::string> names_of(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const Entry& e : entries) names.emplace_back(e.name);
    return names;
}

engine::audio::ClipPtr make_from(const std::vector<Entry>& entries, int index) {
    // An index outside the table gives a null clip. A valid one renders afresh on each call, as
    // nothing is cached here.
    if (index < 0 || index >= static_cast<int>(entries.size())) return nullptr;
    return entries[static_cast<std::size_t>(index)].make();
}

void launch(const std::vector<Entry>& entries,
            std::vector<std::future<engine::audio::ClipPtr>>& futures) {
    // The explicit policy forces a thread at once; the default one may defer the work until get(),
    // rendering clips one after another.
    for (const Entry& e : entries) futures.push_back(std::async(std::launch::async, e.make));
}

std::vector<engine::audio::ClipPtr> collect(std::vector<std::future<engine::audio::ClipPtr>>& f) {
    std::vector<engine::audio::ClipPtr> clips;
    // get() blocks and rethrows what a maker threw. Waiting in launch order, not finishing order,
    // keeps clips aligned with their names.
    for (auto& one : f) clips.push_back(one.get());
    return clips;
}

}  // namespace

const std::vector<std::string>& music_names() {
    static const std::vector<std::string> names = names_of(music_entries());
    return names;
}

const std::vector<std::string>& nature_names() {
    static const std::vector<std::string> names = names_of(nature_entries());
    return names;
}

const std::vector<std::string>& effect_names() {
    static const std::vector<std::string> names = names_of(effect_entries());
    return names;
}

engine::audio::ClipPtr make_music(int index) {
    return make_from(music_entries(), index);
}
engine::audio::ClipPtr make_nature(int index) {
    return make_from(nature_entries(), index);
}
engine::audio::ClipPtr make_effect(int index) {
    return make_from(effect_entries(), index);
}
engine::audio::ClipPtr make_click() {
    return make_effect(kClickEffectIndex);
}

SoundSet make_sound_set() {
    std::vector<std::future<engine::audio::ClipPtr>> music, nature, effects;
    // All three groups start before any is collected, so no group waits for another to finish.
    launch(music_entries(), music);
    launch(nature_entries(), nature);
    launch(effect_entries(), effects);
    SoundSet set;
    set.music = collect(music);
    set.nature = collect(nature);
    set.effects = collect(effects);
    return set;
}

}  // namespace art::sound
