// Start-up cost of the sound art (each clip, and the whole set built in parallel as the game
// does), and the mixer's cost per device callback.

#include <benchmark/benchmark.h>

#include <vector>

#include "art/sound/SoundCatalogue.hpp"
#include "engine/audio/Mixer.hpp"

namespace {

void BM_MakeMusic(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(art::sound::make_music(index));
    state.SetLabel(art::sound::music_names()[static_cast<std::size_t>(index)]);
}
BENCHMARK(BM_MakeMusic)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_MakeNature(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(art::sound::make_nature(index));
    state.SetLabel(art::sound::nature_names()[static_cast<std::size_t>(index)]);
}
BENCHMARK(BM_MakeNature)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_MakeClick(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(art::sound::make_click());
}
BENCHMARK(BM_MakeClick)->Unit(benchmark::kMicrosecond);

void BM_MakeSoundSet(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(art::sound::make_sound_set());
}
BENCHMARK(BM_MakeSoundSet)->Unit(benchmark::kMillisecond)->UseRealTime();

// Four busy channels, as in a meditation with a click on top: one 1024-frame callback.
void BM_MixerCallback(benchmark::State& state) {
    engine::audio::Mixer mixer(4);
    auto music = art::sound::make_music(1);
    auto nature = art::sound::make_nature(1);
    auto click = art::sound::make_click();
    mixer.set_clip(0, music);
    mixer.set_clip(1, nature);
    mixer.set_clip(2, art::sound::make_music(0));
    for (int c = 0; c < 3; ++c) {
        mixer.set_loop(c, true);
        mixer.play(c);
    }
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        mixer.play_one_shot(3, click);
        mixer.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixerCallback)->Unit(benchmark::kMicrosecond);

}  // namespace
