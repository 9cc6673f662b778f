#pragma once
// PNG encoding and decoding of Images with libspng, in memory and on disk. Free functions; any
// thread may call them. Failures come back as values with a reason, never as exceptions.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/data/Result.hpp"
#include "engine/image/Image.hpp"

namespace engine::image {

// Level 1 trades a larger file for much faster encoding (screenshots, captures); -1 is zlib's
// default balance. A fast level also limits the row filter to "up", skipping the per-row search.
struct PngOptions {
    int compression_level = -1;
};

data::Result<std::vector<std::uint8_t>> encode_png(const Image& image, PngOptions options = {});
data::Result<Image> decode_png(std::span<const std::uint8_t> bytes);

// Writes through a temporary file and a rename, so readers never see a torn PNG.
data::Result<void> write_png_file(const std::string& path, const Image& image, PngOptions options = {});
data::Result<Image> read_png_file(const std::string& path);

}  // namespace engine::image
