#pragma once
// PngRowDecoder: decodes a PNG into an RGBA8 Image a band of rows at a time, so that a caller
// on a frame budget can spread one picture over several frames. It keeps its own copy of the
// bytes and refuses the same oversized pictures as decode_png. Move-only; one thread at a time.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/data/Result.hpp"
#include "engine/image/Image.hpp"

struct spng_ctx;

namespace engine::image {

class PngRowDecoder {
public:
    // Reads the header; the picture is decoded by decode_rows().
    static data::Result<PngRowDecoder> open(std::span<const std::uint8_t> bytes);
    struct Size {
        int width = 0, height = 0;
    };
    // Only the header, read in place: what open() would make of it, without a copy of the
    // bytes or the picture's memory.
    static data::Result<Size> size_of(std::span<const std::uint8_t> bytes);

    PngRowDecoder(PngRowDecoder&&) noexcept;
    PngRowDecoder& operator=(PngRowDecoder&&) noexcept;
    ~PngRowDecoder();

    // Decodes up to `rows` more scanlines (all passes count for an interlaced picture); true
    // once the picture is complete.
    data::Result<bool> decode_rows(int rows);
    bool done() const { return done_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    // The picture; complete once done().
    Image take() { return std::move(image_); }

private:
    PngRowDecoder() = default;
    struct CtxDeleter {
        void operator()(spng_ctx* ctx) const;
    };
    std::vector<std::uint8_t> bytes_;  // the context reads from these
    std::unique_ptr<spng_ctx, CtxDeleter> ctx_;
    Image image_;
    bool done_ = false;
};

}  // namespace engine::image
