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

void LineWrap::measure_from(std::size_t line, const std::vector<std::size_t>& old, std::size_t j,
                            std::size_t old_real, std::ptrdiff_t delta, std::size_t new_end) {
    const std::string_view now = text_;
    starts_.resize(line + 1);
    std::size_t budget = kLinesPerUpdate;
    for (std::size_t p = starts_.back(); p < now.size();) {
        if (budget-- == 0) {
            real_ = starts_.size();
            complete_ = false;
            estimate_tail();
            return;
        }
        const std::size_t q = next_break(p);
        if (q >= now.size() && now.back() != '\n') break;
        if (q >= new_end && q < now.size()) {
            // Past the change the text is the old one moved by delta: once a break lands where
            // an old one did, every later break does too.
            const std::size_t was = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(q) - delta);
            while (j < old_real && old[j] < was) ++j;
            if (j < old_real && old[j] == was) {
                for (; j < old_real; ++j)
                    starts_.push_back(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(old[j]) + delta));
                real_ = starts_.size();
                complete_ = old_real == old.size();
                if (!complete_) estimate_tail();
                return;
            }
        }
        starts_.push_back(q);
        p = q;
    }
    real_ = starts_.size();
    complete_ = true;
}

void LineWrap::estimate_tail() {
    const std::string_view text = text_;
    const std::size_t n = text.size();
    // As many bytes a line as the measured lines hold on average.
    const std::size_t per_line =
        real_ > 1 ? starts_[real_ - 1] / (real_ - 1)
                  : static_cast<std::size_t>(width_ / std::max(1.0f, style_.size * 0.5f));
    // A little short of it, so estimated lines seldom run past the edge.
    const std::size_t step = std::clamp<std::size_t>(per_line * 5 / 6, 8, 1000);
    for (std::size_t p = starts_.back(); p < n;) {
        const std::size_t nl = text.find('\n', p);
        std::size_t q = p + step;
        if (nl != std::string_view::npos && nl < q) {
            q = nl + 1;
        } else if (q < n) {
            const std::size_t space = text.find(' ', q);
            if (space != std::string_view::npos && space - q < step && (nl == std::string_view::npos || space < nl))
                q = space + 1;
            while (q < n && (static_cast<unsigned char>(text[q]) & 0xC0) == 0x80) ++q;
        }
        if (q >= n) {
            if (text.back() == '\n') starts_.push_back(n);
            break;
        }
        starts_.push_back(q);
        p = q;
    }
}

void LineWrap::refine(std::size_t first, std::size_t last) {
    if (complete_ || last + 1 < real_) return;
    const std::size_t from = std::max(first, real_ - 1);
    if (from >= starts_.size()) return;
    // Broken for real from an estimated start: what shows fits its width, though the measuring
    // may still move a word between these lines once it gets here.
    starts_.resize(from + 1);
    const std::size_t n = text_.size();
    for (std::size_t p = starts_.back(), k = from; p < n && k <= last; ++k) {
        const std::size_t q = next_break(p);
        if (q >= n && text_.back() != '\n') break;
        starts_.push_back(q);
        p = q;
    }
    if (from + 1 == real_) real_ = starts_.size();  // measured from a real start: real too
    estimate_tail();
}

void LineWrap::advance() {
    if (complete_) return;
    measure_from(real_ - 1, {}, 0, 0, 0, std::string::npos);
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
    if (!complete_ && line + 1 >= real_) {
        // Within what is not measured yet: the measured lines stand, the rest is estimated anew.
        starts_.resize(real_);
        measure_from(real_ - 1, {}, 0, 0, 0, std::string::npos);
        return;
    }
    const std::vector<std::size_t> old = std::move(starts_);
    starts_.assign(old.begin(), old.begin() + line + 1);
    measure_from(line, old, line + 1, complete_ ? old.size() : real_, delta, new_end);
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
        starts_.assign(1, 0);
        measure_from(0, {}, 0, 0, 0, std::string::npos);
        return;
    }
    if (text == text_) return;
    std::string old = std::move(text_);
    text_ = std::string(text);
    rewrap_change(old);
}

}  // namespace engine::ui
