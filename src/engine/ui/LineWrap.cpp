#include "engine/ui/LineWrap.hpp"

#include <algorithm>

#include "engine/render/Fonts.hpp"
#include "engine/render/Utf8.hpp"

namespace engine::ui {

namespace {

constexpr std::size_t kMaxCachedWidths = 65536;

bool is_space(char c) { return c == ' ' || c == '\t'; }
bool is_break(char c) { return is_space(c) || c == '\n'; }

}  // namespace

float LineWrap::measure(std::string_view piece) {
    std::string key(piece);
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    if (widths_.size() >= kMaxCachedWidths) widths_.clear();
    const float w = render::TextLayout::build(piece, style_).width();
    widths_.emplace(std::move(key), w);
    return w;
}

std::size_t LineWrap::end(std::size_t line) const {
    if (line + 1 >= starts_.size()) return text_.size();
    const std::size_t next = starts_[line + 1];
    return text_[next - 1] == '\n' ? next - 1 : next;
}

bool LineWrap::soft_end(std::size_t line) const {
    return line + 1 < starts_.size() && text_[starts_[line + 1] - 1] != '\n';
}

std::size_t LineWrap::line_of(std::size_t at, bool at_end) const {
    std::size_t line = std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin() - 1;
    if (at_end && line > 0 && starts_[line] == at && soft_end(line - 1)) --line;
    return line;
}

std::size_t LineWrap::next_break(std::size_t from) {
    ++broken_;
    const std::string_view text = text_;
    const std::size_t n = text.size();
    // Each piece on the line counts a unit more: a line drawn as one run can come out a little
    // wider than its pieces measured one by one.
    float used = 0;
    int pieces = 0;
    bool has_word = false;
    for (std::size_t i = from; i < n;) {
        if (text[i] == '\n') return i + 1;
        std::size_t j = i;
        if (is_space(text[i])) {
            while (j < n && is_space(text[j])) ++j;
            used += measure(text.substr(i, j - i));  // spaces stay on their line, past its edge
            ++pieces;
            i = j;
            continue;
        }
        while (j < n && !is_break(text[j])) ++j;
        const std::string_view word = text.substr(i, j - i);
        const float w = measure(word);
        if (used + w + pieces + 1 <= width_) {
            used += w;
            ++pieces;
            has_word = true;
            i = j;
            continue;
        }
        if (has_word) return i;
        // A word wider than the line: as many of its characters as fit (one at least, unless
        // spaces already stand before it), never parting a mark from its letter.
        std::vector<std::size_t> ends;
        for (std::size_t k = 0; k < word.size();) {
            render::utf8_next(word, k);
            std::size_t after = k;
            if (k < word.size()) {
                std::size_t peek = k;
                if (render::Fonts::joins_previous(render::utf8_next(word, peek))) continue;
            }
            ends.push_back(after);
        }
        std::size_t lo = 0, hi = ends.size();  // lo characters fit, hi do not (or all)
        while (hi - lo > 1) {
            const std::size_t mid = (lo + hi) / 2;
            if (used + render::TextLayout::build(word.substr(0, ends[mid - 1]), style_).width() + pieces + 1 <=
                width_)
                lo = mid;
            else
                hi = mid;
        }
        if (lo == 0) return i > from ? i : i + ends[0];
        return i + ends[lo - 1];
    }
    return n;
}

void LineWrap::rewrap_all() {
    starts_.assign(1, 0);
    for (std::size_t p = 0; p < text_.size();) {
        const std::size_t q = next_break(p);
        if (q >= text_.size() && text_.back() != '\n') break;
        starts_.push_back(q);
        p = q;
    }
}

void LineWrap::rewrap_change(std::string_view old_text) {
    const std::string_view now = text_;
    std::size_t a = 0;
    const std::size_t common = std::min(old_text.size(), now.size());
    while (a < common && old_text[a] == now[a]) ++a;
    std::size_t tail = 0;
    while (tail < common - a && old_text[old_text.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
    const std::size_t new_end = now.size() - tail;
    const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(now.size()) - static_cast<std::ptrdiff_t>(old_text.size());

    // From the line before the one that holds the changed word: a shorter first word may now
    // fit on the line above.
    std::size_t from = a;
    while (from > 0 && !is_break(now[from - 1])) --from;
    std::size_t line = std::upper_bound(starts_.begin(), starts_.end(), from) - starts_.begin() - 1;
    if (line > 0) --line;

    std::vector<std::size_t> old_starts = std::move(starts_);
    starts_.assign(old_starts.begin(), old_starts.begin() + line + 1);
    std::size_t j = line + 1;  // the first old start not yet passed
    for (std::size_t p = starts_.back(); p < now.size();) {
        const std::size_t q = next_break(p);
        if (q >= now.size() && now.back() != '\n') break;
        if (q >= new_end && q < now.size()) {
            // Past the change the text is the old one moved by delta: once a break lands where
            // an old one did, every later break does too.
            const std::size_t was = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(q) - delta);
            while (j < old_starts.size() && old_starts[j] < was) ++j;
            if (j < old_starts.size() && old_starts[j] == was) {
                for (; j < old_starts.size(); ++j)
                    starts_.push_back(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(old_starts[j]) + delta));
                return;
            }
        }
        starts_.push_back(q);
        p = q;
    }
}

void LineWrap::update(std::string_view text, const render::TextStyle& given, float width) {
    render::TextStyle style = given;
    style.wrap = false;
    style.rich_text = false;
    style.color = render::Color{255, 255, 255, 255};  // widths do not depend on it
    if (!(style == style_) || width != width_) {
        style_ = style;
        width_ = width;
        widths_.clear();
        text_ = std::string(text);
        rewrap_all();
        return;
    }
    if (text == text_) return;
    std::string old = std::move(text_);
    text_ = std::string(text);
    rewrap_change(old);
}

}  // namespace engine::ui
