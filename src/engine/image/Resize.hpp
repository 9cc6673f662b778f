#pragma once
// Bilinear resampling of Images. Free function; any thread may call it.

#include "engine/image/Image.hpp"

namespace engine::image {

// Samples at pixel centres and interpolates premultiplied colour, so transparent pixels do not
// bleed their (meaningless) colour into the edges of opaque ones. A non-positive size gives an
// empty image.
Image resize_bilinear(const Image& source, int width, int height);
// The same for the rows [first_row, end_row) of `out`, which is already sized, so a caller on a
// frame budget can scale a picture a band at a time.
void resize_bilinear_rows(const Image& source, Image& out, int first_row, int end_row);

}  // namespace engine::image
