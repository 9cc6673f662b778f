#pragma once
// UTF-8 stepping for text layout and text editing. Pure functions; anyone may call them.

#include <cstdint>
#include <string_view>

namespace engine::render {

// Decodes the code point at byte i and moves i past it. Malformed bytes read as U+FFFD and
// advance by one byte, so a loop over any string always ends.
inline std::uint32_t utf8_next(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    const int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (cc & 0x3F);
    }
    i += extra + 1;
    return cp;
}

}  // namespace engine::render
