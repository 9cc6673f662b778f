/*
 * Spreads one flat text_ over wrapped lines: wrap_ holds where each line starts and ends, while
 * the caret and the anchor stay byte offsets into the text. sync brings wrap_ up to date, and the
 * const helpers that read lines count on it having run. Keys and the pointer only move the caret
 * or the scroll offset; render then makes the view follow. Long texts are measured bit by bit, by
 * update each frame and by render for the lines in sight, so the line count can change without an
 * edit.
 */
#include "engine/ui/TextArea.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.hpp"
#include "engine/render/Utf8.hpp"
#include "engine/ui/Shapes.hpp"
#include "engine/ui/Theme.hpp"

namespace engine::ui {

namespace {

constexpr float kPaddingX = 26, kPaddingY = 18;
constexpr float kWheelLines = 3;

}  // namespace

TextArea::TextArea(std::string ph) : InputField(std::move(ph)), placeholder_color(theme().placeholder) {
    multi_line_ = true;
}

render::TextStyle TextArea::wrap_style() const {
    auto s = style();
    s.line_spacing = line_spacing;
    return s;
}

float TextArea::line_height() const { return render::TextLayout::build("", wrap_style()).line_height(); }

Rect TextArea::text_area() const {
    const Rect r = rect();
    const float px = framed ? kPaddingX : 4, py = framed ? kPaddingY : 0;
    return {r.x + px, r.y + py, std::max(0.0f, r.w - 2 * px), std::max(0.0f, r.h - 2 * py)};
}

void TextArea::sync() {
    const float width = std::max(1.0f, text_area().w - 6);  // room for the caret at a line's end
    const render::TextStyle st = wrap_style();
    // revision_ stands in for comparing the text itself: code that changes text_ has to change it
    // too, or the old line breaks stay in use.
    if (wrapped_revision_ == revision_ && wrapped_width_ == width && wrapped_style_ == st) return;
    wrap_.update(text_, st, width);
    wrapped_revision_ = revision_;
    wrapped_width_ = width;
    wrapped_style_ = st;
}

// The view points into text_ and is good only until the text changes.
std::string_view TextArea::line_text(std::size_t line) const {
    const std::size_t a = wrap_.start(line);
    return std::string_view(text_).substr(a, wrap_.end(line) - a);
}

float TextArea::x_in_line(std::size_t line, std::size_t at) const {
    const std::size_t a = wrap_.start(line);
    if (at <= a) return 0;
    return render::TextLayout::build(std::string_view(text_).substr(a, at - a), wrap_style()).width();
}

// Steps from one character boundary to the next and keeps the nearest, so the result never splits
// a UTF-8 sequence. With boundaries at 0, 10 and 22 and x = 14 the distances are 14, 4 and 8: the
// walk stops at 22 and returns the boundary at 10. Each step lays out the line's beginning again,
// so long lines cost more.
std::size_t TextArea::index_in_line(std::size_t line, float x) const {
    const std::size_t a = wrap_.start(line), b = wrap_.end(line);
    std::size_t best = a;
    float best_d = std::fabs(x);
    for (std::size_t i = a; i < b;) {
        render::utf8_next(text_, i);
        const float d = x_in_line(line, i) - x;
        if (std::fabs(d) < best_d) best = i, best_d = std::fabs(d);
        if (d > 0) break;  // further characters only lie further right
    }
    return best;
}

std::size_t TextArea::caret_line() {
    sync();
    // The flag counts only while the caret is still where it was set; a caret moved by other code
    // makes it stale without anyone clearing it.
    return wrap_.line_of(caret_, at_end_ && at_end_caret_ == caret_);
}

float TextArea::max_scroll() {
    sync();
    return std::max(0.0f, wrap_.count() * line_height() - text_area().h);
}

void TextArea::set_scroll_offset(float y) { scroll_y_ = std::clamp(y, 0.0f, max_scroll()); }

void TextArea::keep_caret_in_view() {
    const float lh = line_height();
    const float top = caret_line() * lh, h = text_area().h;
    if (top < scroll_y_) scroll_y_ = top;
    if (top + lh > scroll_y_ + h) scroll_y_ = top + lh - h;
}

void TextArea::move_to_line(std::size_t line, float x, bool extend) {
    const std::size_t to = index_in_line(line, x);
    move_caret(to, extend);
    // At a soft break the end of one line and the start of the next are the same offset. The flag
    // says the caret belongs to the upper one.
    at_end_ = to == wrap_.end(line) && wrap_.soft_end(line);
    at_end_caret_ = to;
}

// More than a lookup: it also sets the end-of-line flag for the offset it returns, so the result
// is meant to become the caret.
std::size_t TextArea::index_at(Vec2 local) {
    sync();
    const Rect area = text_area();
    const float row = std::floor((local.y - area.y + scroll_y_) / line_height());
    // Clamped while still a float, since a negative row cannot be converted to an unsigned index.
    // Points above the text take the first line, points below it the last.
    const auto line = static_cast<std::size_t>(std::clamp(row, 0.0f, static_cast<float>(wrap_.count() - 1)));
    const std::size_t to = index_in_line(line, local.x - area.x);
    at_end_ = to == wrap_.end(line) && wrap_.soft_end(line);
    at_end_caret_ = to;
    return to;
}

void TextArea::pointer_down(const PointerEvent& e) {
    // Unlike the one-line field, the press that focuses the area places the caret too.
    if (!focused()) return;
    move_caret(index_at(e.local), (SDL_GetModState() & KMOD_SHIFT) != 0);
}

void TextArea::begin_drag(const PointerEvent& e) {
    if (!focused()) return;
    // Moves the press point into local coordinates, so the selection starts where the button went
    // down and not where the movement became a drag.
    anchor_ = index_at(e.press_position - e.position + e.local);
}

void TextArea::drag(const PointerEvent& e) {
    // Without focus a drag scrolls the text instead of selecting in it.
    if (!focused()) {
        set_scroll_offset(scroll_y_ - e.delta.y);
        return;
    }
    // anchor_ stays put, and what lies between the two is the selection.
    caret_ = index_at(e.local);
    caret_since_ = now();
}

void TextArea::scroll(Vec2 wheel) { set_scroll_offset(scroll_y_ - wheel.y * kWheelLines * line_height()); }

void TextArea::key_down(int key, int mods) {
    if (!composition_.empty()) return;  // the IME owns the keys while it composes
    const bool shift = (mods & KMOD_SHIFT) != 0;
    const bool ctrl = (mods & (KMOD_CTRL | KMOD_GUI)) != 0;
    // caret_line syncs first, so the wrap_ lookups below see current lines.
    const std::size_t line = caret_line();
    const std::size_t last = wrap_.count() - 1;
    // One line less than fits, so a page keeps a line of the previous one: an area of 200 with
    // lines of 40 moves by 4. It moves by at least one.
    const auto page = static_cast<std::size_t>(std::max(1.0f, std::floor(text_area().h / line_height()) - 1));
    auto vertical = [&](std::ptrdiff_t by) {
        // The wished-for x is kept through a run of vertical moves, so passing a short line does
        // not lose the column. A caret that is no longer where the last such move left it starts a
        // new run.
        if (goal_x_ < 0 || goal_caret_ != caret_) goal_x_ = x_in_line(line, caret_);
        const std::ptrdiff_t to = static_cast<std::ptrdiff_t>(line) + by;
        // Moving above the first line goes to the start of the text, below the last line to its
        // end.
        if (to < 0) move_caret(0, shift);
        else if (to > static_cast<std::ptrdiff_t>(last)) move_caret(text_.size(), shift);
        else move_to_line(static_cast<std::size_t>(to), goal_x_, shift);
        goal_caret_ = caret_;
    };
    switch (key) {
        case SDLK_UP: return vertical(-1);
        case SDLK_DOWN: return vertical(1);
        case SDLK_PAGEUP: return vertical(-static_cast<std::ptrdiff_t>(page));
        case SDLK_PAGEDOWN: return vertical(static_cast<std::ptrdiff_t>(page));
        case SDLK_HOME:
            move_caret(ctrl ? 0 : wrap_.start(line), shift);
            return;
        case SDLK_END:
            if (ctrl) {
                move_caret(text_.size(), shift);
            } else {
                move_caret(wrap_.end(line), shift);
                // Set after move_caret, because the flag is tied to the caret's new offset.
                // Without it, End on a soft-wrapped line would show the caret at the start of the
                // next.
                at_end_ = wrap_.soft_end(line);
                at_end_caret_ = caret_;
            }
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!ctrl) {
                insert("\n");
                return;
            }
            break;  // Ctrl+Enter submits, as Enter does in the one-line field
        default:
            break;
    }
    InputField::key_down(key, mods);
}

