/*
 * Edits, filters and draws one line of UTF-8 text. Typed, pasted and automated characters all pass
 * through insert(), which replaces the selection, checks each character and raises a single change
 * event. The selection is the range between anchor_ and caret_, both byte offsets into text_;
 * drawing works in offsets into the shown text, which differ when masked. Each render() first
 * places the window of characters to lay out, then measures the caret, then adjusts the scroll;
 * pointer hits reuse the window and scroll left by the last render.
 */
#include "engine/ui/InputField.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Utf8.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Shapes.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"

namespace engine::ui {

namespace {

// Must stay three bytes long: display_text() and shown_offset() count three bytes per masked
// character.
constexpr const char* kBullet = "\xE2\x80\xA2";
constexpr float kPadding = 26;

// Encodes one code point in one to four bytes. For example, 0xE9 falls in the two-byte range: 0xE9
// >> 6 is 3, giving 0xC3, and the low six bits, 0x29, give 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Letters beyond ASCII count as letters for names (accents, other scripts).
bool is_letter(char32_t c) { return is_ascii_letter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); }

// Steps back over continuation bytes (those of the form 10xxxxxx) to the lead byte, then decodes
// forward from it. Returns 0 at the start of the text, which validate() treats as having no
// character before.
char32_t char_before(const std::string& s, std::size_t at) {
    if (at == 0) return 0;
    std::size_t i = at - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    std::size_t j = i;
    return render::utf8_next(s, j);
}

std::string clipboard_fallback;

void set_clipboard(const std::string& s) {
    // Without SDL video, or when SDL refuses the text, the copy is kept in this process, so cut
    // and paste still work without a display.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(s.c_str()) == 0) return;
    clipboard_fallback = s;
}

std::string get_clipboard() {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        // SDL allocates the returned text, so it must go back through SDL_free once copied.
        SDL_free(t);
        return s;
    }
    return clipboard_fallback;
}

}  // namespace

InputField::InputField(std::string ph, ContentType type)
    : placeholder(std::move(ph)), font_size(theme().font_body), text_color(theme().text) {
    set_content_type(type);
}

// Resets the masking to suit the type, so a set_masked() override must come after this call. Text
// already in the field is not filtered again.
void InputField::set_content_type(ContentType type) {
    content_type_ = type;
    masked_ = type == ContentType::Password || type == ContentType::Pin;
}

render::TextStyle InputField::style() const {
    auto s = text_style(font_size, text_color, render::FontWeight::Medium, render::HAlign::Left);
    // A single line with no markup parsing: what the user types is shown literally. measure() and
    // render() share this style so that caret positions match the drawn glyphs.
    s.wrap = false;
    s.rich_text = false;
    return s;
}

std::string InputField::display_text() const {
    if (!masked_) return text_;
    std::string out;
    const std::size_t n = utf8_length(text_);
    out.reserve(n * 3);
    for (std::size_t i = 0; i < n; ++i) out += kBullet;
    return out;
}

// Converts a text offset to a display offset. In a masked field holding a two-byte letter and a
// digit, offset 2 is one character in, so it becomes 3.
std::size_t InputField::shown_offset(std::size_t at) const {
    if (!masked_) return at;
    return utf8_length(std::string_view(text_).substr(0, at)) * 3;
}

// Gives the width from the window's start to a display offset, not from the start of the text.
// Offsets past the window are clamped to its end, and those before it give 0.
float InputField::measure(std::size_t shown_bytes) const {
    const std::string all = display_text();
    const std::size_t end = std::min({shown_bytes, window_end_, all.size()});
    if (end <= window_begin_) return 0;
    const std::string_view drawn = std::string_view(all).substr(window_begin_, end - window_begin_);
    return render::TextLayout::build(drawn, style()).width();
}

