/*
 * Turns bytes into padded Base64 text and back, using one alphabet string and a reverse table
 * built from it at compile time, so both directions share the same digits. Encoding packs three
 * bytes into a 24-bit number and cuts it into four 6-bit digits. Decoding first drops whitespace,
 * then undoes this four characters at a time.
 */
#include "engine/image/Base64.hpp"

#include <array>

namespace engine::image {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet map to -1, hence the signed element type. '=' is one of them, so
// the decoder must test for padding before it looks here.
constexpr std::array<std::int8_t, 256> make_reverse() {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kReverse = make_reverse();

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += kAlphabet[v >> 18], out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63], out += kAlphabet[v & 63];
    }
    // One leftover byte gives two digits and "==", two give three digits and "=": "M" becomes
    // "TQ==", "Ma" becomes "TWE=". The missing bytes count as zero bits.
    if (std::size_t rest = bytes.size() - i) {
        std::uint32_t v = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[v >> 18], out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (!is_space(c)) clean += c;
    }
    if (clean.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        const bool last = i + 4 == clean.size();
        int pad = 0;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = clean[i + k];
            if (c == '=') {
                // Padding may only close the final quantum, and only its last one or two places.
                if (!last || k < 2) return std::nullopt;
                ++pad;
                // Padding shifts too, so the real bytes end up at the same bit positions as in a
                // full group.
                v <<= 6;
                continue;
            }
            const std::int8_t d = kReverse[static_cast<unsigned char>(c)];
            // The pad test refuses a digit after padding, as in "TQ=A".
            if (d < 0 || pad > 0) return std::nullopt;
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

}  // namespace engine::image
