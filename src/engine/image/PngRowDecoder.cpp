/*
 * Decodes a PNG to RGBA8 a few rows at a time, so a caller can stop between calls. open checks the
 * header against the size limits, allocates the whole picture and starts a progressive decode;
 * decode_rows then fills in rows until libspng reports the end. The context, the PNG bytes it
 * reads from and the picture belong together for the whole decode.
 */
#include "engine/image/PngRowDecoder.hpp"

#include <spng.h>

#include <string>

namespace engine::image {
namespace {

using data::Error;
using data::Result;

// Decoding refuses pictures bigger than this, so a hostile header cannot make us allocate
// gigabytes.
constexpr std::uint32_t kMaxSide = 16384;
// The sides alone would allow 16384 x 16384. This cap of 67,108,864 pixels, or 256 MiB of RGBA8,
// still admits 16384 x 4096 but not one row more.
constexpr std::size_t kMaxPixels = std::size_t{8192} * 8192;

Error corrupt(int code) { return Error::corrupt(std::string("decode_png: ").append(spng_strerror(code))); }

}  // namespace

void PngRowDecoder::CtxDeleter::operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }

PngRowDecoder::PngRowDecoder(PngRowDecoder&&) noexcept = default;
PngRowDecoder& PngRowDecoder::operator=(PngRowDecoder&&) noexcept = default;
PngRowDecoder::~PngRowDecoder() = default;

Result<PngRowDecoder> PngRowDecoder::open(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return Error::corrupt("decode_png: no data");
    PngRowDecoder d;
    // libspng keeps a pointer to the buffer instead of copying it, so the decoder holds its own
    // bytes and the caller's may go once open returns.
    d.bytes_.assign(bytes.begin(), bytes.end());
    d.ctx_.reset(spng_ctx_new(0));
    if (!d.ctx_) return Error::failed("decode_png: out of memory");
    spng_ctx* ctx = d.ctx_.get();
    spng_set_image_limits(ctx, kMaxSide, kMaxSide);
    spng_set_chunk_limits(ctx, 64u << 20, 64u << 20);
    if (int rc = spng_set_png_buffer(ctx, d.bytes_.data(), d.bytes_.size())) return corrupt(rc);
    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx, &ihdr)) return corrupt(rc);
    if (std::size_t{ihdr.width} * ihdr.height > kMaxPixels) return Error::corrupt("decode_png: picture too large");
    std::size_t size = 0;
    if (int rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size)) return corrupt(rc);
    d.image_.width = static_cast<int>(ihdr.width);
    d.image_.height = static_cast<int>(ihdr.height);
    d.image_.rgba.assign(size, 0);
    // decode_rows computes its write positions from width and row number, so the buffer must be
    // exactly width x height x 4 bytes.
    if (!d.image_.valid()) return Error::corrupt("decode_png: unexpected decoded size");
    // With the progressive flag and no output buffer this only prepares the decode; the pixels
    // come from decode_rows.
    if (int rc = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE))
        return corrupt(rc);
    return d;
}

// Reads just the header, under the same limits as open, and allocates no pixels. The bytes need no
// copy because the context is gone before the call returns.
Result<PngRowDecoder::Size> PngRowDecoder::size_of(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return Error::corrupt("decode_png: no data");
    std::unique_ptr<spng_ctx, CtxDeleter> ctx(spng_ctx_new(0));
    if (!ctx) return Error::failed("decode_png: out of memory");
    spng_set_image_limits(ctx.get(), kMaxSide, kMaxSide);
    spng_set_chunk_limits(ctx.get(), 64u << 20, 64u << 20);
    if (int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) return corrupt(rc);
    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx.get(), &ihdr)) return corrupt(rc);
    if (std::size_t{ihdr.width} * ihdr.height > kMaxPixels) return Error::corrupt("decode_png: picture too large");
    return Size{static_cast<int>(ihdr.width), static_cast<int>(ihdr.height)};
}

Result<bool> PngRowDecoder::decode_rows(int rows) {
    const std::size_t stride = static_cast<std::size_t>(image_.width) * 4;
    for (int i = 0; i < rows && !done_; ++i) {
        spng_row_info info{};
        if (int rc = spng_get_row_info(ctx_.get(), &info)) return corrupt(rc);
        // The row number comes from libspng rather than from a counter, because an interlaced
        // picture visits the same row in several passes, each adding pixels to it.
        const int rc = spng_decode_row(ctx_.get(), image_.rgba.data() + info.row_num * stride, stride);
        // SPNG_EOI arrives together with the last row, so it is success. done_ then keeps later
        // calls from asking for more rows; they simply return true.
        if (rc == SPNG_EOI) done_ = true;
        else if (rc) return corrupt(rc);
    }
    return done_;
}

}  // namespace engine::image
