#pragma once
// Image: a plain RGBA8 picture in memory (straight alpha, row-major, top row first). Anyone may
// create, copy and change one; it owns nothing but its pixel bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::image {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
        rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    }

    bool empty() const { return width <= 0 || height <= 0; }
    bool valid() const { return rgba.size() == static_cast<std::size_t>(width) * height * 4; }
    std::uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    void fill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = a;
        }
    }
    bool operator==(const Image&) const = default;
};

}  // namespace engine::image