void InputField::place_window(const std::string& shown, std::size_t caret_shown) {
    if (shown.size() <= kWholeTextBytes) {
        window_begin_ = 0;
        window_end_ = shown.size();
        return;
    }
    // The window starts on a multiple of a step of characters, so it moves seldom.
    const std::size_t caret_char = utf8_length(std::string_view(shown).substr(0, caret_shown));
    // Keeps about half a window before the caret, rounded down to a step. A caret at character 500
    // gives (500 - 128) / 64 = 5, so the window covers characters 320 to 575; it stays there while
    // the caret is between 448 and 511.
    const std::size_t first =
        caret_char > kWindowChars / 2 ? (caret_char - kWindowChars / 2) / kWindowStep * kWindowStep : 0;
    std::size_t begin = shown.size(), end = shown.size(), n = 0;
    for (std::size_t i = 0; i < shown.size(); ++n) {
        if (n == first) begin = i;
        if (n == first + kWindowChars) {
            end = i;
            break;
        }
        render::utf8_next(shown, i);
    }
    // The text may have shrunk since the last frame, so the old start is clamped before it is used
    // to slice.
    const std::size_t old = std::min(window_begin_, shown.size());
    if (begin != old) {
        // The text stays where it was on screen when the window moves by a little.
        const std::size_t lo = std::min(begin, old), hi = std::max(begin, old);
        const std::string_view between = std::string_view(shown).substr(lo, hi - lo);
        // A longer jump is not measured, as that would lay out the text the window is there to
        // avoid; render() then brings the caret back into view.
        if (utf8_length(between) <= kWindowChars) {
            const float w = render::TextLayout::build(between, style()).width();
            scroll_ += begin > old ? -w : w;
        }
    }
    window_begin_ = begin;
    window_end_ = end;
}

std::size_t InputField::prev(std::size_t at) const {
    if (at == 0) return 0;
    std::size_t i = at - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    return i;
}

std::size_t InputField::next(std::size_t at) const {
    if (at >= text_.size()) return text_.size();
    render::utf8_next(text_, at);
    return at;
}

Rect InputField::text_area() const {
    const Rect r = rect();
    return {r.x + kPadding, r.y, std::max(0.0f, r.w - 2 * kPadding), r.h};
}

std::size_t InputField::index_at(float local_x) const {
    // Turns a widget position into a distance from the window's start: the area's left edge comes
    // off and the scrolled-out part is added back.
    const float x = local_x - text_area().x + scroll_;
    std::size_t best = 0;
    float best_d = std::fabs(x);
    for (std::size_t i = 0; i < text_.size();) {
        i = next(i);
        const std::size_t at = shown_offset(i);
        if (at < window_begin_ || at > window_end_) continue;
        const float d = std::fabs(measure(at) - x);
        if (d < best_d) best = i, best_d = d;
    }
    return best;
}

// Judges c against the text as it stands just before the insertion, so the caller must already
// have removed any selection. Control characters are refused for every type, except a newline in a
// multi-line field.
char32_t InputField::validate(char32_t c, const std::string& text, std::size_t at) const {
    if (c == '\n' && multi_line_) return c;
    if (c < 0x20 || c == 0x7F) return 0;
    const char32_t before = char_before(text, at);
    switch (content_type_) {
        case ContentType::Standard:
        case ContentType::Password:
            return c;
        case ContentType::Pin:
            return is_digit(c) ? c : 0;
        case ContentType::Integer:
            // No digit may go in front of the minus sign: typing 3 at the start of "-5" is
            // refused.
            if (is_digit(c)) return (at == 0 && !text.empty() && text[0] == '-') ? 0 : c;
            return (c == '-' && at == 0 && text.find('-') == std::string::npos) ? c : 0;
        case ContentType::Decimal:
            if (is_digit(c)) return (at == 0 && !text.empty() && text[0] == '-') ? 0 : c;
            if (c == '-') return (at == 0 && text.find('-') == std::string::npos) ? c : 0;
            return (c == '.' && text.find('.') == std::string::npos) ? c : 0;
        case ContentType::Phone:
            if (is_digit(c) || c == ' ' || c == '-' || c == '(' || c == ')') return c;
            return (c == '+' && at == 0 && text.find('+') == std::string::npos) ? c : 0;
        case ContentType::Alphanumeric:
            return (is_digit(c) || is_ascii_letter(c)) ? c : 0;
        case ContentType::Email: {
            if (is_digit(c) || is_ascii_letter(c)) return c;
            if (c == '@') return text.find('@') == std::string::npos ? c : 0;
            if (c == '.') return (at > 0 && before != '.' && before != '@') ? c : 0;
            static const std::u32string kSpecial = U"!#$%&'*+-/=?^_`{|}~";
            return kSpecial.find(c) != std::u32string::npos ? c : 0;
        }
        case ContentType::Name: {
            if (is_letter(c)) {
                // Capitalises at the start and after a space, so "mary ann" becomes "Mary Ann".
                // Only a to z are raised; accented letters stay as typed.
                if ((at == 0 || before == ' ') && c >= 'a' && c <= 'z') return c - 'a' + 'A';
                return c;
            }
            if (c == ' ') return (at > 0 && before != ' ') ? c : 0;
            if (c == '\'' || c == '-') return (at > 0 && before != '\'' && before != '-' && before != ' ') ? c : 0;
            return 0;
        }
    }
    return 0;
}

