#pragma once
// Fonts: the process's font library (SDL_ttf). It opens the Quicksand faces on first use and
// keeps each opened (face, pixel size). Characters Quicksand lacks are drawn, character by
// character, by the first fallback face that has them: DejaVu Sans, then Noto faces for the
// scripts DejaVu lacks (each opened with its script and direction, so HarfBuzz shapes it),
// Droid Sans Fallback for Chinese, Japanese and Korean, and Symbola for emoji and symbols.
// Main thread only; layout code and the canvas share Fonts::shared().

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::render {

enum class FontWeight : std::uint8_t { Regular, Medium, Bold };

// A concrete font file: the three Quicksand weights, the two DejaVu fallbacks, and one face
// per script that DejaVu does not cover.
enum class Face : std::uint8_t {
    Regular, Medium, Bold, Fallback, FallbackBold,
    Devanagari, Bengali, Tamil, Thai, Arabic, Hebrew, Cjk, Symbols,
};

class Fonts {
public:
    static Fonts& shared();
    ~Fonts();

    // nullptr only when no font file at all could be opened.
    TTF_Font* font(Face face, int pixel_size);
    bool available() { return font(Face::Regular, 16) != nullptr; }

    // The face that draws one character: the weight's own when it has it, else the first
    // fallback that does (the weight's own when none does).
    Face face_for_char(FontWeight weight, std::uint32_t codepoint);
    // Whether a face's file could be found on this system.
    bool has_file(Face face) const;
    // Characters that belong with the one before them whatever face draws them: combining
    // marks, joiners, variation selectors and emoji modifiers.
    static bool joins_previous(std::uint32_t codepoint);
    // Characters no face needs to draw (joiners and variation selectors).
    static bool invisible(std::uint32_t codepoint);

    // Width of one line of text, in pixels at pixel_size.
    int measure(Face face, int pixel_size, std::string_view utf8);
    int line_skip(Face face, int pixel_size);
    int height(Face face, int pixel_size);
    // How far below Quicksand's top a face's glyph box starts, so runs of several faces on one
    // line share a baseline.
    int baseline_shift(Face face, int pixel_size);

private:
    Fonts() = default;
    std::string path_for(Face face) const;
    std::map<std::pair<Face, int>, TTF_Font*> open_;
    std::map<std::pair<Face, std::uint32_t>, bool> provided_;
    static constexpr std::size_t kMaxWidths = 16384;
    std::unordered_map<std::string, int> widths_;
    bool ttf_ready_ = false;
    bool ttf_failed_ = false;
};

}  // namespace engine::render
