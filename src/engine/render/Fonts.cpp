#include "engine/render/Fonts.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/render/Utf8.hpp"

namespace engine::render {
namespace {

constexpr const char* kQuicksandDir = "/usr/share/fonts/truetype/quicksand/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Animated sizes could otherwise open a font per frame; past this many we start afresh.
constexpr std::size_t kMaxOpenFonts = 48;

}  // namespace

Fonts& Fonts::shared() {
    static Fonts fonts;
    return fonts;
}

Fonts::~Fonts() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
    if (ttf_ready_) TTF_Quit();
}

std::string Fonts::path_for(Face face) const {
    const char* file = face == Face::Medium ? "Quicksand-Medium.ttf"
                       : face == Face::Bold ? "Quicksand-Bold.ttf"
                                            : "Quicksand-Regular.ttf";
    if (face == Face::Fallback) return kDejaVu;
    if (face == Face::FallbackBold) return kDejaVuBold;
    std::string path = std::string(kQuicksandDir) + file;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
    return face == Face::Bold ? kDejaVuBold : kDejaVu;
}

TTF_Font* Fonts::font(Face face, int pixel_size) {
    pixel_size = std::clamp(pixel_size, 1, 1024);
    if (auto it = open_.find({face, pixel_size}); it != open_.end()) return it->second;
    if (!ttf_ready_) {
        if (ttf_failed_) return nullptr;
        if (TTF_Init() != 0) {
            ttf_failed_ = true;
            return nullptr;
        }
        ttf_ready_ = true;
    }
    if (open_.size() >= kMaxOpenFonts) {
        for (auto& [key, f] : open_) TTF_CloseFont(f);
        open_.clear();
    }
    TTF_Font* font = TTF_OpenFont(path_for(face).c_str(), pixel_size);
    if (!font && face != Face::Fallback) font = TTF_OpenFont(kDejaVu, pixel_size);
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    open_[{face, pixel_size}] = font;
    return font;
}

Face Fonts::face_for(FontWeight weight, std::string_view utf8) {
    const Face own = weight == FontWeight::Medium ? Face::Medium
                     : weight == FontWeight::Bold ? Face::Bold
                                                  : Face::Regular;
    TTF_Font* probe = nullptr;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = utf8_next(utf8, i);
        if (cp < 0x80) continue;
        if (!probe && !(probe = font(own, 16))) return own;
        if (!TTF_GlyphIsProvided32(probe, cp)) {
            return weight == FontWeight::Bold ? Face::FallbackBold : Face::Fallback;
        }
    }
    return own;
}

int Fonts::measure(Face face, int pixel_size, std::string_view utf8) {
    TTF_Font* f = font(face, pixel_size);
    if (!f || utf8.empty()) return 0;
    int w = 0, h = 0;
    std::string text(utf8);
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Fonts::line_skip(Face face, int pixel_size) {
    TTF_Font* f = font(face, pixel_size);
    return f ? TTF_FontLineSkip(f) : pixel_size;
}

int Fonts::height(Face face, int pixel_size) {
    TTF_Font* f = font(face, pixel_size);
    return f ? TTF_FontHeight(f) : pixel_size;
}

}  // namespace engine::render
