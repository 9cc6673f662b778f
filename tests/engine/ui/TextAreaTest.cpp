// The multi-line field: editing with line breaks, caret movement by the lines on screen,
// wrapping (also updated around each change), the pointer and the wheel, and what a frame of a
// long text lays out.

#include <algorithm>
#include <random>

#include "UiFixture.hpp"
#include "engine/render/Fonts.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/LineWrap.hpp"
#include "engine/ui/TextArea.hpp"

using namespace ui_test;
using engine::render::TextLayout;
using engine::render::TextStyle;

namespace {

const std::string kHindi = "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87";  // नमस्ते
const std::string kArabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";                              // مرحبا
const std::string kChinese = "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C";                      // 你好世界
const std::string kEmoji = "\xF0\x9F\x98\x8A";                                                        // 😊

std::string Mixed(int sentences) {
    std::string out;
    for (int i = 0; i < sentences; ++i) {
        out += "Today I walked by the river " + kHindi + " and thought " + kArabic + " about " + kChinese +
               " again " + kEmoji + ". ";
        if (i % 4 == 3) out += "\n";
    }
    return out;
}

bool IsBoundary(const std::string& s, std::size_t at) {
    return at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80;
}

}  // namespace

class TextAreaTest : public UiTest {
protected:
    TextArea& Area(Vec2 size = {600, 300}) {
        auto& a = box(root(), "Area", {100, 100}, size).add<TextArea>("Write here");
        EventSystem::of(*engine).set_focus(&a);
        frames();
        return a;
    }
};

TEST_F(TextAreaTest, EditingKeysKeepLineBreaksAndWholeCharacters) {
    struct Case {
        const char* name;
        std::string start;
        std::vector<std::pair<int, int>> keys;  // after the caret is put at the end
        std::string typed, kept;
    };
    const Case cases[] = {
        {"Enter breaks the line", "first", {{SDLK_RETURN, 0}}, "second", "first\nsecond"},
        {"Backspace joins lines", "one\ntwo", {{SDLK_HOME, 0}, {SDLK_BACKSPACE, 0}}, "", "onetwo"},
        {"Delete at a line's end joins", "one\ntwo", {{SDLK_UP, 0}, {SDLK_END, 0}, {SDLK_DELETE, 0}}, "", "onetwo"},
        {"Backspace takes a whole emoji", "ok " + kEmoji, {{SDLK_BACKSPACE, 0}}, "", "ok "},
        {"typing after a Devanagari word", kHindi, {{SDLK_LEFT, 0}}, "x", kHindi.substr(0, kHindi.size() - 3) + "x" + kHindi.substr(kHindi.size() - 3)},
        {"a typed line break", "a", {}, "\nb\n", "a\nb\n"},
        {"keypad Enter too", "a", {{SDLK_KP_ENTER, 0}}, "", "a\n"},
    };
    for (const auto& c : cases) {
        auto& a = Area();
        a.set_text_without_notify(c.start);
        for (auto [k, m] : c.keys) key(k, m);
        if (!c.typed.empty()) text(c.typed);
        EXPECT_EQ(a.text(), c.kept) << c.name;
        EXPECT_TRUE(a.focused()) << c.name;
        a.node().destroy();
        frames();
    }
}

TEST_F(TextAreaTest, CtrlEnterSubmitsAndThePasteKeepsItsLines) {
    auto& a = Area();
    std::vector<std::string> submitted;
    a.on_submit.add([&](const std::string& t) { submitted.push_back(t); });
    text("Dear diary");
    key(SDLK_a, KMOD_CTRL);
    key(SDLK_x, KMOD_CTRL);
    text("one\n");
    SDL_SetClipboardText("pasted\r\nlines\n");
    key(SDLK_v, KMOD_CTRL);
    EXPECT_EQ(a.text(), "one\npasted\nlines\n");
    // IME composition shows at the caret until committed, and owns Enter meanwhile.
    text("\xE3\x81\x8B", InputKind::TextEditing);
    key(SDLK_RETURN);
    EXPECT_EQ(a.text(), "one\npasted\nlines\n");
    text("\xE6\xBC\xA2");
    EXPECT_EQ(a.text(), "one\npasted\nlines\n\xE6\xBC\xA2");
    key(SDLK_RETURN, KMOD_CTRL);
    EXPECT_EQ(submitted, std::vector<std::string>{"one\npasted\nlines\n\xE6\xBC\xA2"});
    EXPECT_FALSE(a.focused());
}

