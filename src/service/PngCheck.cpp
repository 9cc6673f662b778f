/*
 * Checks the outer frame of a PNG and decodes the Base64 text that image bytes may come in. The
 * check reads fixed offsets in the signature, the IHDR chunk and the last 12 bytes; the pixel data
 * between them is not looked at. It stops at the first failed test, and the size test comes first
 * because the later reads rely on it.
 */
#include "service/PngCheck.hpp"

#include <sodium.h>

#include <cstdint>
#include <cstring>

namespace wisp::service {

namespace {

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The CRC-32 that PNG chunks use, one bit at a time. The mask 0 - (c & 1) is all ones when the low
// bit is set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t crc32(const unsigned char* p, size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

bool validDepth(unsigned colour, unsigned depth) {
    switch (colour) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

}  // namespace

std::string PngCheck::problem(std::string_view bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Signature, IHDR (8 + 13 + 4) and IEND (12).
    if (bytes.size() < 8 + 25 + 12 || std::memcmp(p, kSignature, 8) != 0)
        return "The painting is not a PNG image.";
    if (be32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return "The PNG image has no valid header.";
    // The CRC covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from offset
    // 12, with the stored value right behind them at 29.
    if (crc32(p + 12, 17) != be32(p + 29)) return "The PNG image header is damaged.";
    const std::uint32_t width = be32(p + 16), height = be32(p + 20);
    const unsigned depth = p[24], colour = p[25];
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return "The PNG image has an unsupported size.";
    if (!validDepth(colour, depth) || p[26] != 0 || p[27] != 0 || p[28] > 1)
        return "The PNG image header is invalid.";
    const unsigned char* end = p + bytes.size() - 12;
    if (be32(end) != 0 || std::memcmp(end + 4, "IEND", 4) != 0)
        return "The PNG image is incomplete.";
    return {};
}

bool PngCheck::decodeBase64(std::string_view text, std::string& out) {
    // Room for the longest result, as 4k + r characters give at most 3k + 2 bytes: 10 unpadded
    // characters get 9 bytes and fill 7.
    out.assign(text.size() / 4 * 3 + 3, '\0');
    size_t len = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium reports success even when it stops at a foreign character, so
    // only an end at the last character proves that the whole text was read.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        // Padding is optional in what some encoders write.
        if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                              text.size(), nullptr, &len, &end,
                              sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
            end != text.data() + text.size())
            return false;
    }
    out.resize(len);
    return true;
}

}  // namespace wisp::service
