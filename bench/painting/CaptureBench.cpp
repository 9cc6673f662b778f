// The save of a painting: capture of the painting area from the offscreen frame, PNG encode
// and Base64, against the PNG encode of the same picture alone. Items are pixels, so the
// rates read as pixels per second (the goal: at least 50 Mpx/s for the encode, the pipeline
// at most 1.2 times the encode alone).

#include <benchmark/benchmark.h>

#include "engine/image/Base64.hpp"
#include "engine/image/Png.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "painting/PaintingScene.hpp"
#include "painting/kit/Area.hpp"
#include "painting/kit/ShapeArt.hpp"
#include "painting/kit/ShapePart.hpp"

namespace {

using engine::render::RectI;

// A frame with a coloured-in shape in the painting area, as a save sees it.
engine::render::SdlDisplay& Display() {
    static auto display = [] {
        auto d = engine::render::SdlDisplay::create(engine::render::SdlDisplay::Mode::Offscreen);
        auto& canvas = d->begin_frame();
        canvas.clear({30, 30, 60, 255});
        const auto shape = painting_kit::ShapeArt::Lotus();
        const auto map = painting_kit::ShapeArt::Rasterise(shape, 1120, 780);
        auto masks = painting_kit::ShapeArt::Masks(map, static_cast<int>(shape.parts.size()));
        canvas.push_transform(engine::render::Transform2D::translation({kPaintingRect.x, kPaintingRect.y}));
        canvas.fill_rect({0, 0, 1120, 780}, painting_kit::Area::kPaper);
        for (std::size_t i = 0; i < masks.size(); ++i) {
            engine::render::ImageStyle style;
            style.tint = {static_cast<std::uint8_t>(40 + i * 13), static_cast<std::uint8_t>(200 - i * 7), 160, 255};
            const auto b = masks[i].bounds;
            canvas.draw_image(engine::render::ImageHandle(std::move(masks[i].image)),
                              {float(b.x), float(b.y), float(b.w), float(b.h)}, style);
        }
        for (const auto& stroke : painting_kit::ShapeArt::VisibleInk(shape, map))
            canvas.stroke_polyline(stroke, 4.5f, painting_kit::ShapeArt::kInk);
        canvas.pop_transform();
        d->end_frame();
        return d;
    }();
    return *display;
}

const RectI kArea{static_cast<int>(kPaintingRect.x), static_cast<int>(kPaintingRect.y), static_cast<int>(kPaintingRect.w),
                  static_cast<int>(kPaintingRect.h)};

void BM_EncodeAlone(benchmark::State& state) {
    engine::image::Image picture;
    Display().capture(kArea, picture);
    for (auto _ : state) {
        auto png = engine::image::encode_png(picture, {.compression_level = 1});
        benchmark::DoNotOptimize(png);
    }
    state.SetItemsProcessed(state.iterations() * picture.width * picture.height);
}

void BM_CapturePngBase64(benchmark::State& state) {
    auto& display = Display();
    for (auto _ : state) {
        engine::image::Image picture;
        display.capture(kArea, picture);
        auto png = engine::image::encode_png(picture, {.compression_level = 1});
        auto text = engine::image::base64_encode(png.value());
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * kArea.w * kArea.h);
}

}  // namespace

BENCHMARK(BM_EncodeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CapturePngBase64)->Unit(benchmark::kMillisecond);
