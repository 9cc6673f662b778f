#pragma once
// TextLayout: a text broken into lines and styled runs, measured in design units, ready for
// Canvas::draw_text. Built from plain text or rich-text markup (see RichText.hpp) with word
// wrapping to a width, hard line breaks, alignment within a rectangle and line spacing.
// A value type; build it on the main thread (it measures with Fonts::shared()).

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Fonts.hpp"
#include "engine/render/Types.hpp"

namespace engine::render {

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
    float size = 36;  // design units (pixel size of the font at 1920x1080)
    FontWeight weight = FontWeight::Regular;
    Color color{255, 255, 255, 255};
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = true;
    float line_spacing = 1.0f;  // multiple of the font's own line height
    bool rich_text = true;
    bool operator==(const TextStyle&) const = default;
};

class TextLayout {
public:
    struct Run {
        std::string text;
        Face face = Face::Regular;
        Color color;
        float x = 0, width = 0;  // from the line's left edge
    };
    struct Line {
        std::vector<Run> runs;
        float width = 0;
    };

    // max_width <= 0 (or style.wrap false) breaks lines only at '\n'.
    static TextLayout build(std::string_view text, const TextStyle& style, float max_width = 0);
    // A one-line plain text as it fits in `max_width`: whole when it fits, else cut at a
    // character and ended with an ellipsis ("Non-Bin…").
    static std::string elide(std::string_view text, const TextStyle& style, float max_width);

    const std::vector<Line>& lines() const { return lines_; }
    const TextStyle& style() const { return style_; }
    int font_pixels() const { return font_px_; }
    float line_height() const { return line_height_; }  // distance between baselines
    float width() const { return width_; }
    float height() const;
    Vec2 size() const { return {width(), height()}; }
    // Top-left corner of a line's box when the whole text is aligned inside rect.
    Vec2 line_origin(std::size_t line, Rect rect) const;

private:
    TextStyle style_;
    std::vector<Line> lines_;
    int font_px_ = 0;
    float line_height_ = 0, glyph_height_ = 0, width_ = 0;
};

}  // namespace engine::render
