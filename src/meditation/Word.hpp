#pragma once
// Word: one entry of the feeling-word catalogue, as the service sends it with the sign-in and
// with each saved painting. Plain data; readers anywhere on the main thread.

#include <cstdint>
#include <string>

#include "engine/data/Fields.hpp"
#include "engine/render/Types.hpp"

struct Word {
    std::int32_t id = 0;
    std::string key;
    std::string text;  // the word as shown; matches the name of its control on the word board
    std::string hex;
    std::int32_t r = 0;  // colour channels, 0 to 255
    std::int32_t g = 0;
    std::int32_t b = 0;
    bool isActive = false;

    // The word's colour, opaque.
    engine::render::Color GetColor() const {
        auto channel = [](std::int32_t v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
        return {channel(r), channel(g), channel(b), 255};
    }

    bool operator==(const Word&) const = default;
    WISP_FIELDS(id, key, text, hex, r, g, b, isActive)
};
