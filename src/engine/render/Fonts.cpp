/*
 * Turns a face and pixel size into an open SDL_ttf font, chooses which face can draw a given
 * character, and measures text with the result. A character goes through face_for_char, and the
 * face it returns is then passed to the measuring calls, which get their handle from font().
 * SDL_ttf is started by the first font() call that misses the cache, so nothing has to be set up
 * beforehand. Open fonts, shaped widths and glyph coverage are each cached in the object.
 */
#include "engine/render/Fonts.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>


namespace engine::render {
namespace {

constexpr const char* kQuicksandDir = "/usr/share/fonts/truetype/quicksand/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Animated sizes could otherwise open a font per frame; past this many we start afresh.
constexpr std::size_t kMaxOpenFonts = 64;
constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";

// A path starting with a slash is used as it is, any other is a file name under kNoto. A null
// script leaves SDL_ttf's script setting alone.
struct ScriptFace {
    Face face;
    const char* path;
    const char* script;  // ISO 15924, for HarfBuzz
    bool rtl;
};

// The faces tried, in order, for a character the weight's own face lacks.
const ScriptFace kFallbacks[] = {
    {Face::Fallback, kDejaVu, nullptr, false},
    {Face::Devanagari, "NotoSansDevanagari-Regular.ttf", "Deva", false},
    {Face::Bengali, "NotoSansBengali-Regular.ttf", "Beng", false},
    {Face::Tamil, "NotoSansTamil-Regular.ttf", "Taml", false},
    {Face::Thai, "NotoSansThai-Regular.ttf", "Thai", false},
    {Face::Arabic, "NotoSansArabic-Regular.ttf", "Arab", true},
    {Face::Hebrew, "NotoSansHebrew-Regular.ttf", "Hebr", true},
    {Face::Cjk, "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", "Hani", false},
    {Face::Symbols, "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", nullptr, false},
};

// Null for the three weight faces and for FallbackBold, which have no row in the table.
const ScriptFace* script_face(Face face) {
    for (const auto& f : kFallbacks)
        if (f.face == face) return &f;
    return nullptr;
}

// The face made for a character's script, tried before the general order: DejaVu has some
// Arabic and Hebrew too, but without the script's shaping and direction.
std::optional<Face> face_of_script(std::uint32_t cp) {
    // Both ends are inclusive.
    struct Range {
        std::uint32_t from, to;
        Face face;
    };
    static const Range kRanges[] = {
        {0x0590, 0x05FF, Face::Hebrew},     {0xFB1D, 0xFB4F, Face::Hebrew},    {0x0600, 0x06FF, Face::Arabic},
        {0x0750, 0x077F, Face::Arabic},     {0x08A0, 0x08FF, Face::Arabic},    {0xFB50, 0xFDFF, Face::Arabic},
        {0xFE70, 0xFEFF, Face::Arabic},     {0x0900, 0x097F, Face::Devanagari}, {0xA8E0, 0xA8FF, Face::Devanagari},
        {0x0980, 0x09FF, Face::Bengali},    {0x0B80, 0x0BFF, Face::Tamil},     {0x0E00, 0x0E7F, Face::Thai},
        {0x1F000, 0x1FAFF, Face::Symbols},
    };
    for (const auto& r : kRanges)
        if (cp >= r.from && cp <= r.to) return r.face;
    return std::nullopt;
}

std::string script_path(const ScriptFace& f) {
    return f.path[0] == '/' ? std::string(f.path) : std::string(kNoto) + f.path;
}

}  // namespace

Fonts& Fonts::shared() {
    static Fonts fonts;
    return fonts;
}

// The fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last.
Fonts::~Fonts() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
    if (ttf_ready_) TTF_Quit();
}

std::string Fonts::path_for(Face face) const {
    // Script faces get the Regular name here too, but they return before it is used.
    const char* file = face == Face::Medium ? "Quicksand-Medium.ttf"
                       : face == Face::Bold ? "Quicksand-Bold.ttf"
                                            : "Quicksand-Regular.ttf";
    if (face == Face::Fallback) return kDejaVu;
    if (face == Face::FallbackBold) return kDejaVuBold;
    if (const ScriptFace* f = script_face(face)) return script_path(*f);
    std::string path = std::string(kQuicksandDir) + file;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
    return face == Face::Bold ? kDejaVuBold : kDejaVu;
}