void InputField::changed() {
    ++revision_;
    caret_since_ = now();
    // Comes last, so that listeners see the new revision and caret time.
    on_value_changed(text_);
}

void InputField::set_text_without_notify(std::string text) {
    // The limit counts characters, not bytes, so the cut is found by decoding and never splits a
    // character. The content type's filter is not applied here.
    if (character_limit > 0 && utf8_length(text) > static_cast<std::size_t>(character_limit)) {
        std::size_t i = 0;
        for (int k = 0; k < character_limit; ++k) render::utf8_next(text, i);
        text.resize(i);
    }
    text_ = std::move(text);
    ++revision_;
    caret_ = anchor_ = text_.size();
    composition_.clear();
}

void InputField::set_text(std::string text) {
    const std::string before = text_;
    set_text_without_notify(std::move(text));
    // Setting the same text raises no event, though the caret has still moved to the end and any
    // composition is gone.
    if (text_ != before) changed();
}

void InputField::select_all() {
    anchor_ = 0;
    caret_ = text_.size();
}

std::string InputField::selected_text() const {
    const auto [a, b] = std::minmax(anchor_, caret_);
    return text_.substr(a, b - a);
}

void InputField::erase_selection() {
    const auto [a, b] = std::minmax(anchor_, caret_);
    text_.erase(a, b - a);
    // a and b are references to anchor_ and caret_, since std::minmax returns references. Changing
    // either field before the erase would change the range being erased.
    caret_ = anchor_ = a;
}

void InputField::insert(std::string_view typed) {
    if (read_only) return;
    const std::string before = text_;
    erase_selection();
    std::size_t count = utf8_length(text_);
    for (std::size_t i = 0; i < typed.size();) {
        const char32_t raw = render::utf8_next(typed, i);
        if (character_limit > 0 && count >= static_cast<std::size_t>(character_limit)) break;
        // Each character is checked against the text built so far, and a refused one is skipped
        // without ending the loop. Pasting "a3-4" at the end of "12" in an Integer field gives
        // "1234".
        const char32_t c = validate(raw, text_, caret_);
        if (!c) continue;
        std::string bytes;
        append_utf8(bytes, c);
        text_.insert(caret_, bytes);
        caret_ += bytes.size();
        ++count;
    }
    anchor_ = caret_;
    if (text_ != before) changed();
}

void InputField::move_caret(std::size_t to, bool extend) {
    // The anchor stays put when extending, so the selection spans from it to the new caret.
    caret_ = std::min(to, text_.size());
    if (!extend) anchor_ = caret_;
    caret_since_ = now();
}

void InputField::pointer_down(const PointerEvent& e) {
    // The press that focuses the field leaves the caret at the end; later ones place it.
    if (!focused() || focused_at_ == now()) return;
    move_caret(index_at(e.local.x), (SDL_GetModState() & KMOD_SHIFT) != 0);
}

// Anchors the selection where the press began, not where the drag was recognised: a press at 300,
// now at 320 with local x 80, gives 60.
void InputField::begin_drag(const PointerEvent& e) { anchor_ = index_at(e.press_position.x - e.position.x + e.local.x); }

void InputField::drag(const PointerEvent& e) {
    caret_ = index_at(e.local.x);
    caret_since_ = now();
}

void InputField::focus_gained() {
    focused_at_ = now();
    caret_ = anchor_ = text_.size();
    caret_since_ = now();
    if (auto* d = engine().display()) d->start_text_input();
}