void TextArea::update() {
    InputField::update();
    // A long text's lines not measured yet: a frame's worth more.
    if (!wrap_.complete()) wrap_.advance();
}

void TextArea::render(render::Canvas& canvas) {
    sync();
    const Theme& t = theme();
    const Rect r = rect();
    if (framed) {
        const bool on = interactable() && !read_only;
        const float rad = std::min(t.radius, r.h / 2);
        if (focus_t_ > 0.01f) shapes::glow_outline(canvas, r, rad, 14, with_alpha(t.glow, 0.28f * focus_t_));
        canvas.fill_rounded_rect(r, rad, on ? t.field : with_alpha(t.field, 0.55f));
        canvas.stroke_rounded_rect(shapes::inset(r, 1), rad, 2, mix(t.field_edge, t.accent, focus_t_));
    }
    const Rect area = text_area();
    auto st = wrap_style();
    if (!interactable()) st.color = with_alpha(st.color, 0.6f);
    const auto probe = render::TextLayout::build("Ag", st);
    const float lh = probe.line_height(), glyph_h = probe.height();

    // Lines in sight that are only estimated yet are broken for real first (before and after the
    // view follows the caret).
    auto refine_in_sight = [&] {
        if (wrap_.complete()) return;
        wrap_.refine(static_cast<std::size_t>(std::max(0.0f, std::floor(scroll_y_ / lh) - 1)),
                     static_cast<std::size_t>(std::floor((scroll_y_ + area.h) / lh) + 1));
    };
    refine_in_sight();
    // While the area is being edited, a moved caret, a change, the focus itself or lines newly
    // measured bring the caret into view; a text set while it is not shows from its beginning.
    if (caret_ != shown_caret_ || revision_ != shown_revision_ || focused() != shown_focused_ ||
        wrap_.count() != shown_lines_) {
        if (focused()) keep_caret_in_view();
        else if (revision_ != shown_revision_) scroll_y_ = 0;
        shown_caret_ = caret_;
        shown_revision_ = revision_;
        shown_focused_ = focused();
        shown_lines_ = wrap_.count();
    }
    // Needed even when nothing moved the view, as the text or the area may have changed size and
    // left the offset past the end.
    set_scroll_offset(scroll_y_);
    // The view may have moved since the first pass and now show lines that are still estimates.
    refine_in_sight();
    if (wrap_.count() != shown_lines_ && focused()) {
        keep_caret_in_view();  // the lines refined in sight moved the caret
        set_scroll_offset(scroll_y_);
        shown_lines_ = wrap_.count();
    }

    laid_out_ = 0;
    // Marks above and below the letters (Devanagari's vowel signs) may reach past the text's
    // box: the clip leaves them room, inside the frame or on the page beneath.
    const float reach = framed ? kPaddingY - 4 : std::min(12.0f, lh * 0.3f);
    const Rect clip{area.x - 4, area.y - reach, area.w + 8, area.h + 2 * reach};
    canvas.push_clip(clip);
    // Taken only after refining, which can shift the line the caret is on.
    const std::size_t cline = caret_line();
    if (text_.empty() && composition_.empty()) {
        if (!placeholder.empty()) {
            auto ps = st;
            ps.color = placeholder_color;
            ps.weight = render::FontWeight::Regular;
            ps.wrap = true;
            ps.valign = render::VAlign::Top;
            canvas.draw_text(placeholder, ps, area);
        }
    } else {
        // Only lines that touch the clip are laid out, so drawing does not grow with the text's
        // length. reach is included for marks that stick out of lines just outside the area.
        const auto first = static_cast<std::size_t>(std::max(0.0f, std::floor((scroll_y_ - reach) / lh)));
        const std::size_t last = std::min(
            wrap_.count() - 1, static_cast<std::size_t>(std::floor((scroll_y_ + area.h + reach) / lh)));
        const auto [sel_a, sel_b] = std::minmax(anchor_, caret_);
        for (std::size_t i = first; i <= last; ++i) {
            const float y = std::round(area.y + i * lh - scroll_y_);
            const std::size_t a = wrap_.start(i), b = wrap_.end(i);
            // A selection that began earlier and ends exactly at this line's start belongs to the
            // lines above, so the last condition leaves this line unmarked.
            if (focused() && sel_a != sel_b && sel_a <= b && sel_b >= a && !(sel_b == a && i > 0 && sel_a < a)) {
                const float x0 = x_in_line(i, std::max(sel_a, a));
                // A selection that goes on past the line shows a little past its end.
                const float x1 = x_in_line(i, std::min(sel_b, b)) + (sel_b > b ? font_size * 0.3f : 0);
                if (x1 > x0) canvas.fill_rounded_rect({area.x + x0, y, x1 - x0, glyph_h}, 6, t.selection);
            }
            std::string shown(line_text(i));
            // The IME's composition goes into this copy only and text_ stays as it is; caret_ - a
            // is the caret's offset within the line.
            if (i == cline && !composition_.empty()) shown.insert(caret_ - a, composition_);
            // The line is already broken, so its box is made far wider than the area and does not
            // limit it again.
            if (!shown.empty()) canvas.draw_text(shown, st, {area.x, y, std::max(area.w, 4096.0f), lh});
            ++laid_out_;
        }
    }
    if (focused() && !read_only) {
        const float cx = area.x + x_in_line(cline, caret_);
        const float cy = std::round(area.y + cline * lh - scroll_y_);
        if (!composition_.empty()) {
            const float cw = render::TextLayout::build(composition_, st).width();
            canvas.draw_line({cx, cy + glyph_h + 2}, {cx + cw, cy + glyph_h + 2}, 2, t.accent_soft);
        }
        // The caret shows during the first half of each 1.06 cycle counted from caret_since_, so
        // resetting that on a move makes it visible at once.
        if (std::fmod(now() - caret_since_, 1.06) < 0.53) {
            const float x = cx + (composition_.empty() ? 0 : render::TextLayout::build(composition_, st).width());
            const float h = font_size * 1.15f;
            canvas.fill_rounded_rect({x - 1.5f, cy + (glyph_h - h) / 2, 3, h}, 1.5f, t.accent);
        }
    }
    canvas.pop_clip();

    // Where the view stands in a text longer than it.
    if (const float m = max_scroll(); m > 0) {
        const float track = area.h, content = track + m;
        // An area of 300 over text 900 high has m = 600 and a thumb of 300 * 300 / 900 = 100;
        // scrolled by 300, it sits (300 - 100) * 0.5 = 100 below the top. The minimum of 40 keeps
        // it visible in very long texts.
        const float thumb = std::max(40.0f, track * track / content);
        const float ty = area.y + (track - thumb) * (scroll_y_ / m);
        const float tx = framed ? r.x + r.w - 12 : area.x + area.w + 6;
        canvas.fill_rounded_rect({tx, ty, 5, thumb}, 2.5f, with_alpha(st.color, 0.28f));
    }
}

void TextArea::describe(nlohmann::ordered_json& entry) const {
    InputField::describe(entry);
    entry["multiLine"] = true;
    // Reports the lines as of the last sync, partly estimated until wrap_ is complete.
    entry["lines"] = wrap_.count();
}

}  // namespace engine::ui
