#pragma once
// Rich-text markup: <color=#rrggbb>..</color> (also #rrggbbaa, a few colour names and quoted
// values) and <b>..</b>, nested freely. Pure functions; anyone may call them.
// Anything that is not a well-formed tag, and any closing tag with nothing open to close, is
// ordinary text and shows literally. A tag left open runs to the end of the text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Types.hpp"

namespace engine::render {

struct TextSpan {
    std::string text;
    Color color;
    bool bold = false;
    bool operator==(const TextSpan&) const = default;
};

std::vector<TextSpan> parse_rich_text(std::string_view markup, Color base, bool base_bold = false);
// The text without its tags, as the reader sees it.
std::string strip_rich_text(std::string_view markup);
// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name ("red", "white", ...).
std::optional<Color> parse_color(std::string_view value);

}  // namespace engine::render
