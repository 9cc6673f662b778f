#pragma once
// Fonts: the process's font library (SDL_ttf). It opens the Quicksand faces on first use (with
// DejaVu Sans as the fallback when they are missing or lack a glyph) and keeps each opened
// (face, pixel size). Main thread only; layout code and the canvas share Fonts::shared().

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine::render {

enum class FontWeight : std::uint8_t { Regular, Medium, Bold };

// A concrete font file: the three Quicksand weights and the two DejaVu fallbacks.
enum class Face : std::uint8_t { Regular, Medium, Bold, Fallback, FallbackBold };

class Fonts {
public:
    static Fonts& shared();
    ~Fonts();

    // nullptr only when no font file at all could be opened.
    TTF_Font* font(Face face, int pixel_size);
    bool available() { return font(Face::Regular, 16) != nullptr; }

    // The face that should draw this text: the weight's own, or the fallback when the text
    // holds characters the weight's face does not have.
    Face face_for(FontWeight weight, std::string_view utf8);

    // Width of one line of text, in pixels at pixel_size.
    int measure(Face face, int pixel_size, std::string_view utf8);
    int line_skip(Face face, int pixel_size);
    int height(Face face, int pixel_size);

private:
    Fonts() = default;
    std::string path_for(Face face) const;
    std::map<std::pair<Face, int>, TTF_Font*> open_;
    bool ttf_ready_ = false;
    bool ttf_failed_ = false;
};

}  // namespace engine::render