TEST_F(TextAreaTest, CaretMovesByTheLinesOnScreen) {
    auto& a = Area({500, 300});
    // Three wrapped lines, a short one, and a long one again.
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi";
    a.set_text_without_notify(words + "\nab\n" + words);
    frames();
    const LineWrap& w = a.lines();
    ASSERT_GE(w.count(), 5u);
    const std::size_t first_len = w.end(0);
    ASSERT_LT(first_len, words.size()) << "the first paragraph wraps";

    key(SDLK_HOME, KMOD_CTRL);
    EXPECT_EQ(a.caret(), 0u);
    for (int i = 0; i < 6; ++i) key(SDLK_RIGHT);
    key(SDLK_DOWN);
    EXPECT_EQ(a.caret_line(), 1u);
    EXPECT_NEAR(static_cast<double>(a.caret() - w.start(1)), 6.0, 2.0) << "about the same column";
    key(SDLK_END);
    EXPECT_EQ(a.caret(), w.end(1));
    EXPECT_EQ(a.caret_line(), 1u) << "End stays on a wrapped line";
    key(SDLK_HOME);
    EXPECT_EQ(a.caret(), w.start(1));
    key(SDLK_UP);
    key(SDLK_UP);
    EXPECT_EQ(a.caret(), 0u) << "Up on the first line goes to the start";

    // Down through the short line and back out keeps the column it started from.
    const std::size_t short_line = w.line_of(words.size() + 1);
    a.set_text_without_notify(a.text());
    key(SDLK_HOME, KMOD_CTRL);
    for (std::size_t l = 0; l + 1 < short_line; ++l) key(SDLK_DOWN);
    for (int i = 0; i < 8; ++i) key(SDLK_RIGHT);
    const std::size_t column = a.caret() - w.start(a.caret_line());
    key(SDLK_DOWN);
    EXPECT_EQ(a.caret(), words.size() + 3) << "the short line's end";
    key(SDLK_DOWN);
    EXPECT_EQ(a.caret_line(), short_line + 1);
    EXPECT_NEAR(static_cast<double>(a.caret() - w.start(short_line + 1)), static_cast<double>(column), 2.0);
    key(SDLK_DOWN, KMOD_SHIFT);
    key(SDLK_PAGEDOWN, KMOD_SHIFT);
    EXPECT_EQ(a.caret(), a.text().size()) << "Down past the last line goes to the end";
    EXPECT_FALSE(a.selected_text().empty());
}

TEST_F(TextAreaTest, LinesFitTheWidthAndHoldTheWholeTextInEveryScript) {
    TextStyle style;
    style.size = 30;
    style.weight = engine::render::FontWeight::Medium;
    const std::string long_word(200, 'w');
    const std::string text = Mixed(12) + long_word + " end\n\n";
    for (float width : {300.0f, 640.0f}) {
        LineWrap w;
        w.update(text, style, width);
        std::string joined;
        for (std::size_t i = 0; i < w.count(); ++i) {
            const std::size_t a = w.start(i), b = w.end(i);
            EXPECT_TRUE(IsBoundary(text, a)) << i;
            const std::string line = text.substr(a, b - a);
            // Spaces at a wrapped line's end may stand past the edge; the words may not.
            std::string visible = line;
            while (!visible.empty() && visible.back() == ' ') visible.pop_back();
            style.wrap = false;
            EXPECT_LE(TextLayout::build(visible, style).width(), width) << line;
            joined += text.substr(a, (i + 1 < w.count() ? w.start(i + 1) : text.size()) - a);
        }
        EXPECT_EQ(joined, text);
        EXPECT_EQ(w.start(w.count() - 1), text.size()) << "a final line break leaves an empty line";
        EXPECT_GT(w.count(), 10u);
        // The long word is cut between letters, the paragraphs at their breaks.
        const std::size_t at = text.find(long_word);
        EXPECT_GT(w.line_of(at + long_word.size()), w.line_of(at));
        EXPECT_EQ(w.start(w.line_of(text.find('\n') + 1)), text.find('\n') + 1);
    }
}

