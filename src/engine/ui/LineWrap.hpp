#pragma once
// LineWrap: where a text breaks into lines of a given width: at '\n', and before a word that no
// longer fits (a word wider than a whole line breaks between characters). It keeps the byte
// offset at which each line starts and, when the text changes, breaks anew only from the line
// before the change until the breaks meet the old ones again, so typing into a long text costs
// a line or two, not the whole text. Widths are measured as TextLayout measures them (fallback
// faces per character). One call measures a bounded number of lines: the lines of a long text
// beyond them are first estimated (cut every so many bytes) and measured by later calls of
// advance(), a frame's worth at a time. Main thread only (it measures with Fonts::shared());
// owned by a widget.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/TextLayout.hpp"

namespace engine::ui {

class LineWrap {
public:
    // Breaks `text` anew when the style or width differ from the last call, else only around
    // what changed since then.
    void update(std::string_view text, const render::TextStyle& style, float width);
    // Measures the next lines that are only estimated so far.
    void advance();
    // Breaks the estimated lines among first..last by measuring from the first of them, so the
    // lines in sight fit before the measuring reaches them.
    void refine(std::size_t first, std::size_t last);
    // Whether every line is measured (no estimated ones left).
    bool complete() const { return complete_; }
    // The most lines one call measures.
    static constexpr std::size_t kLinesPerUpdate = 400;

    std::size_t count() const { return starts_.size(); }
    std::size_t start(std::size_t line) const { return starts_[line]; }
    // The end of a line's text: before its '\n', or where the next line starts.
    std::size_t end(std::size_t line) const;
    // Whether a line ends where the text wraps (not at '\n' or the end of the text).
    bool soft_end(std::size_t line) const;
    // The line holding byte offset `at`; an offset where a wrapped line ends belongs to the next
    // line unless `at_end`.
    std::size_t line_of(std::size_t at, bool at_end = false) const;
    // Lines broken since this object was made: what a change cost.
    std::size_t broken_lines() const { return broken_; }

private:
    void rewrap_change(std::string_view old_text);
    // Measures lines from starts_[line] on, until the budget ends (the rest estimated) or a break
    // meets one of the first `old_real` of `old` (from index j, moved by delta, at or past
    // new_end), whose lines are then taken over.
    void measure_from(std::size_t line, const std::vector<std::size_t>& old, std::size_t j, std::size_t old_real,
                      std::ptrdiff_t delta, std::size_t new_end);
    void estimate_tail();
    std::size_t next_break(std::size_t from);
    float measure(std::string_view piece);

    std::string text_;
    render::TextStyle style_;
    float width_ = -1;
    std::vector<std::size_t> starts_{0};
    std::size_t real_ = 1;   // the first real_ starts are measured; measuring goes on from the last
    bool complete_ = true;
    std::unordered_map<std::string, float> widths_;
    std::size_t broken_ = 0;
};

}  // namespace engine::ui
