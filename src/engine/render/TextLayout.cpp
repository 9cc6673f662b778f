#include "engine/render/TextLayout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/RichText.hpp"
#include "engine/render/Utf8.hpp"

namespace engine::render {
namespace {

// One word, one run of spaces, or a line break, in one style.
struct Piece {
    enum Kind { Word, Space, Break } kind;
    std::string text;
    Face face;
    Color color;
    float width = 0;
};

// Whether a face draws one script of its own (its runs may be shaped right to left, so the
// spaces between its words belong to the run).
bool script_face(Face f) {
    return f != Face::Regular && f != Face::Medium && f != Face::Bold && f != Face::Fallback &&
           f != Face::FallbackBold;
}

// Splits a word into pieces of one face each, chosen per character; marks, joiners and emoji
// modifiers stay with the character before them, and joiners and variation selectors that no
// face draws are left out of what is drawn.
void split_word(std::string_view word, FontWeight weight, const Piece& like, std::vector<Piece>& out) {
    Fonts& fonts = Fonts::shared();
    std::size_t start = out.size();
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t from = i;
        const std::uint32_t cp = utf8_next(word, i);
        const std::string_view ch = word.substr(from, i - from);
        const bool joins = Fonts::joins_previous(cp) && out.size() > start;
        if (Fonts::invisible(cp)) continue;
        const Face face = joins ? out.back().face : fonts.face_for_char(weight, cp);
        if (out.size() > start && out.back().face == face) {
            out.back().text += ch;
        } else {
            Piece p = like;
            p.text = std::string(ch);
            p.face = face;
            out.push_back(std::move(p));
        }
    }
}

std::vector<Piece> split_pieces(const std::vector<TextSpan>& spans, const TextStyle& style, int px) {
    Fonts& fonts = Fonts::shared();
    std::vector<Piece> pieces;
    for (const auto& span : spans) {
        const FontWeight weight = span.bold ? FontWeight::Bold : style.weight;
        const Face own = fonts.face_for_char(weight, 'a');
        std::string_view s = span.text;
        std::size_t i = 0;
        while (i < s.size()) {
            Piece::Kind kind = s[i] == '\n' ? Piece::Break : s[i] == ' ' || s[i] == '\t' ? Piece::Space : Piece::Word;
            std::size_t j = i + 1;
            if (kind != Piece::Break) {
                while (j < s.size() && s[j] != '\n' && ((s[j] == ' ' || s[j] == '\t') == (kind == Piece::Space))) ++j;
            }
            Piece p{kind, std::string(s.substr(i, j - i)), own, span.color};
            if (kind == Piece::Space) std::replace(p.text.begin(), p.text.end(), '\t', ' ');
            if (kind == Piece::Word) split_word(s.substr(i, j - i), weight, p, pieces);
            else pieces.push_back(std::move(p));
            i = j;
        }
    }
    // Spaces between two words of one script face join their run, so a right-to-left phrase is
    // shaped, and ordered, as a whole.
    for (std::size_t k = 1; k + 1 < pieces.size(); ++k) {
        Piece& sp = pieces[k];
        if (sp.kind == Piece::Space && pieces[k - 1].kind == Piece::Word && pieces[k + 1].kind == Piece::Word &&
            pieces[k - 1].face == pieces[k + 1].face && script_face(pieces[k - 1].face))
            sp.face = pieces[k - 1].face;
    }
    for (auto& p : pieces)
        if (p.kind != Piece::Break) p.width = static_cast<float>(fonts.measure(p.face, px, p.text));
    return pieces;
}

// Breaks a word that is wider than a whole line into single characters.
std::vector<Piece> split_characters(const Piece& word, int px) {
    std::vector<Piece> out;
    for (std::size_t i = 0; i < word.text.size();) {
        const std::size_t start = i;
        utf8_next(word.text, i);
        Piece p = word;
        p.text = word.text.substr(start, i - start);
        p.width = static_cast<float>(Fonts::shared().measure(p.face, px, p.text));
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

std::string TextLayout::elide(std::string_view text, const TextStyle& style, float max_width) {
    TextStyle one = style;
    one.wrap = false;
    if (build(text, one).width() <= max_width) return std::string(text);
    // The longest start of the text that fits with the ellipsis, found by halving.
    std::vector<std::size_t> ends;  // byte offsets after each character
    for (std::size_t i = 0; i < text.size();) {
        utf8_next(text, i);
        ends.push_back(i);
    }
    const std::string dots = "\xE2\x80\xA6";
    std::size_t lo = 0, hi = ends.size();  // characters kept: lo fits, hi does not
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (build(std::string(text.substr(0, ends[mid - 1])) + dots, one).width() <= max_width) lo = mid;
        else hi = mid;
    }
    std::string kept(text.substr(0, lo == 0 ? 0 : ends[lo - 1]));
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    return kept + dots;
}

TextLayout TextLayout::build(std::string_view text, const TextStyle& style, float max_width) {
    TextLayout layout;
    layout.style_ = style;
    const int px = std::max(1, static_cast<int>(std::lround(style.size)));
    Fonts& fonts = Fonts::shared();
    layout.font_px_ = px;
    layout.line_height_ = fonts.line_skip(Face::Regular, px) * style.line_spacing;
    layout.glyph_height_ = static_cast<float>(fonts.height(Face::Regular, px));
    if (text.empty()) return layout;

    const auto spans = style.rich_text ? parse_rich_text(text, style.color, style.weight == FontWeight::Bold)
                                       : std::vector<TextSpan>{{std::string(text), style.color, false}};
    const auto pieces = split_pieces(spans, style, px);
    const bool wrap = style.wrap && max_width > 0;

    // Lines are first gathered as pieces, then merged into runs of one face and colour.
    std::vector<std::vector<Piece>> lines(1);
    float line_w = 0;
    std::vector<Piece> spaces;  // held back until a word follows them on the same line
    auto new_line = [&] {
        lines.emplace_back();
        line_w = 0;
        spaces.clear();
    };
    auto place = [&](const std::vector<Piece>& word) {
        float word_w = 0, space_w = 0;
        for (const auto& p : word) word_w += p.width;
        for (const auto& p : spaces) space_w += p.width;
        // A run drawn whole can come out a pixel or so wider per piece than its pieces measured
        // one by one (kerning across them, rounding of each), so each piece on the line counts
        // a pixel more.
        const float slack = static_cast<float>(lines.back().size() + spaces.size() + word.size());
        if (wrap && !lines.back().empty() && line_w + space_w + word_w + slack > max_width) {
            new_line();
            space_w = 0;
        }
        if (wrap && word_w > max_width && word.size() > 0) {
            for (const auto& p : spaces) lines.back().push_back(p), line_w += p.width;
            spaces.clear();
            // Letters are measured together with those before them on the line, since a run's
            // width is not the sum of its letters' widths.
            float seg_start = line_w;
            std::string seg;
            Face seg_face = word.front().face;
            for (const auto& w : word) {
                for (auto& c : split_characters(w, px)) {
                    if (c.face != seg_face) seg_start = line_w, seg.clear(), seg_face = c.face;
                    const float with = seg_start + fonts.measure(c.face, px, seg + c.text);
                    if (!lines.back().empty() && with > max_width) {
                        new_line();
                        seg_start = 0, seg.clear();
                    }
                    seg += c.text;
                    line_w = seg_start + fonts.measure(c.face, px, seg);
                    lines.back().push_back(std::move(c));
                }
            }
            return;
        }
        for (const auto& p : spaces) lines.back().push_back(p);
        for (const auto& p : word) lines.back().push_back(p);
        line_w += space_w + word_w;
        spaces.clear();
    };

    std::vector<Piece> word;
    for (const auto& p : pieces) {
        if (p.kind == Piece::Word) {
            word.push_back(p);
            continue;
        }
        if (!word.empty()) place(word), word.clear();
        if (p.kind == Piece::Break) {
            new_line();
        } else {
            spaces.push_back(p);
        }
    }
    if (!word.empty()) place(word);
    // Spaces at the very end still count on unwrapped lines (a caret after typed spaces).
    if (!wrap) {
        for (const auto& p : spaces) lines.back().push_back(p);
    }

    for (const auto& pieces_of_line : lines) {
        Line line;
        for (const auto& p : pieces_of_line) {
            if (!line.runs.empty() && line.runs.back().face == p.face && line.runs.back().color == p.color) {
                line.runs.back().text += p.text;
            } else {
                line.runs.push_back({p.text, p.face, p.color});
            }
        }
        // Kerning within a run makes its width differ from the sum of its pieces.
        for (auto& run : line.runs) {
            run.x = line.width;
            run.width = static_cast<float>(fonts.measure(run.face, px, run.text));
            line.width += run.width;
        }
        layout.width_ = std::max(layout.width_, line.width);
        layout.lines_.push_back(std::move(line));
    }
    return layout;
}

float TextLayout::height() const {
    if (lines_.empty()) return 0;
    return (lines_.size() - 1) * line_height_ + glyph_height_;
}

Vec2 TextLayout::line_origin(std::size_t line, Rect rect) const {
    const float w = line < lines_.size() ? lines_[line].width : 0;
    float x = rect.x;
    if (style_.align == HAlign::Center) x += (rect.w - w) / 2;
    if (style_.align == HAlign::Right) x += rect.w - w;
    float y = rect.y;
    if (style_.valign == VAlign::Middle) y += (rect.h - height()) / 2;
    if (style_.valign == VAlign::Bottom) y += rect.h - height();
    return {std::round(x), std::round(y + line * line_height_)};
}

}  // namespace engine::render
