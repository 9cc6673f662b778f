#pragma once
// A tiny fixed integer hash to [0, 1], so scattered details (stars, motes, grain) sit in the
// same places every frame and every run. Any thread may call it.

#include <cstdint>

namespace art {

inline float hash01(std::uint32_t i) {
    i = (i ^ 61u) ^ (i >> 16);
    i *= 9u;
    i ^= i >> 4;
    i *= 0x27d4eb2du;
    i ^= i >> 15;
    return static_cast<float>(i & 0xffffff) / static_cast<float>(0xffffff);
}

}  // namespace art
