#pragma once
// MobilePaintSurface: the brush size of the drawing surface and the range it may take. The
// drawing tool owns one and paints with its size; the thickness buttons and the brush-size bar
// (AdjustBrushSize) set it. Main thread only.

namespace painting_kit {

struct MobilePaintSurface {
    float brushSize = 12;
    float brushSizeMin = 2;
    float brushSizeMax = 40;
};

}  // namespace painting_kit
