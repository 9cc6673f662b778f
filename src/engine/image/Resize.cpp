/*
 * Scales an RGBA image by blending, for each destination pixel, the four source pixels around its
 * mapped centre. Column and row lookups are worked out first as two tables, which the pixel loop
 * then combines. Colour is blended premultiplied and divided by the blended alpha before it is
 * stored. The whole-image call sizes the output and runs the band version over its full height;
 * the band version rebuilds its tables on each call, so bands may come in any order.
 */
#include "engine/image/Resize.hpp"

#include <algorithm>
#include <cmath>

namespace engine::image {
namespace {

struct Tap {
    int i0, i1;
    float t;  // weight of i1
};

// Maps destination pixel centres onto source pixel centres, clamping at the borders.
std::vector<Tap> taps(int src, int dst) {
    std::vector<Tap> out(dst);
    const float ratio = static_cast<float>(src) / dst;
    for (int i = 0; i < dst; ++i) {
        // Shrinking 4 pixels to 2 gives ratio 2, so i = 0 lands on 0.5, halfway between sources 0
        // and 1. Growing 2 to 4 gives -0.25 for i = 0, which is clamped to 0.
        float s = std::clamp((i + 0.5f) * ratio - 0.5f, 0.0f, static_cast<float>(src - 1));
        int i0 = static_cast<int>(s);
        // At the last source pixel i1 repeats i0, so the blend stays inside the image.
        out[i] = {i0, std::min(i0 + 1, src - 1), s - i0};
    }
    return out;
}

}  // namespace

Image resize_bilinear(const Image& source, int width, int height) {
    if (width <= 0 || height <= 0 || source.empty() || !source.valid()) return {};
    if (width == source.width && height == source.height) return source;
    Image out(width, height);
    resize_bilinear_rows(source, out, 0, height);
    return out;
}

void resize_bilinear_rows(const Image& source, Image& out, int first_row, int end_row) {
    if (out.empty() || source.empty() || !source.valid()) return;
    const int width = out.width, height = out.height;
    first_row = std::max(first_row, 0);
    end_row = std::min(end_row, height);
    const auto xs = taps(source.width, width);
    const auto ys = taps(source.height, height);
    auto premul = [&](int x, int y, float* p) {
        const std::uint8_t* s = source.pixel(x, y);
        const float a = s[3] / 255.0f;
        p[0] = s[0] * a, p[1] = s[1] * a, p[2] = s[2] * a, p[3] = s[3];
    };
    for (int y = first_row; y < end_row; ++y) {
        const Tap ty = ys[y];
        for (int x = 0; x < width; ++x) {
            const Tap tx = xs[x];
            float c00[4], c10[4], c01[4], c11[4], c[4];
            premul(tx.i0, ty.i0, c00), premul(tx.i1, ty.i0, c10);
            premul(tx.i0, ty.i1, c01), premul(tx.i1, ty.i1, c11);
            for (int k = 0; k < 4; ++k) {
                float top = c00[k] + (c10[k] - c00[k]) * tx.t;
                float bottom = c01[k] + (c11[k] - c01[k]) * tx.t;
                c[k] = top + (bottom - top) * ty.t;
            }
            std::uint8_t* d = out.pixel(x, y);
            const float a = c[3];
            d[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 255.0f)));
            // Alpha is still on the 0 to 255 scale here, so 255 / a undoes the premultiplying:
            // colour 50 at alpha 127.5 becomes 100. Zero alpha stores black instead of dividing by
            // zero.
            const float unpremul = a > 0.0f ? 255.0f / a : 0.0f;
            for (int k = 0; k < 3; ++k) {
                d[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k] * unpremul, 0.0f, 255.0f)));
            }
        }
    }
}

}  // namespace engine::image