TEST_F(TextAreaTest, BreaksUpdatedAroundEachChangeMatchABreakingAnew) {
    TextStyle style;
    style.size = 30;
    std::string text = Mixed(30);
    LineWrap kept;
    kept.update(text, style, 520);
    std::mt19937 rng(7);
    const std::string inserts[] = {"x", " ", "\n", "word ", kEmoji, kHindi, std::string(60, 'z'), "  "};
    for (int step = 0; step < 200; ++step) {
        std::size_t at = rng() % (text.size() + 1);
        while (!IsBoundary(text, at)) --at;
        if (rng() % 3 == 0 && at < text.size()) {
            std::size_t to = std::min(text.size(), at + 1 + rng() % 12);
            while (!IsBoundary(text, to)) ++to;
            text.erase(at, to - at);
        } else {
            text.insert(at, inserts[rng() % std::size(inserts)]);
        }
        kept.update(text, style, 520);
        LineWrap fresh;
        fresh.update(text, style, 520);
        ASSERT_EQ(kept.count(), fresh.count()) << step;
        for (std::size_t i = 0; i < fresh.count(); ++i) ASSERT_EQ(kept.start(i), fresh.start(i)) << step << " " << i;
    }
}

// Every line measured, as after enough frames.
void Settle(LineWrap& w) {
    for (int i = 0; i < 100 && !w.complete(); ++i) w.advance();
    ASSERT_TRUE(w.complete());
}

TEST_F(TextAreaTest, ALongTextIsMeasuredAFrameAtATimeAndEditsMeanwhileComeOutTheSame) {
    TextStyle style;
    style.size = 30;
    std::string text;
    while (text.size() < 100 * 1024) text += Mixed(1);
    LineWrap kept;
    kept.update(text, style, 700);
    EXPECT_FALSE(kept.complete());
    EXPECT_LE(kept.broken_lines(), LineWrap::kLinesPerUpdate);
    // The estimated lines still cover the text, in order, on whole characters.
    for (std::size_t i = 1; i < kept.count(); ++i) {
        ASSERT_GT(kept.start(i), kept.start(i - 1));
        ASSERT_TRUE(IsBoundary(text, kept.start(i)));
    }
    EXPECT_GT(kept.count(), 1000u);
    // The lines in sight at the end are broken for real at once: they fit the width.
    {
        LineWrap view;
        view.update(text, style, 700);
        const std::size_t last = view.count() - 1;
        view.refine(last - 12, last);
        ASSERT_FALSE(view.complete());
        TextStyle one = style;
        one.wrap = false;
        int wide = 0;
        for (std::size_t i = view.count() - 12; i + 1 < view.count(); ++i) {
            std::string line = text.substr(view.start(i), view.end(i) - view.start(i));
            while (!line.empty() && line.back() == ' ') line.pop_back();
            wide += TextLayout::build(line, one).width() > 700 || TextLayout::build(line, one).width() < 500;
        }
        EXPECT_EQ(wide, 0) << "each of those lines fills the width and no more";
    }

    // Edits before, within and after the measured part while it is measured.
    std::mt19937 rng(11);
    for (int step = 0; step < 60; ++step) {
        std::size_t at = step % 3 == 0 ? rng() % 2000 : rng() % (text.size() + 1);
        while (!IsBoundary(text, at)) --at;
        text.insert(at, step % 4 == 0 ? "\n" : "some words ");
        kept.update(text, style, 700);
        ASSERT_GT(kept.count(), 1000u) << "lines measured or estimated to the end, at " << step;
        ASSERT_LT(kept.start(kept.count() - 1), text.size());
        if (step % 5 == 0) kept.advance();
    }
    Settle(kept);
    LineWrap fresh;
    fresh.update(text, style, 700);
    Settle(fresh);
    ASSERT_EQ(kept.count(), fresh.count());
    for (std::size_t i = 0; i < fresh.count(); ++i) ASSERT_EQ(kept.start(i), fresh.start(i)) << i;
}

