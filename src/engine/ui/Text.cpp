/*
 * Draws and measures labels, counting length in code points rather than bytes. render and
 * preferred_size both take their string from shown_text, so the measured size is that of the cut
 * text.
 */
#include "engine/ui/Text.hpp"

#include "engine/render/Canvas.hpp"
#include "engine/render/RichText.hpp"
#include "engine/render/Utf8.hpp"
#include "engine/ui/Theme.hpp"

namespace engine::ui {

std::size_t utf8_length(std::string_view text) {
    std::size_t n = 0;
    // utf8_next moves i past one character, so the loop itself advances only n.
    for (std::size_t i = 0; i < text.size(); ++n) render::utf8_next(text, i);
    return n;
}

std::string pad_field(std::string_view text, int width) {
    // The sign picks the side: "abc" in width 5 gets two spaces in front, in width -5 two behind.
    const std::size_t w = static_cast<std::size_t>(width < 0 ? -width : width);
    const std::size_t len = utf8_length(text);
    if (len >= w) return std::string(text);
    const std::string pad(w - len, ' ');
    return width < 0 ? std::string(text) + pad : pad + std::string(text);
}

Text::Text(std::string text) : Text(std::move(text), text_style(theme().font_body, theme().text)) {}

Text::Text(std::string text, const render::TextStyle& s) : style(s), text_(std::move(text)) {
    raycast_target = false;
}

std::string Text::shown_text() const {
    if (max_characters <= 0) return text_;
    // Cut the visible characters, keeping the markup out of the count.
    const std::string plain = style.rich_text ? render::strip_rich_text(text_) : text_;
    // A text that fits is returned with its markup; a cut one is built from the stripped text and
    // loses it. The ellipsis comes on top of the limit.
    if (utf8_length(plain) <= static_cast<std::size_t>(max_characters)) return text_;
    std::size_t i = 0;
    for (int k = 0; k < max_characters && i < plain.size(); ++k) render::utf8_next(plain, i);
    return plain.substr(0, i) + "\xE2\x80\xA6";
}

Vec2 Text::preferred_size(float max_width) const {
    return render::TextLayout::build(shown_text(), style, max_width).size();
}

void Text::render(render::Canvas& canvas) {
    if (text_.empty()) return;
    const Rect r = rect();
    canvas.draw_text(shown_text(), style, r);
}

}  // namespace engine::ui
