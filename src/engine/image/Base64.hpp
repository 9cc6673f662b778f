#pragma once
// Base64 (RFC 4648, standard alphabet, with padding). Free functions; any thread may call them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::image {

std::string base64_encode(std::span<const std::uint8_t> bytes);
inline std::string base64_encode(std::string_view text) {
    return base64_encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Ignores ASCII whitespace (line-wrapped input); rejects any other character outside the
// alphabet, misplaced padding and lengths that are not a multiple of four.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace engine::image
