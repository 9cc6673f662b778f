// The map's landscape drawn into a window smaller than the design size, as a 1280x720 window
// shows it: bands that meet edge to edge leave no dark seam where the scale puts their edge
// inside a pixel row.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/image/Image.hpp"
#include "engine/image/Png.hpp"
#include "engine/render/Canvas.hpp"
#include "map/MapArt.hpp"

namespace {

using engine::render::Canvas;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

int Luma(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
}

TEST(MapArtAtWindowSize, TheSkyHasNoSeamAt1280x720) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    constexpr int W = 1280, H = 720;
    std::unique_ptr<SDL_Surface, SurfaceFree> surface(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(surface);
    std::unique_ptr<SDL_Renderer, RendererFree> renderer(SDL_CreateSoftwareRenderer(surface.get()));
    ASSERT_TRUE(renderer);
    {
        Canvas canvas(renderer.get());
        canvas.set_software_target(surface.get());
        canvas.begin_frame(W, H);
        canvas.clear({0, 0, 0, 255});
        MapArt::Landscape(canvas, {0, 0, 1920, 1080}, 0);
        canvas.end_frame();
    }
    SDL_RenderFlush(renderer.get());
    // Down a few columns of open sky, from the top to the mountains: no row is darker than
    // both rows around it by more than the gradient could make it.
    for (int x : {100, 500, 900, 1240}) {
        for (int y = 4; y < 230; ++y) {
            const int above = Luma(surface.get(), x, y - 1), here = Luma(surface.get(), x, y),
                      below = Luma(surface.get(), x, y + 1);
            EXPECT_FALSE(here + 4 < above && here + 4 < below) << "a dark seam at row " << y << ", column " << x
                                                               << ": " << above << " " << here << " " << below;
        }
    }
}

}  // namespace
