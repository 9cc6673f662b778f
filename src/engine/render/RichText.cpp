/*
 * Turns markup into styled runs of text in one left-to-right pass. A scanner cuts the string into
 * plain pieces and recognised tags and hands them to two callbacks, which share a list of open
 * tags that decides the style of the next piece. A tag the callbacks turn down stays in the text.
 * Stripping goes through the same parse, so it drops exactly the tags that take effect there.
 */
#include "engine/render/RichText.hpp"

#include <utility>

namespace engine::render {
namespace {

// Measured from the < to the >, so a body may have at most 47 characters; anything longer stays
// literal text.
constexpr std::size_t kMaxTagLength = 48;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    std::string_view name;
    Color color;
};
constexpr Named kNames[] = {
    {"black", {0, 0, 0, 255}},       {"white", {255, 255, 255, 255}}, {"red", {255, 0, 0, 255}},
    {"green", {0, 128, 0, 255}},     {"lime", {0, 255, 0, 255}},      {"blue", {0, 0, 255, 255}},
    {"yellow", {255, 255, 0, 255}},  {"cyan", {0, 255, 255, 255}},    {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}}, {"orange", {255, 165, 0, 255}},  {"purple", {128, 0, 128, 255}},
    {"grey", {128, 128, 128, 255}},  {"gray", {128, 128, 128, 255}},  {"brown", {165, 42, 42, 255}},
    {"silver", {192, 192, 192, 255}}, {"navy", {0, 0, 128, 255}},     {"teal", {0, 128, 128, 255}},
};

enum class TagKind { Bold, Colour };

// color means something only for an opening Colour tag; the others carry a default one.
struct Tag {
    TagKind kind;
    bool closing;
    Color color;
};

// Reads the tag whose body (without < and >) is given; nullopt when it is not one of ours.
std::optional<Tag> read_tag(std::string_view body) {
    if (body == "b") return Tag{TagKind::Bold, false, {}};
    if (body == "/b") return Tag{TagKind::Bold, true, {}};
    if (body == "/color") return Tag{TagKind::Colour, true, {}};
    constexpr std::string_view prefix = "color=";
    if (body.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view value = body.substr(prefix.size());
    // The size check keeps a lone quote mark from counting as both ends. Quotes that do not match
    // stay in the value, and parse_color then rejects it.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    auto color = parse_color(value);
    if (!color) return std::nullopt;
    return Tag{TagKind::Colour, false, *color};
}

// on_text may receive empty pieces. on_tag returns whether it used the tag; if not, the tag's
// characters go out later as text.
template <class OnText, class OnTag>
void scan(std::string_view s, OnText on_text, OnTag on_tag) {
    std::size_t i = 0, text_start = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            std::size_t end = s.find('>', i + 1);
            std::size_t next_open = s.find('<', i + 1);
            // A second < before the > makes the first one a stray: in "a <b <b>c" only the second
            // <b> is read. With no later <, next_open is npos, which is larger than any position,
            // so the test still passes.
            if (end != std::string_view::npos && end - i <= kMaxTagLength && end < next_open) {
                if (auto tag = read_tag(s.substr(i + 1, end - i - 1))) {
                    // The text before the tag keeps the style that was in force for it.
                    on_text(s.substr(text_start, i - text_start));
                    // Set before on_tag answers, so a refused tag becomes the start of the next
                    // piece instead of being lost.
                    text_start = i;
                    if (on_tag(*tag)) {
                        i = text_start = end + 1;
                        continue;
                    }
                }
            }
        }
        ++i;
    }
    on_text(s.substr(text_start));
}

}  // namespace

std::optional<Color> parse_color(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        // This check comes before the loop because it also keeps the index within the eight
        // entries of d.
        if (v.size() != 3 && v.size() != 6 && v.size() != 8) return std::nullopt;
        int d[8] = {};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if ((d[i] = hex_digit(v[i])) < 0) return std::nullopt;
        }
        auto byte = [&](int i) { return static_cast<std::uint8_t>(d[i] * 16 + d[i + 1]); };
        // Times 17 doubles a hex digit: f gives 15 * 17 = 255, and 8 gives 136, the same as 88.
        if (v.size() == 3) {
            return Color{static_cast<std::uint8_t>(d[0] * 17), static_cast<std::uint8_t>(d[1] * 17),
                         static_cast<std::uint8_t>(d[2] * 17), 255};
        }
        return Color{byte(0), byte(2), byte(4), v.size() == 8 ? byte(6) : std::uint8_t{255}};
    }
    // The match is exact and the names are lower case, so "Red" is not found, though hex digits
    // may be in either case.
    for (const auto& n : kNames) {
        if (n.name == v) return n.color;
    }
    return std::nullopt;
}

std::vector<TextSpan> parse_rich_text(std::string_view markup, Color base, bool base_bold) {
    struct Open {
        TagKind kind;
        Color color;
    };
    std::vector<Open> open;
    std::vector<TextSpan> spans;
    // Walks from the outermost open tag to the innermost, so the last colour wins, while bold only
    // adds up. A bold base therefore stays bold whatever the tags say.
    auto current = [&] {
        TextSpan span{{}, base, base_bold};
        for (const auto& o : open) {
            if (o.kind == TagKind::Bold) span.bold = true;
            else span.color = o.color;
        }
        return span;
    };
    auto on_text = [&](std::string_view text) {
        if (text.empty()) return;
        TextSpan style = current();
        // Joining equal styles keeps a refused tag from splitting the text: "a</b>c" arrives in
        // two pieces but gives one span.
        if (!spans.empty() && spans.back().color == style.color && spans.back().bold == style.bold) {
            spans.back().text += text;
        } else {
            style.text = text;
            spans.push_back(std::move(style));
        }
    };
    auto on_tag = [&](const Tag& tag) {
        if (!tag.closing) {
            open.push_back({tag.kind, tag.color});
            return true;
        }
        // A closing tag ends the innermost open tag of its kind, even when tags cross.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (it->kind == tag.kind) {
                // A reverse iterator's base() is one past its element, hence the step. In
                // "<b>x<color=red>y</b>z</color>" the </b> removes the first entry and leaves the
                // colour, so z is red but not bold.
                open.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    };
    scan(markup, on_text, on_tag);
    return spans;
}

std::string strip_rich_text(std::string_view markup) {
    std::string out;
    for (const auto& span : parse_rich_text(markup, {}, false)) out += span.text;
    return out;
}

}  // namespace engine::render
