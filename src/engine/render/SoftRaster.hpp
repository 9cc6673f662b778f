#pragma once
// SoftRaster: fills colour-interpolated triangles straight into an RGBA32 surface with
// sub-pixel precision. SDL's software renderer snaps geometry to whole pixels, which would
// turn the canvas's one-pixel edge feathering into ragged steps; the offscreen canvas routes
// its untextured geometry here instead. Called by Canvas on the main thread; a call large
// enough to pay is cut into row bands painted at the same time on BandPool's workers.
//
// The busy loops run several pixels at a time (SSE2, and AVX2 for large additive glows where
// the processor has it) in the same arithmetic as the one-pixel code that finishes each row,
// so every pixel gets the same bytes on any processor and however a frame is cut into pieces
// (rectangles or bands).

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <span>

#include "engine/render/Transform2D.hpp"

namespace engine::render {

// A call worked out up front, to be painted later row band by row band on any thread:
// paint(first, end) changes only the rows [first, end) and gives each the bytes the whole call
// would. Every row it can change lies in [first, end); `work` is its size in band units, of
// which BandPool gives each band at least kBandWork. What the call reads (a picture's pixels)
// must outlive the painting; the vertices are copied.
struct RowWork {
    int first = 0, end = 0;
    long long work = 0;
    std::function<void(int first, int end)> paint;
};
inline constexpr long long kBandWork = 8 * 1024;
// Paints it now, in bands when it is large enough to pay.
void paint_rows(const RowWork& work);

// Pixel centres are sampled at (x + 0.5, y + 0.5) with a top-left rule, so triangles that
// share an edge never blend a pixel twice. Additive adds the colour weighted by its alpha.
void soft_raster(SDL_Surface* target, const SDL_Rect& clip, const SDL_Vertex* vertices, const int* indices,
                 int index_count, bool additive);

// The same, changing only the pixels inside `write`: each pixel it changes gets the bytes the
// whole draw would give it, so a frame can be painted again piece by piece.
void soft_raster(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write, const SDL_Vertex* vertices,
                 const int* indices, int index_count, bool additive);
RowWork soft_raster_later(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write, const SDL_Vertex* vertices,
                          const int* indices, int index_count, bool additive);

// Draws textured triangles from an RGBA8 picture with bilinear sampling, tinted by the vertex
// colours; sampling is clamped to `source`, a pixel rectangle of the picture.
void soft_raster_textured(SDL_Surface* target, const SDL_Rect& clip, const SDL_Vertex* vertices,
                          const int* indices, int index_count, const std::uint8_t* rgba, int width,
                          int height, const SDL_Rect& source);
void soft_raster_textured(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write,
                          const SDL_Vertex* vertices, const int* indices, int index_count,
                          const std::uint8_t* rgba, int width, int height, const SDL_Rect& source);
RowWork soft_raster_textured_later(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write,
                                   const SDL_Vertex* vertices, const int* indices, int index_count,
                                   const std::uint8_t* rgba, int width, int height, const SDL_Rect& source);

// A radial glow in one colour, whose alpha fades with the distance from its centre:
// `to_unit` maps pixel coordinates into the glow's own, where the rim is the unit circle, and
// `fade` holds the alpha factor for the squared distance q in [0, 1), at index q * fade.size().
// Every pixel is worked out on its own, so painting it piece by piece gives the same bytes.
void soft_raster_glow(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write, const Transform2D& to_unit,
                      SDL_Color color, std::span<const float> fade, bool additive);
RowWork soft_raster_glow_later(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write,
                               const Transform2D& to_unit, SDL_Color color, std::span<const float> fade, bool additive);

}  // namespace engine::render
