#pragma once
// InputField: a one-line text entry. Plain or masked (password), editable or read-only, with a
// placeholder, a content type that filters what may be typed, a character limit, a blinking
// caret, selection by keyboard and pointer, the clipboard (SDL's), and SDL text input with IME
// composition: focusing the field starts the display's text input, losing focus stops it and
// ends the edit. Events: on_value_changed on every change of the text, on_end_edit when the
// edit ends (focus lost, Enter) with the final text. Keys: Backspace, Delete, arrows, Home,
// End (Shift extends the selection), Ctrl+A/C/V/X, Enter and Escape end the edit.
// Text positions are byte offsets into the UTF-8 text, always on character boundaries.
// TextArea is its multi-line form and shares its editing state and steps (the protected part).

#include <cstdint>
#include <string>

#include "engine/render/TextLayout.hpp"
#include "engine/ui/Event.hpp"
#include "engine/ui/Widget.hpp"

namespace engine::ui {

class InputField : public Widget {
public:
    enum class ContentType { Standard, Email, Integer, Decimal, Phone, Alphanumeric, Name, Password, Pin };

    explicit InputField(std::string placeholder = {}, ContentType type = ContentType::Standard);

    Event<const std::string&> on_value_changed;
    Event<const std::string&> on_end_edit;
    // Enter (after the edit has ended), with the final text: a form's last field sends it.
    Event<const std::string&> on_submit;

    std::string placeholder;
    int character_limit = 0;  // 0: none
    bool read_only = false;
    float font_size;
    render::Color text_color;

    const std::string& text() const { return text_; }
    // Sets the text as code does: cut to the limit, on_value_changed when it changed.
    void set_text(std::string text);
    void set_text_without_notify(std::string text);

    ContentType content_type() const { return content_type_; }
    // Password and Pin mask the text; the others show it.
    void set_content_type(ContentType type);
    bool masked() const { return masked_; }
    void set_masked(bool masked) { masked_ = masked; }

    // What the field shows: the text, or a bullet per character when masked.
    std::string display_text() const;
    std::size_t caret() const { return caret_; }
    std::size_t selection_anchor() const { return anchor_; }
    void select_all();
    std::string selected_text() const;
    const std::string& composition() const { return composition_; }

    // Whether a character may join the text at byte offset `at`; returns the character to
    // insert (the name type capitalises) or 0 to refuse.
    char32_t validate(char32_t c, const std::string& text, std::size_t at) const;
    // Replaces the selection with `typed` as typing would (filtered, limited, one change event).
    void insert(std::string_view typed);

    void update() override;
    void render(render::Canvas& canvas) override;

    bool handles_press() const override { return true; }
    bool handles_drag() const override { return focused(); }
    bool focusable() const override { return !read_only; }
    void pointer_down(const PointerEvent& e) override;
    void begin_drag(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;
    void focus_gained() override;
    void focus_lost() override;
    void key_down(int key, int modifiers) override;
    void text_input(std::string_view text) override;
    void text_editing(std::string_view composition) override;

    std::string_view automation_kind() const override { return "input"; }
    void describe(nlohmann::ordered_json& entry) const override;
    std::optional<std::string> auto_text() const override { return text_; }
    bool auto_tap() override;
    bool auto_type(std::string_view text) override;

protected:
    // The editing state and steps a multi-line field (TextArea) shares.
    render::TextStyle style() const;
    void erase_selection();
    void move_caret(std::size_t to, bool extend);
    void changed();
    std::size_t prev(std::size_t at) const;
    std::size_t next(std::size_t at) const;

    std::string text_;
    std::size_t caret_ = 0, anchor_ = 0;
    std::string composition_;
    double caret_since_ = 0;   // the caret shows solid for a moment after each change
    float focus_t_ = 0;
    double focused_at_ = -1;
    bool multi_line_ = false;  // '\n' may be typed and pasted
    std::uint64_t revision_ = 0;  // counts changes of the text, whoever made them

private:
    float measure(std::size_t shown_bytes) const;
    std::size_t shown_offset(std::size_t text_offset) const;  // text byte offset -> display byte offset
    std::size_t index_at(float local_x) const;
    // A long text is laid out and drawn only in a window of characters around the caret, so a
    // frame costs the same for a hundred characters or ten thousand; measure() counts from
    // the window's start.
    void place_window(const std::string& shown, std::size_t caret_shown);
    Rect text_area() const;

    ContentType content_type_ = ContentType::Standard;
    bool masked_ = false;
    float scroll_ = 0;         // how far the text is shifted left to keep the caret in view
    static constexpr std::size_t kWholeTextBytes = 1024;
    static constexpr std::size_t kWindowChars = 256, kWindowStep = 64;
    std::size_t window_begin_ = 0, window_end_ = std::string::npos;  // display bytes
};

}  // namespace engine::ui
