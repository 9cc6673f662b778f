#pragma once
// The benchmarks' one offscreen 1920x1080 display (SDL's offscreen video driver, no sound
// card), made on first use, and the baseline every frame figure is divided by: a whole clear
// and present of the same target.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/render/SdlDisplay.hpp"

namespace bench_support {

inline engine::render::SdlDisplay& BenchDisplay() {
    static std::unique_ptr<engine::render::SdlDisplay> display = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto made = engine::render::SdlDisplay::create(engine::render::SdlDisplay::Mode::Offscreen);
        if (!made) std::abort();
        return std::move(*made);
    }();
    return *display;
}

// Painted and presented whole every time, though it never changes: with damage tracking on, an
// unchanged frame would cost nothing and divide every figure by nothing.
inline void ClearAndPresent(benchmark::State& state) {
    auto& d = BenchDisplay();
    d.canvas().set_damage_tracking(false);
    for (auto _ : state) {
        auto& c = d.begin_frame();
        c.clear({14, 20, 46, 255});
        d.end_frame();
    }
    d.canvas().set_damage_tracking(true);
}

}  // namespace bench_support
