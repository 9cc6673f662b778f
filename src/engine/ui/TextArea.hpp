#pragma once
// TextArea: the input field's multi-line form, for writing paragraphs. The text wraps to the
// widget's width; Enter starts a new line and Ctrl+Enter ends the edit and submits (as Enter
// does in the one-line field); Up, Down, Home, End, Page Up and Page Down move by the lines on
// screen (Ctrl+Home and Ctrl+End to the ends of the text); the pointer places the caret and
// drags a selection; the view scrolls to keep the caret in sight, and the wheel (or, read-only,
// a drag) scrolls it. Editing, filtering, the limit, the clipboard, IME composition and the
// events are the input field's own. Line breaks are kept in a LineWrap and updated around each
// change (a long text's are measured over a few frames), and a frame lays out only the lines in
// sight, so a 100 KB text costs a frame what a page does. Main thread only, like every widget.

#include <cstddef>
#include <cstdint>

#include "engine/ui/InputField.hpp"
#include "engine/ui/LineWrap.hpp"

namespace engine::ui {

class TextArea : public InputField {
public:
    explicit TextArea(std::string placeholder = {});

    // Off: no box of its own, for text standing on a page drawn beneath it.
    bool framed = true;
    float line_spacing = 1.15f;
    render::Color placeholder_color;

    // The lines the text wraps to at the widget's present width (as last drawn).
    const LineWrap& lines() const { return wrap_; }
    // Lines laid out for drawing by the last frame, and lines broken since the widget was made.
    std::size_t laid_out_lines() const { return laid_out_; }
    std::size_t broken_lines() const { return wrap_.broken_lines(); }
    float scroll_offset() const { return scroll_y_; }
    float max_scroll();
    void set_scroll_offset(float y);
    // The visual line the caret stands on.
    std::size_t caret_line();

    void update() override;
    void render(render::Canvas& canvas) override;
    bool handles_drag() const override { return focused() || read_only; }
    bool handles_scroll() const override { return true; }
    void pointer_down(const PointerEvent& e) override;
    void begin_drag(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;
    void scroll(Vec2 wheel) override;
    void key_down(int key, int modifiers) override;

    void describe(nlohmann::ordered_json& entry) const override;

private:
    Rect text_area() const;
    render::TextStyle wrap_style() const;
    float line_height() const;
    void sync();  // brings the line breaks up to the text
    std::string_view line_text(std::size_t line) const;
    float x_in_line(std::size_t line, std::size_t at) const;
    std::size_t index_in_line(std::size_t line, float x) const;
    std::size_t index_at(Vec2 local);
    void move_to_line(std::size_t line, float x, bool extend);
    void keep_caret_in_view();

    LineWrap wrap_;
    // What the line breaks were last brought up to.
    std::uint64_t wrapped_revision_ = ~std::uint64_t{0};
    float wrapped_width_ = -1;
    render::TextStyle wrapped_style_;
    float scroll_y_ = 0;
    std::size_t laid_out_ = 0;
    // Where the caret was when last drawn: a move scrolls it into view.
    std::size_t shown_caret_ = ~std::size_t{0};
    std::uint64_t shown_revision_ = ~std::uint64_t{0};
    bool shown_focused_ = false;
    std::size_t shown_lines_ = 0;
    // An offset where a wrapped line ends is drawn at that line's end rather than at the next
    // line's start while the caret was put there (End, a click past a line's end).
    bool at_end_ = false;
    std::size_t at_end_caret_ = 0;
    // Up and Down keep to the column they started from.
    float goal_x_ = -1;
    std::size_t goal_caret_ = 0;
};

}  // namespace engine::ui
