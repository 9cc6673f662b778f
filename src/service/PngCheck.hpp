#pragma once
// Decides whether bytes are a PNG image worth storing: the signature, a first IHDR chunk
// with a valid CRC and sane header values, and an IEND chunk at the end. Pure; any thread.

#include <string>
#include <string_view>

namespace wisp::service {

class PngCheck {
  public:
    static constexpr unsigned kMaxSide = 16384;

    // Empty when the bytes pass; otherwise the reason, for the error answer.
    static std::string problem(std::string_view bytes);

    // Decodes standard Base64 (padding optional, no line breaks); false on any other text.
    static bool decodeBase64(std::string_view text, std::string& out);
};

}  // namespace wisp::service
