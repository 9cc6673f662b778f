#pragma once
// SoftRaster: fills colour-interpolated triangles straight into an RGBA32 surface with
// sub-pixel precision. SDL's software renderer snaps geometry to whole pixels, which would
// turn the canvas's one-pixel edge feathering into ragged steps; the offscreen canvas routes
// its untextured geometry here instead. Called by Canvas on the main thread.

#include <SDL.h>

#include <cstdint>

namespace engine::render {

// Pixel centres are sampled at (x + 0.5, y + 0.5) with a top-left rule, so triangles that
// share an edge never blend a pixel twice. Additive adds the colour weighted by its alpha.
void soft_raster(SDL_Surface* target, const SDL_Rect& clip, const SDL_Vertex* vertices, const int* indices,
                 int index_count, bool additive);

// The same, changing only the pixels inside `write`: each pixel it changes gets the bytes the
// whole draw would give it, so a frame can be painted again piece by piece.
void soft_raster(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write, const SDL_Vertex* vertices,
                 const int* indices, int index_count, bool additive);

// Draws textured triangles from an RGBA8 picture with bilinear sampling, tinted by the vertex
// colours; sampling is clamped to `source`, a pixel rectangle of the picture.
void soft_raster_textured(SDL_Surface* target, const SDL_Rect& clip, const SDL_Vertex* vertices,
                          const int* indices, int index_count, const std::uint8_t* rgba, int width,
                          int height, const SDL_Rect& source);
void soft_raster_textured(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write,
                          const SDL_Vertex* vertices, const int* indices, int index_count,
                          const std::uint8_t* rgba, int width, int height, const SDL_Rect& source);

}  // namespace engine::render
