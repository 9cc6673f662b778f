/*
 * Checks text from markup to pixels: parsing tags into spans, laying spans out as lines of runs,
 * and drawing those runs through the canvas. The parsing and layout tests need no display and
 * compare values directly. The drawing tests use the fixture's offscreen display, paint on a known
 * background and read the pixels back, either as a bounding box of ink or as a count of red
 * pixels. The last test draws several frames on one display and watches its running count of text
 * renders, so the order of its frames matters.
 */
#include "RenderFixture.hpp"
#include "engine/render/RichText.hpp"

using namespace render_test;

namespace {

constexpr Color kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255};

// Bounding box of pixels that differ from the background.
RectI ink_bounds(const Image& img, Color bg) {
    // The box starts inside out, so the first differing pixel sets all four edges. If none
    // differs, x1 stays -1 and the result is an empty rectangle.
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!(at(img, x, y) == bg)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    // x1 and y1 are the last inked column and row, hence the + 1: a single pixel at (5, 7) gives
    // {5, 7, 1, 1}.
    return x1 < 0 ? RectI{} : RectI{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

// Each span holds its text, its colour and whether it is bold; text outside a colour tag takes the
// base colour passed in. In the crossed case, </b> after "2" ends only the bold, so "3" is still
// red but no longer bold, and </color> then brings "4" back to the base colour.
TEST(RichText, ParsesNestedTagsAndKeepsMalformedOnesLiteral) {
    const Color w = kWhite;
    const Color red{255, 0, 0, 255}, green{0, 255, 0, 128};
    struct Case {
        std::string markup;
        std::vector<TextSpan> spans;
    };
    const Case cases[] = {
        {"plain", {{"plain", w, false}}},
        {"a<color=#ff0000>b</color>c", {{"a", w, false}, {"b", red, false}, {"c", w, false}}},
        {"<b>x<color=#00FF0080>y</color></b>z", {{"x", w, true}, {"y", green, true}, {"z", w, false}}},
        {"<color=red>r</color>", {{"r", red, false}}},
        {"<color=\"#f00\">r</color>", {{"r", red, false}}},
        // Malformed or unknown tags, and closers with nothing open, stay as text.
        {"<color=#ff00>x</color>", {{"<color=#ff00>x</color>", w, false}}},
        {"a</b>b", {{"a</b>b", w, false}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", w, false}}},
        {"<i>x</i>", {{"<i>x</i>", w, false}}},
        {"<b<b>x", {{"<b", w, false}, {"x", w, true}}},
        // An unclosed tag runs to the end; crossed tags close the innermost of their kind.
        {"<b>open", {{"open", w, true}}},
        {"<b>1<color=#ff0000>2</b>3</color>4",
         {{"1", w, true}, {"2", red, true}, {"3", red, false}, {"4", w, false}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_rich_text(c.markup, w), c.spans) << c.markup;
    // The first </b> uses up the only <b>, so the last one has nothing to close and stays in the
    // result as text.
    EXPECT_EQ(strip_rich_text("<b>Hi</b> <color=#123456>there</color></b>"), "Hi there</b>");
    EXPECT_FALSE(parse_color("#12345g"));
    // With eight digits the last pair is the alpha, here 0x44.
    EXPECT_EQ(parse_color("#11223344"), (Color{0x11, 0x22, 0x33, 0x44}));
}

TEST(TextLayoutTest, WrapsBreaksAlignsAndMeasures) {
    // Every measurement below depends on the fonts, so the test stops here without them.
    ASSERT_TRUE(Fonts::shared().available());
    TextStyle style;
    style.size = 40;
    const TextLayout one = TextLayout::build("Hello world", style);
    ASSERT_EQ(one.lines().size(), 1u);
    EXPECT_GT(one.width(), 100);
    EXPECT_GT(one.height(), 30);

    const TextLayout wrapped = TextLayout::build("one two three four five six seven", style, 300);
    EXPECT_GT(wrapped.lines().size(), 2u);
    for (const auto& line : wrapped.lines()) {
        EXPECT_LE(line.width, 300);
        ASSERT_FALSE(line.runs.empty());
        EXPECT_NE(line.runs.front().text.front(), ' ');  // no space carried to a line start
        EXPECT_NE(line.runs.back().text.back(), ' ');
    }
    // Each line but the last adds a full line_height, and the last adds only the height of a
    // single-line layout: three lines measure 2 * line_height() + one.height().
    EXPECT_NEAR(wrapped.height(), (wrapped.lines().size() - 1) * wrapped.line_height() + one.height(), 0.5);

    const TextLayout breaks = TextLayout::build("a\n\nb", style, 1000);
    EXPECT_EQ(breaks.lines().size(), 3u);
    // The blank line between the two breaks is kept as a line without runs, so code that walks
    // lines must not assume a first run.
    EXPECT_TRUE(breaks.lines()[1].runs.empty());

    // A word wider than the whole line is cut between letters rather than overflowing.
    const TextLayout long_word = TextLayout::build("Supercalifragilisticexpialidocious", style, 200);
    EXPECT_GT(long_word.lines().size(), 2u);
    for (const auto& line : long_word.lines()) EXPECT_LE(line.width, 200);

    // Styled runs keep their colour and face; a bold run is measured with the bold face.
    const TextLayout rich = TextLayout::build("a <b>bold</b> <color=#ff0000>red</color>", style);
    ASSERT_EQ(rich.lines().size(), 1u);
    const auto& runs = rich.lines()[0].runs;
    // The spaces outside the tags belong to the plain runs: "a ", "bold", " ", "red". Each run
    // starts where the one before it ends, which the x check below relies on.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].text, "bold");
    EXPECT_EQ(runs[1].face, Face::Bold);
    EXPECT_EQ(runs[3].color, kRed);
    EXPECT_FLOAT_EQ(runs[3].x, runs[2].x + runs[2].width);

    TextStyle centred = style;
    centred.align = HAlign::Center;
    centred.valign = VAlign::Middle;
    const TextLayout mid = TextLayout::build("Hi", centred);
    // Centring splits the space left over: a layout 200 wide in this 1000-wide box would start
    // near 400. The tolerance of 1 leaves room for rounding to whole pixels.
    const Vec2 o = mid.line_origin(0, {0, 0, 1000, 500});
    EXPECT_NEAR(o.x, (1000 - mid.width()) / 2, 1);
    EXPECT_NEAR(o.y, (500 - mid.height()) / 2, 1);
    centred.align = HAlign::Right;
    centred.valign = VAlign::Bottom;
    const TextLayout right = TextLayout::build("Hi", centred);
    EXPECT_NEAR(right.line_origin(0, {0, 0, 1000, 500}).x + right.width(), 1000, 1);

    // Empty text has no lines at all, not one blank line, so its height is 0.
    EXPECT_TRUE(TextLayout::build("", style).lines().empty());
    EXPECT_EQ(TextLayout::build("", style).height(), 0);
    // Characters Quicksand lacks fall back to DejaVu instead of drawing boxes.
    EXPECT_EQ(TextLayout::build("\xD0\x96", style).lines()[0].runs[0].face, Face::Fallback);
}

TEST_F(RenderTest, TextInksOnlyInsideItsRectangle) {
    TextStyle style;
    style.size = 48;
    style.color = kWhite;
    const Rect box{400, 300, 500, 300};
    // White on pure black makes even a faint glyph edge count as ink. The limits below are the
    // box's own edges: 400 + 500 = 900 and 300 + 300 = 600.
    Image img = frame([&](Canvas& c) { c.draw_text("Breathe in slowly and let the thought pass by", style, box); }, kBlack);
    const RectI ink = ink_bounds(img, kBlack);
    ASSERT_GT(ink.w, 100);
    EXPECT_GE(ink.x, 400);
    EXPECT_GE(ink.y, 300);
    EXPECT_LE(ink.x + ink.w, 900);
    EXPECT_LE(ink.y + ink.h, 600);
    EXPECT_GT(ink.h, 100);  // it wrapped onto several lines
}

TEST_F(RenderTest, RichTextColourRunDrawsInItsColour) {
    TextStyle style;
    style.size = 64;
    style.color = kWhite;
    auto count_red = [](const Image& img, int x0, int x1) {
        int red = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = x0; x < x1; ++x) {
                const Color c = at(img, x, y);
                // The thresholds pass only nearly pure red, so white text, which is high in all
                // three channels, and dim blended edges are not counted.
                if (c.r > 200 && c.g < 40 && c.b < 40) ++red;
            }
        return red;
    };
    Image img = frame([&](Canvas& c) {
        c.draw_text("calm <color=#ff0000>RED</color> calm", style, {0, 0, 1900, 300});
        c.draw_text("calm plain calm", style, {0, 150, 1900, 150});
    }, kBlack);
    // Laid out with the same markup, style and width as the first draw above, whose box starts at
    // x = 0, so the run's x can be used directly as a screen column.
    const TextLayout& layout = display->canvas().layout_text("calm <color=#ff0000>RED</color> calm", style, 1900);
    const auto& red_run = layout.lines()[0].runs[1];
    ASSERT_EQ(red_run.text, "RED");
    EXPECT_GT(count_red(img, static_cast<int>(red_run.x), static_cast<int>(red_run.x + red_run.width)), 200);
    // Stops two pixels short of the run, leaving room for glyph edges that reach slightly left of
    // its start.
    EXPECT_EQ(count_red(img, 0, static_cast<int>(red_run.x) - 2), 0);
    Image plain;
    // Reads the frame already drawn again, this time only the 150 rows from y = 150 where the
    // plain text went.
    ASSERT_TRUE(display->capture({0, 150, 1920, 150}, plain));
    int red_in_plain = 0;
    for (std::size_t i = 0; i < plain.rgba.size(); i += 4)
        if (plain.rgba[i] > 200 && plain.rgba[i + 1] < 40) ++red_in_plain;
    EXPECT_EQ(red_in_plain, 0);
}

TEST_F(RenderTest, UnchangedTextIsRenderedOnceAcrossFrames) {
    TextStyle style;
    // Captures style by reference, so the colour change further down affects later calls of this
    // same lambda.
    auto draw = [&](Canvas& c) {
        c.draw_text("Welcome <b>back</b>", style, {100, 100, 800, 100});
        c.draw_text("Journal", style, {100, 300, 800, 100});
    };
    frame(draw);
    // The count is expected to carry over from frame to frame; an equal value later therefore
    // means nothing was rendered again.
    const int after_first = display->canvas().stats().text_renders;
    EXPECT_GT(after_first, 0);
    frame(draw);
    frame(draw);
    EXPECT_EQ(display->canvas().stats().text_renders, after_first);
    // A new colour reuses the white glyph texture; new words do not.
    style.color = kRed;
    frame(draw);
    EXPECT_EQ(display->canvas().stats().text_renders, after_first);
    // Same style and place as before but different words, so the rise in the count can come only
    // from the new text.
    frame([&](Canvas& c) { c.draw_text("Something new", style, {100, 100, 800, 100}); });
    EXPECT_GT(display->canvas().stats().text_renders, after_first);
}
