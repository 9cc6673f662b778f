// Frame capture and drawing costs of the offscreen display, each against a baseline measured
// in the same run: a plain copy of the frame's bytes, and a frame that only clears. And one
// software-painter call of each kind over a square of a given side, on one thread against
// every thread there is: where cutting a call into bands starts to pay.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/image/Png.hpp"
#include "engine/render/BandPool.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "engine/render/SoftRaster.hpp"

using namespace engine::render;

namespace {

SdlDisplay& display() {
    static std::unique_ptr<SdlDisplay> d = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto made = SdlDisplay::create(SdlDisplay::Mode::Offscreen);
        if (!made) std::abort();
        return std::move(*made);
    }();
    return *d;
}

void draw_scene(Canvas& c, int frame) {
    c.clear({24, 28, 56, 255});
    TextStyle style;
    style.size = 28;
    const char* words[] = {"Breathe", "Journal", "<b>Oracle</b>", "<color=#f0a070>Dojo</color> steps", "Painting hall"};
    // 200 items: rounded panels, circles, glows, lines and labels spread over the screen.
    for (int i = 0; i < 200; ++i) {
        const float x = static_cast<float>((i * 97) % 1800), y = static_cast<float>((i * 53) % 1000);
        switch (i % 5) {
            case 0: c.fill_rounded_rect({x, y, 160, 60}, 18, Paint::vertical({250, 250, 255, 220}, {220, 226, 245, 220})); break;
            case 1: c.fill_circle({x + 30, y + 30}, 26, {240, 128, 110, 255}); break;
            case 2: c.draw_glow({x + 40, y + 40}, 40, {255, 236, 180, 120}); break;
            case 3: c.draw_line({x, y}, {x + 120, y + 20 + frame % 3}, 3, {200, 230, 255, 255}); break;
            case 4: c.draw_text(words[i / 5 % 5], style, {x, y, 240, 40}); break;
        }
    }
}

void BM_FrameClearOnly(benchmark::State& state) {
    SdlDisplay& d = display();
    d.canvas().set_damage_tracking(false);  // painted every time, though it never changes
    for (auto _ : state) {
        Canvas& c = d.begin_frame();
        c.clear({24, 28, 56, 255});
        d.end_frame();
    }
    d.canvas().set_damage_tracking(true);
}
BENCHMARK(BM_FrameClearOnly)->Unit(benchmark::kMillisecond);

void BM_Frame200ShapesAndTexts(benchmark::State& state) {
    SdlDisplay& d = display();
    int frame = 0;
    for (auto _ : state) {
        Canvas& c = d.begin_frame();
        draw_scene(c, frame++);
        d.end_frame();
    }
}
BENCHMARK(BM_Frame200ShapesAndTexts)->Unit(benchmark::kMillisecond);

void BM_MemcpyFullFrame(benchmark::State& state) {
    std::vector<std::uint8_t> src(std::size_t{kDesignWidth} * kDesignHeight * 4, 7), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_MemcpyFullFrame)->Unit(benchmark::kMillisecond);

void BM_CaptureFullFrame(benchmark::State& state) {
    SdlDisplay& d = display();
    draw_scene(d.begin_frame(), 0);
    d.end_frame();
    engine::image::Image img;
    for (auto _ : state) {
        d.capture({0, 0, kDesignWidth, kDesignHeight}, img);
        benchmark::DoNotOptimize(img.rgba.data());
    }
}
BENCHMARK(BM_CaptureFullFrame)->Unit(benchmark::kMillisecond);

// Level 1 is what save_png uses; -1 is the default that painting files get.
void BM_CaptureFullFramePng(benchmark::State& state) {
    SdlDisplay& d = display();
    draw_scene(d.begin_frame(), 0);
    d.end_frame();
    engine::image::Image img;
    std::size_t bytes = 0;
    for (auto _ : state) {
        d.capture({0, 0, kDesignWidth, kDesignHeight}, img);
        auto png = engine::image::encode_png(img, {.compression_level = static_cast<int>(state.range(0))});
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_CaptureFullFramePng)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);

// Arguments: the kind of call (0 a shaded see-through quad, 1 a flat opaque one, 2 a textured
// one, 3 a glow, 4 an added glow), the side of its square in pixels, and the threads (1, or 0
// for the pool's default).
void BM_SoftRasterCall(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0)), side = static_cast<int>(state.range(1));
    BandPool& pool = BandPool::shared();
    pool.set_threads(state.range(2) == 0 ? BandPool::hardware_threads() : static_cast<int>(state.range(2)));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1100, 1100, 32, SDL_PIXELFORMAT_RGBA32);
    std::memset(target->pixels, 90, static_cast<std::size_t>(target->pitch) * target->h);
    const float x0 = 20.25f, y0 = 30.5f, x1 = x0 + side, y1 = y0 + side;
    const bool flat = kind == 1;
    const SDL_Color a{250, 200, 120, static_cast<std::uint8_t>(flat ? 255 : 200)}, b = flat ? a : SDL_Color{40, 90, 220, 160};
    const SDL_Vertex quad[4] = {{{x0, y0}, a, {0, 0}}, {{x1, y0}, b, {1, 0}}, {{x1, y1}, a, {1, 1}}, {{x0, y1}, b, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    std::vector<std::uint8_t> picture(256 * 256 * 4);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    std::vector<float> fade(4096);
    for (std::size_t i = 0; i < fade.size(); ++i) fade[i] = 1 - static_cast<float>(i) / fade.size();
    const Transform2D to_unit = (Transform2D::translation({x0 + side / 2.0f, y0 + side / 2.0f}) *
                                 Transform2D::scaling(side / 2.0f, side / 2.0f)).inverse();
    const SDL_Rect all{0, 0, target->w, target->h};
    for (auto _ : state) {
        if (kind <= 1) soft_raster(target, all, all, quad, indices, 6, false);
        else if (kind == 2) soft_raster_textured(target, all, all, quad, indices, 6, picture.data(), 256, 256, {0, 0, 256, 256});
        else soft_raster_glow(target, all, all, to_unit, a, fade, kind == 4);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = pool.threads();
    pool.set_threads(BandPool::hardware_threads());
    SDL_FreeSurface(target);
}
BENCHMARK(BM_SoftRasterCall)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {64, 128, 256, 512, 1024}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
