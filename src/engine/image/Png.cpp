/*
 * Encodes and decodes whole pictures in memory, and wraps both for files. Encoding hands the
 * pixels to libspng in one call, while decoding drives PngRowDecoder to the end in one go, so its
 * size limits hold here too. Writing encodes first and touches the disk only when that succeeded,
 * then goes through write, sync, rename and directory sync in that order.
 */
#include "engine/image/Png.hpp"

#include <fcntl.h>
#include <spng.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/image/PngRowDecoder.hpp"

namespace engine::image {
namespace {

using data::Error;
using data::Result;

// Frees the context on each early return of encode_png as well as at its end.
struct CtxDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxDeleter>;

Error spng_failure(const char* what, int code) {
    std::string message = what;
    message.append(": ").append(spng_strerror(code));
    return Error::failed(std::move(message));
}

// write() may take fewer bytes than it was given, so the rest is offered again from where it
// stopped.
bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png(const Image& image, PngOptions options) {
    if (image.empty() || !image.valid()) return Error::failed("encode_png: empty or inconsistent image");
    Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return Error::failed("encode_png: out of memory");
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (options.compression_level >= 0) {
        spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, options.compression_level);
        if (options.compression_level <= 2) spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
    }
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(image.width);
    ihdr.height = static_cast<std::uint32_t>(image.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (int rc = spng_set_ihdr(ctx.get(), &ihdr)) return spng_failure("encode_png", rc);
    // SPNG_FMT_PNG means the pixels are already laid out as the header says, 8-bit RGBA, which is
    // how Image stores them. Finalizing also writes the closing chunk.
    if (int rc = spng_encode_image(ctx.get(), image.rgba.data(), image.rgba.size(), SPNG_FMT_PNG,
                                   SPNG_ENCODE_FINALIZE)) {
        return spng_failure("encode_png", rc);
    }
    std::size_t size = 0;
    int rc = 0;
    void* buffer = spng_get_png_buffer(ctx.get(), &size, &rc);
    if (!buffer) return spng_failure("encode_png", rc);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::vector<std::uint8_t> out(bytes, bytes + size);
    // libspng hands over ownership of the finished buffer, which comes from malloc, so it is
    // copied out and released with free.
    std::free(buffer);
    return out;
}

Result<Image> decode_png(std::span<const std::uint8_t> bytes) {
    auto decoder = PngRowDecoder::open(bytes);
    if (!decoder) return decoder.full_error();
    // Interlaced pictures take up to seven passes of at most height rows each, so eight times the
    // height is enough; decode_rows stops by itself at the last row. With sides capped at 16384
    // the product is at most 131072 and fits an int.
    auto finished = decoder->decode_rows(decoder->height() * 8);  // every pass of an interlaced one
    if (!finished) return finished.full_error();
    if (!*finished) return Error::corrupt("decode_png: the picture ends early");
    return decoder->take();
}

Result<void> write_png_file(const std::string& path, const Image& image, PngOptions options) {
    auto png = encode_png(image, options);
    if (!png) return png.full_error();
    // The temporary file sits beside the target, since a rename is only atomic within one
    // filesystem.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Error::failed("write_png_file: cannot create " + temp);
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = write_all(fd, png->data(), png->size()) && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even when writing
    // failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return Error::failed("write_png_file: cannot write " + path);
    }
    // The rename is only durable once the directory entry itself reaches the disk.
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // A bare file name such as "a.png" has no parent path; its directory is the current one.
    if (dir.empty()) dir = std::filesystem::current_path();
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The picture is already in place by now, so failing to open or sync the directory does not
    // fail the call.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

Result<Image> read_png_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Error::not_found("read_png_file: cannot open " + path);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread gives 0 both at the end and on an error; the stream's flag tells them apart and must
    // be read before fclose.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return Error::failed("read_png_file: cannot read " + path);
    return decode_png(bytes);
}

}  // namespace engine::image