TTF_Font* Fonts::font(Face face, int pixel_size) {
    // Clamped before the lookup, so sizes 0 and 1 share one cache entry.
    pixel_size = std::clamp(pixel_size, 1, 1024);
    if (auto it = open_.find({face, pixel_size}); it != open_.end()) return it->second;
    if (!ttf_ready_) {
        // A failed TTF_Init is remembered and not tried again.
        if (ttf_failed_) return nullptr;
        if (TTF_Init() != 0) {
            ttf_failed_ = true;
            return nullptr;
        }
        ttf_ready_ = true;
    }
    // Closing the fonts ends every handle given out earlier. Coverage answers in provided_ hold no
    // handles, so they stay.
    if (open_.size() >= kMaxOpenFonts) {
        for (auto& [key, f] : open_) TTF_CloseFont(f);
        open_.clear();
        widths_.clear();
    }
    TTF_Font* font = TTF_OpenFont(path_for(face).c_str(), pixel_size);
    // The substitute is stored under the face that was asked for, so the failing file is not
    // opened again until the cache is emptied.
    if (!font && face != Face::Fallback) font = TTF_OpenFont(kDejaVu, pixel_size);
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (const ScriptFace* f = script_face(face); f && f->script) {
        TTF_SetFontScriptName(font, f->script);
        if (f->rtl) TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
    }
    open_[{face, pixel_size}] = font;
    return font;
}

// For a weight face path_for has already swapped a missing file for DejaVu, so this then tells
// whether DejaVu exists. A file system error counts as absent instead of throwing.
bool Fonts::has_file(Face face) const {
    std::error_code ec;
    return std::filesystem::exists(path_for(face), ec);
}

// True for combining marks, joiners, variation selectors, emoji skin tones and tag characters,
// which belong to the character before them.
bool Fonts::joins_previous(std::uint32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
           (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F) || invisible(cp) ||
           (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F);
}

bool Fonts::invisible(std::uint32_t cp) {
    return cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF);
}

Face Fonts::face_for_char(FontWeight weight, std::uint32_t cp) {
    const Face own = weight == FontWeight::Medium ? Face::Medium
                     : weight == FontWeight::Bold ? Face::Bold
                                                  : Face::Regular;
    // ASCII skips the coverage check and stays in the weight's own face.
    if (cp < 0x80) return own;
    auto provides = [this, cp](Face face) {
        const auto key = std::make_pair(face, cp);
        if (auto it = provided_.find(key); it != provided_.end()) return it->second;
        // font() would quietly open DejaVu for a missing file and answer for the wrong face, hence
        // the file check first. Coverage does not depend on size, so one small size serves all.
        TTF_Font* f = has_file(face) ? font(face, 16) : nullptr;
        const bool yes = f && TTF_GlyphIsProvided32(f, cp);
        provided_[key] = yes;
        return yes;
    };
    if (provides(own)) return own;
    if (const auto script = face_of_script(cp); script && provides(*script)) return *script;
    for (const auto& f : kFallbacks) {
        // DejaVu is the only fallback with a bold cut.
        const Face face = f.face == Face::Fallback && weight == FontWeight::Bold ? Face::FallbackBold : f.face;
        if (provides(face)) return face;
    }
    // No face has the glyph, so the weight's own face draws its missing-glyph mark.
    return own;
}

int Fonts::measure(Face face, int pixel_size, std::string_view utf8) {
    if (utf8.empty()) return 0;
    // Layouts measure the same words again and again (every rebuilt line, every caret move):
    // shaped widths are kept, and forgotten all at once past a bound.
    std::string key;
    key.reserve(utf8.size() + 8);
    key += static_cast<char>('A' + static_cast<int>(face));
    key += std::to_string(pixel_size);
    // The bar keeps size and text apart: size 1 with "6x" gives "1|6x", size 16 with "x" gives
    // "16|x".
    key += '|';
    key += utf8;
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    TTF_Font* f = font(face, pixel_size);
    if (!f) return 0;
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise, so the text is read
    // from its copy at the end of the key. Failures return 0 and are not cached.
    if (TTF_SizeUTF8(f, key.c_str() + (key.size() - utf8.size()), &w, &h) != 0) return 0;
    if (widths_.size() >= kMaxWidths) widths_.clear();
    widths_.emplace(std::move(key), w);
    return w;
}

int Fonts::line_skip(Face face, int pixel_size) {
    TTF_Font* f = font(face, pixel_size);
    // With no font at all, the pixel size stands in so lines still have a height.
    return f ? TTF_FontLineSkip(f) : pixel_size;
}

int Fonts::height(Face face, int pixel_size) {
    TTF_Font* f = font(face, pixel_size);
    return f ? TTF_FontHeight(f) : pixel_size;
}

// Offset to add to the top of text in another face so its baseline meets Regular's: ascents of 15
// and 18 give -3, three pixels higher.
int Fonts::baseline_shift(Face face, int pixel_size) {
    if (face == Face::Regular || face == Face::Medium || face == Face::Bold) return 0;
    TTF_Font* own = font(Face::Regular, pixel_size);
    TTF_Font* other = font(face, pixel_size);
    return own && other ? TTF_FontAscent(own) - TTF_FontAscent(other) : 0;
}

}  // namespace engine::render