void InputField::focus_lost() {
    composition_.clear();
    anchor_ = caret_;
    if (auto* d = engine().display()) d->stop_text_input();
    // A field that is hidden or torn down mid-edit ends quietly: its screen is going away.
    if (is_active_and_enabled()) on_end_edit(text_);
}

void InputField::key_down(int key, int mods) {
    const bool shift = (mods & KMOD_SHIFT) != 0;
    const bool ctrl = (mods & (KMOD_CTRL | KMOD_GUI)) != 0;
    const bool has_selection = anchor_ != caret_;
    if (!composition_.empty()) return;  // the IME owns the keys while it composes
    switch (key) {
        case SDLK_LEFT:
            // With a selection and no Shift, the arrow drops to its near edge: anchor 2 and caret
            // 5 go to 2, not 4.
            move_caret(has_selection && !shift ? std::min(anchor_, caret_) : prev(caret_), shift);
            return;
        case SDLK_RIGHT:
            move_caret(has_selection && !shift ? std::max(anchor_, caret_) : next(caret_), shift);
            return;
        case SDLK_HOME:
            move_caret(0, shift);
            return;
        case SDLK_END:
            move_caret(text_.size(), shift);
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: {
            // Focus goes first so that on_end_edit comes before on_submit.
            if (auto* es = events()) es->set_focus(nullptr);
            const std::string submitted = text_;  // a listener may change or destroy the field
            on_submit(submitted);
            return;
        }
        case SDLK_ESCAPE:
            if (auto* es = events()) es->set_focus(nullptr);
            return;
        default:
            break;
    }
    if (read_only) {
        if (ctrl && key == SDLK_a) select_all();
        if (ctrl && key == SDLK_c && !masked_ && has_selection) set_clipboard(selected_text());
        return;
    }
    const std::string before = text_;
    if (key == SDLK_BACKSPACE || key == SDLK_DELETE) {
        if (!has_selection) {
            // With nothing selected, the neighbouring character is selected and then erased by the
            // shared step. At either end of the text the range is empty, so nothing changes and no
            // event is raised.
            if (key == SDLK_BACKSPACE) anchor_ = prev(caret_);
            else anchor_ = next(caret_);
        }
        erase_selection();
    } else if (ctrl && key == SDLK_a) {
        select_all();
    } else if (ctrl && key == SDLK_c) {
        // A masked text stays on the screen only: it is never copied out.
        if (!masked_ && has_selection) set_clipboard(selected_text());
    } else if (ctrl && key == SDLK_x) {
        if (!masked_ && has_selection) {
            set_clipboard(selected_text());
            erase_selection();
        }
    } else if (ctrl && key == SDLK_v) {
        std::string pasted = get_clipboard();
        // A single-line field refuses newlines, which would join the words on either side; as
        // spaces they keep them apart.
        if (!multi_line_) std::replace(pasted.begin(), pasted.end(), '\n', ' ');
        insert(pasted);
        // insert() has already raised the change event, so falling through would raise it twice.
        return;
    }
    if (text_ != before) changed();
}

void InputField::text_input(std::string_view text) {
    composition_.clear();
    insert(text);
}

void InputField::text_editing(std::string_view composition) {
    if (read_only) return;
    composition_ = std::string(composition);
    caret_since_ = now();
}

void InputField::update() {
    const float dt = engine().clock().unscaled_delta_time();
    // Eases towards 1 when focused and 0 when not. At 60 frames a second each step covers a fifth
    // of the remaining distance: 0, 0.2, 0.36. The cap at 1 stops a long frame from overshooting.
    focus_t_ += ((focused() ? 1.0f : 0.0f) - focus_t_) * std::min(1.0f, dt * 12);
}

