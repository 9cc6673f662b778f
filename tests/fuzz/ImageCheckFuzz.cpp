// The checks the service makes on an uploaded painting (PNG check and Base64 decoding), the
// app's Base64 codec and its PNG decoder (downloaded paintings). The first byte picks the
// check, the rest is the upload. Checks: nothing crashes or runs out of memory; Base64 that
// decodes encodes to text that both decoders read back to the same bytes; bytes that pass the
// service's PNG check decode or fail cleanly in the app, and a decoded image encodes again.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.hpp"
#include "engine/image/Base64.hpp"
#include "engine/image/Png.hpp"
#include "service/PngCheck.hpp"

namespace {

using wisp::service::PngCheck;

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void CheckPng(std::string_view bytes) {
    const bool passes = PngCheck::problem(bytes).empty();
    auto image = engine::image::decode_png(Bytes(bytes));
    if (!passes || !image) return;
    auto encoded = engine::image::encode_png(*image);
    FUZZ_CHECK(encoded.ok(), "a decoded painting does not encode: %s", encoded.error().c_str());
    auto decoded = engine::image::decode_png(*encoded);
    FUZZ_CHECK(decoded.ok(), "an encoded painting does not decode: %s", decoded.error().c_str());
}

void CheckBase64(std::string_view text) {
    std::string service;
    if (PngCheck::decodeBase64(text, service)) {
        const std::string again = engine::image::base64_encode(service);
        std::string back;
        FUZZ_CHECK(PngCheck::decodeBase64(again, back) && back == service,
                   "service Base64 does not survive a round trip");
        auto app = engine::image::base64_decode(again);
        FUZZ_CHECK(app && std::string(app->begin(), app->end()) == service,
                   "the two Base64 decoders disagree");
    }
    if (auto app = engine::image::base64_decode(text)) {
        const std::string again = engine::image::base64_encode(*app);
        auto back = engine::image::base64_decode(again);
        FUZZ_CHECK(back && *back == *app, "app Base64 does not survive a round trip");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        CheckBase64(rest);
    else
        CheckPng(rest);
    return 0;
}
