#pragma once
// Text: a label. Plain or rich text (<color=#rrggbb>, <b>) laid out by the renderer's
// TextLayout in the node's rectangle, with alignment, wrapping, size and colour from `style`.
// `max_characters` cuts long texts with an ellipsis. The pointer passes through labels unless
// raycast_target is set.

#include <string>
#include <string_view>

#include "engine/render/TextLayout.hpp"
#include "engine/ui/Widget.hpp"

namespace engine::ui {

class Text : public Widget {
public:
    explicit Text(std::string text = {});
    Text(std::string text, const render::TextStyle& style);

    render::TextStyle style;
    int max_characters = 0;  // 0: no limit

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    // What is drawn: the text cut to max_characters.
    std::string shown_text() const;
    // The size the text takes when wrapped to max_width (0: no wrapping).
    Vec2 preferred_size(float max_width = 0) const;

    void render(render::Canvas& canvas) override;

    std::string_view automation_kind() const override { return "text"; }
    std::optional<std::string> auto_text() const override { return text_; }

private:
    std::string text_;
};

// A field of a fixed width in characters, as composite formats write "{0,20}" (right-aligned)
// and "{0,-20}" (left-aligned): padded with spaces, or written whole when longer.
std::string pad_field(std::string_view text, int width);
// Number of characters (code points) in UTF-8 text.
std::size_t utf8_length(std::string_view text);

}  // namespace engine::ui