void InputField::render(render::Canvas& canvas) {
    const Theme& t = theme();
    const Rect r = rect();
    const bool on = interactable() && !read_only;
    const float rad = std::min(t.radius, r.h / 2);
    if (focus_t_ > 0.01f) shapes::glow_outline(canvas, r, rad, 14, with_alpha(t.glow, 0.28f * focus_t_));
    canvas.fill_rounded_rect(r, rad, on ? t.field : with_alpha(t.field, 0.55f));
    canvas.stroke_rounded_rect(shapes::inset(r, 1), rad, 2, mix(t.field_edge, t.accent, focus_t_));

    const Rect area = text_area();
    auto st = style();
    if (!on) st.color = with_alpha(st.color, 0.6f);
    const std::string shown = display_text();
    const std::size_t caret_shown = shown_offset(caret_);
    // Must precede every measure() below, which counts from the window set here.
    place_window(shown, caret_shown);
    const float caret_x = measure(caret_shown);
    // Keep the caret inside the box by sliding the text.
    if (caret_x - scroll_ > area.w - 4) scroll_ = caret_x - area.w + 4;
    // In an area 300 wide, a caret at 500 sets the scroll to 204 by the test above, leaving the
    // caret 4 units inside the right edge; a caret off the left edge is brought back to that edge.
    if (caret_x - scroll_ < 0) scroll_ = caret_x;
    if (shown.empty()) scroll_ = 0;

    canvas.push_clip({area.x - 4, r.y, area.w + 8, r.h});
    if (shown.empty() && composition_.empty()) {
        if (!placeholder.empty()) {
            auto ps = st;
            ps.color = t.placeholder;
            ps.weight = render::FontWeight::Regular;
            canvas.draw_text(placeholder, ps, area);
        }
    } else {
        const float x0 = area.x - scroll_;
        if (focused() && anchor_ != caret_) {
            const float a = measure(shown_offset(std::min(anchor_, caret_)));
            const float b = measure(shown_offset(std::max(anchor_, caret_)));
            const float h = font_size * 1.25f;
            canvas.fill_rounded_rect({x0 + a, r.y + (r.h - h) / 2, b - a, h}, 6, t.selection);
        }
        std::string line = shown.substr(window_begin_, window_end_ - window_begin_);
        const float line_w = measure(shown.size());
        // The composition is spliced into the drawn line only; text_ stays unchanged until
        // text_input() commits it. The window always contains the caret, so the subtraction cannot
        // go below zero.
        if (!composition_.empty()) line.insert(caret_shown - window_begin_, composition_);
        canvas.draw_text(line, st, {x0, area.y, std::max(area.w + scroll_, line_w + 8), area.h});
        if (!composition_.empty()) {
            const float cw = render::TextLayout::build(composition_, st).width();
            canvas.draw_line({x0 + caret_x, r.y + r.h * 0.5f + font_size * 0.6f},
                             {x0 + caret_x + cw, r.y + r.h * 0.5f + font_size * 0.6f}, 2, t.accent_soft);
        }
    }
    if (focused() && !read_only) {
        const double since = now() - caret_since_;
        // Lit for the first half of each 1.06 second cycle: 1.3 seconds after the last change
        // leaves 0.24, so it shows. Resetting caret_since_ restarts the cycle lit.
        if (std::fmod(since, 1.06) < 0.53) {
            float x = area.x - scroll_ + caret_x;
            if (!composition_.empty()) x += render::TextLayout::build(composition_, st).width();
            const float h = font_size * 1.15f;
            canvas.fill_rounded_rect({x - 1.5f, r.y + (r.h - h) / 2, 3, h}, 1.5f, t.accent);
        }
    }
    canvas.pop_clip();
}

void InputField::describe(nlohmann::ordered_json& entry) const {
    entry["masked"] = masked_;
    entry["readOnly"] = read_only;
    if (!placeholder.empty()) entry["placeholder"] = placeholder;
}

bool InputField::auto_tap() {
    if (!interactable() || read_only) return false;
    if (auto* es = events()) es->set_focus(this);
    return true;
}

bool InputField::auto_type(std::string_view text) {
    if (!interactable() || read_only) return false;
    if (!text_.empty()) {
        text_.clear();
        // The offsets must return to 0 with the text, or the next insert() would work past its
        // end.
        caret_ = anchor_ = 0;
        changed();
    }
    // One character at a time, as the keyboard would send them.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t from = i;
        render::utf8_next(text, i);
        insert(text.substr(from, i - from));
    }
    // Raised directly, since typing this way does not touch the focus. Replacing "x" with "ab" in
    // a Standard field reports "", "a" and "ab" as changes, then "ab" as the final text.
    on_end_edit(text_);
    return true;
}

}  // namespace engine::ui