TEST_F(TextAreaTest, PointerPlacesTheCaretSelectsAndTheWheelScrolls) {
    auto& a = Area({600, 300});
    std::string lines;
    for (int i = 1; i <= 40; ++i) lines += "Line " + std::to_string(i) + "\n";
    a.set_text_without_notify(lines);
    frames();
    EXPECT_GT(a.scroll_offset(), 0) << "focused with the caret at the end, the view shows it";
    a.set_scroll_offset(0);
    frames();
    // Rows of the box below its 18 units of padding; "Line 3" is the third.
    const float line_h = (a.max_scroll() + (300 - 36)) / a.lines().count();
    tap({100 + 26 + 2, 100 + 18 + line_h * 2.5f});
    EXPECT_EQ(a.caret(), lines.find("Line 3"));
    drag({100 + 26 + 2, 100 + 18 + line_h * 0.5f}, {100 + 26 + 300, 100 + 18 + line_h * 1.5f});
    EXPECT_EQ(a.selected_text(), "Line 1\nLine 2");

    pointer(InputKind::PointerMove, {300, 200});
    InputEvent wheel;
    wheel.kind = InputKind::Wheel;
    wheel.position = {300, 200};
    wheel.wheel = {0, -2};
    engine->queue_input(wheel);
    frames();
    EXPECT_GT(a.scroll_offset(), 0);
    // Typing brings the caret back into view.
    text("!");
    frames();
    EXPECT_LE(a.scroll_offset(), line_h * 2);

    // A text set while the area is not being edited shows from the top; focusing it shows the
    // caret (at the end).
    EventSystem::of(*engine).set_focus(nullptr);
    a.set_text_without_notify(lines + "last");
    frames();
    EXPECT_EQ(a.scroll_offset(), 0);
    EventSystem::of(*engine).set_focus(&a);
    frames();
    EXPECT_EQ(a.scroll_offset(), a.max_scroll());
    EXPECT_GT(a.max_scroll(), 0);
}

TEST_F(TextAreaTest, AHundredKilobyteTextLaysOutOnlyTheLinesInSight) {
    auto& small = Area({900, 400});
    small.set_text_without_notify("One sentence about today.");
    frames(2);
    const std::size_t one = small.laid_out_lines();
    EXPECT_EQ(one, 1u);
    small.node().destroy();
    frames();

    auto& a = Area({900, 400});
    std::string big;
    while (big.size() < 100 * 1024) big += Mixed(1);
    // One paragraph without breaks, the worst case for re-wrapping.
    std::replace(big.begin(), big.end(), '\n', ' ');
    a.set_text_without_notify(big);
    frames(2);
    const std::size_t lines = a.lines().count();
    ASSERT_GT(lines, 1000u);
    // The lines in the box, and one cut at each edge (with the room left above and below for
    // marks).
    const float visible = (400 - 36) / ((a.max_scroll() + 400 - 36) / lines) + 1;
    EXPECT_LE(a.laid_out_lines(), static_cast<std::size_t>(visible) + 2);
    EXPECT_EQ(a.text().size(), big.size()) << "nothing is cut";

    // A letter typed in the middle re-breaks a line or two, not the text.
    key(SDLK_HOME, KMOD_CTRL);
    for (int i = 0; i < 30; ++i) key(SDLK_PAGEDOWN);
    const std::size_t before = a.broken_lines();
    text("x");
    frames();
    EXPECT_LE(a.broken_lines() - before, 4u);
    EXPECT_LE(a.laid_out_lines(), static_cast<std::size_t>(visible) + 2);
    EXPECT_GT(a.caret(), 1000u);
}
