#pragma once
// SoftBlit: the unscaled copy of a 32-bit picture onto the software target that SDL's software
// renderer makes for an upright texture copy with alpha blending and a colour/alpha mod, done by
// hand with SDL's own arithmetic so that it gives the same bytes, and so that it can be queued
// and painted in row bands with the canvas's other calls. Called by Canvas on the main thread
// (the RowWork it returns is painted on BandPool's workers); the tests call soft_blit directly.
// Here too: the blend of a moving layer's premultiplied pixels.

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "engine/render/SoftRaster.hpp"

namespace engine::render {

// A picture's pixels: SDL_PIXELFORMAT_ARGB8888 or SDL_PIXELFORMAT_ABGR8888, `pitch` bytes a row.
struct BlitSource {
    const std::uint8_t* pixels = nullptr;
    int pitch = 0;
    std::uint32_t format = SDL_PIXELFORMAT_ABGR8888;
};

// Whether soft_blit gives SDL's bytes for pictures in this format (onto an ABGR8888 target).
bool soft_blit_takes(std::uint32_t source_format);

// Blends the source rectangle `src` with its top-left corner at `at`, changing only target
// pixels inside `clip` (which must lie on the target), as SDL_BlitSurface does with
// SDL_BLENDMODE_BLEND and the given mods. `keep` is held until the work has been painted.
void soft_blit(SDL_Surface* target, const SDL_Rect& clip, const BlitSource& source, SDL_Rect src, SDL_Point at,
               SDL_Color mod);
RowWork soft_blit_later(SDL_Surface* target, const SDL_Rect& clip, const BlitSource& source, SDL_Rect src, SDL_Point at,
                        SDL_Color mod, std::shared_ptr<const void> keep);

// Blends n premultiplied pixels of `from` over `to` as a moving layer is: per channel, alpha
// included, min(255, s + (d * (255 - sA) + 127) / 255). A clear pixel leaves `to` as it is and
// an opaque one is copied, so runs of either may be blended along with the rest.
void blend_premultiplied(std::uint8_t* to, const std::uint8_t* from, int n);

}  // namespace engine::render
