// Text people really write: accents, Devanagari, Arabic, Chinese and emoji are laid out with
// the fallback face that has their glyphs, drawn as that face draws them (not as boxes), and
// an entry in all of them round-trips through the service to the list unchanged.

#include "journal/JournalFixture.hpp"

#include <SDL_ttf.h>

#include "core/state/PlayerPrefManager.hpp"
#include "engine/image/Image.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Fonts.hpp"
#include "engine/render/TextLayout.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextArea.hpp"
#include "journal/EntryPanelManager.hpp"

using namespace journal_test;
using engine::render::Face;
using engine::render::Fonts;
using engine::render::TextLayout;
using engine::render::TextStyle;

namespace {

// Checks text in several scripts at two levels. The layout tests build a TextLayout directly and
// look at its runs, faces and widths, and one of them also draws it and compares the pixels with
// SDL_ttf's own output through Mismatch. The journal tests drive the real pages with scripted
// taps, then compare the same string in the current entry, the service's stored entry or the
// details view. Each journal test signs in and calls JournalModuleStarted(true) before it loads
// the module. All of them draw on one sample table, which pairs a text with the face expected to
// render it.
struct Sample {
    const char* what;
    const char* text;
    Face face;
};

// Tests pick samples by position, so keep the order and the count: the round trip joins indexes 0
// to 3, the long entry uses 0 and 2, and the wrapping test cycles with i % 4, which would never
// reach a fifth sample.
const Sample kSamples[] = {
    {"Devanagari", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87",
     Face::Devanagari},  // नमस्ते
    {"Arabic", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83",
     Face::Arabic},                                                              // مرحبا بك
    {"Chinese", "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", Face::Cjk},  // 你好世界
    {"emoji", "\xF0\x9F\x98\x8A\xF0\x9F\x8C\xB1", Face::Symbols},                // 😊🌱
};

// The ink of a captured white-on-black text against SDL_ttf's own rendering of the same text
// in `face`: the share of pixels whose coverage differs by more than a small tolerance.
double Mismatch(const engine::image::Image& shot, SDL_Surface* reference, int ox, int oy) {
    // The conversion fixes the layout at four bytes a pixel, with alpha in byte 3 on a
    // little-endian machine. For blended text the alpha is the glyph's coverage.
    SDL_Surface* ref = SDL_ConvertSurfaceFormat(reference, SDL_PIXELFORMAT_ABGR8888, 0);
    int differ = 0, inked = 0;
    // Only the overlap of the reference and the shot is compared, with the reference's corner at
    // (ox, oy) in the shot. Ink drawn outside that rectangle goes unnoticed.
    for (int y = 0; y < ref->h && y + oy < shot.height; ++y) {
        for (int x = 0; x < ref->w && x + ox < shot.width; ++x) {
            const auto* r = static_cast<const std::uint8_t*>(ref->pixels) + y * ref->pitch + x * 4;
            const int want = r[3];
            // White over black leaves the coverage in every colour channel, so green can be set
            // directly against the reference's alpha.
            const int got = shot.pixel(x + ox, y + oy)[1];
            // A pixel counts as inked if either side has ink, so empty background does not dilute
            // the share. With want 200 and got 180 it is inked but matches; with want 200 and got
            // 0 it also differs. A difference above 48 needs one value above 40, so the share
            // cannot exceed 1.
            if (want > 40 || got > 40) ++inked;
            if (std::abs(want - got) > 48) ++differ;
        }
    }
    // Frees only the converted copy; the caller still owns the reference.
    SDL_FreeSurface(ref);
    // With no ink on either side the result is a full mismatch, so a blank drawing cannot pass the
    // closeness check.
    return inked ? static_cast<double>(differ) / inked : 1.0;
}

}  // namespace

TEST_F(JournalTest, EachScriptIsLaidOutWithItsFallbackFaceAndDrawnAsThatFaceDrawsIt) {
    Fonts& fonts = Fonts::shared();
    TextStyle style;
    style.size = 48;
    style.rich_text = false;
    for (const auto& s : kSamples) {
        ASSERT_TRUE(fonts.has_file(s.face))
            << s.what << ": the fallback font is installed by scripts/bootstrap";
        const auto layout = TextLayout::build(s.text, style);
        // The single line and single run are asserted, not just expected, because the checks below
        // index lines()[0] and runs[0].
        ASSERT_EQ(layout.lines().size(), 1u) << s.what;
        ASSERT_EQ(layout.lines()[0].runs.size(), 1u) << s.what << ": one run, shaped as a whole";
        EXPECT_EQ(layout.lines()[0].runs[0].face, s.face) << s.what;
        EXPECT_GT(layout.width(), 40) << s.what;

        // Drawn through the canvas, white on black, the pixels are SDL_ttf's own rendering of
        // the run in the fallback face; Quicksand alone would draw empty boxes.
        auto& canvas = display->begin_frame();
        canvas.clear({0, 0, 0, 255});
        canvas.draw_text(layout, {100, 100, 1600, 200});
        display->end_frame();
        engine::image::Image shot;
        // The capture starts at the screen's origin, so positions in the shot equal canvas
        // positions and the text's left edge is at x = 100.
        ASSERT_TRUE(display->capture({0, 0, 1920, 400}, shot));
        // Both references use size 48, the same as the style; another size would make the pixels
        // differ even with the right face.
        SDL_Surface* fallback =
            TTF_RenderUTF8_Blended(fonts.font(s.face, 48), s.text, {255, 255, 255, 255});
        SDL_Surface* boxes =
            TTF_RenderUTF8_Blended(fonts.font(Face::Regular, 48), s.text, {255, 255, 255, 255});
        ASSERT_NE(fallback, nullptr);
        ASSERT_NE(boxes, nullptr);
        // The run sits on Quicksand's baseline.
        const int top = 100 + fonts.baseline_shift(s.face, 48);
        EXPECT_LT(Mismatch(shot, fallback, 100, top), 0.05) << s.what;
        // The control for the check above: the Regular face's rendering at the same place must
        // differ in over 30% of the inked pixels, which shows that the 5% limit can tell the two
        // faces apart.
        EXPECT_GT(Mismatch(shot, boxes, 100, top), 0.3)
            << s.what << " would look like this without the fallback";
        SDL_FreeSurface(fallback);
        SDL_FreeSurface(boxes);
    }
}

TEST_F(JournalTest, AccentsStayInQuicksandAndMixedScriptsSplitIntoRunsPerCharacter) {
    TextStyle style;
    style.rich_text = false;
    const auto accents = TextLayout::build("Café, naïve, São Paulo", style);
    for (const auto& run : accents.lines()[0].runs) EXPECT_EQ(run.face, Face::Regular) << run.text;

    // A thumbs-up with a skin tone and a variation selector stays one emoji run.
    const auto mixed = TextLayout::build(
        "Today \xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 "
        "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xEF\xB8\x8F ok",
        style);
    std::vector<Face> faces;
    for (const auto& run : mixed.lines()[0].runs) faces.push_back(run.face);
    // The space between the Devanagari word and the emoji forms a Regular run of its own, hence
    // five runs. In the Arabic sample, by contrast, the space between two words of one script
    // stays inside their run.
    EXPECT_EQ(faces, (std::vector<Face>{Face::Regular, Face::Devanagari, Face::Regular,
                                        Face::Symbols, Face::Regular}));
}

TEST_F(JournalTest, ALongParagraphOfMixedScriptsWrapsWithEveryLineWithinItsWidth) {
    std::string text;
    // Each sample appears ten times. The text holds no line break, so every line after the first
    // comes from wrapping at 1080.
    for (int i = 0; i < 40; ++i)
        text += std::string("Today I walked by the river again ") + kSamples[i % 4].text + ". ";
    for (float size : {26.0f, 30.0f, 34.0f}) {
        TextStyle style;
        style.size = size;
        style.weight = engine::render::FontWeight::Medium;
        style.rich_text = false;
        const auto layout = TextLayout::build(text, style, 1080);
        // Also keeps the loop below from passing with hardly any lines to check.
        ASSERT_GT(layout.lines().size(), 5u);
        for (const auto& line : layout.lines()) {
            // The width a line takes when drawn: each run rendered whole, as the canvas draws it.
            int drawn = 0;
            // The width is summed afresh from the runs instead of read from the layout, so an
            // error in the layout's own measuring would show here.
            for (const auto& run : line.runs)
                drawn += Fonts::shared().measure(run.face, layout.font_pixels(), run.text);
            EXPECT_LE(drawn, 1080) << size;
        }
    }
}

TEST_F(JournalTest, AnEntryInFourScriptsWithEmojiRoundTripsThroughTheServiceToTheList) {
    SignIn();
    PlayerPrefManager::JournalModuleStarted(true);
    const std::string message = std::string("Café ") + kSamples[0].text + " " + kSamples[1].text +
                                " " + kSamples[2].text + " " + kSamples[3].text;
    // The message is pasted into a script whose steps end at a newline, so it must not contain
    // one. The test with several paragraphs queues input events instead.
    Run("load JournalModule\nwait 3.2\n"
        "tap menuPanel/Card/OnNextButtonClicked\ntap CategoryPage/Card/OnNextButtonClicked\n"
        "tap DayPage/Card/OnNextButtonClicked\ntap messageInputField\n"
        "type messageInputField " +
        message + "\n" + Shot("journal_message_scripts") +
        "tap MessagePage/Card/OnNextButtonClicked\ntap FeelingsPage/Card/OnNextButtonClicked\n"
        "tap ConfirmationPage/Card/OnNextButtonClicked\nframes 4\nexpect scene "
        "JournalBuryStress\n");
    const auto stored = ServiceEntries();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["message"], message);

    // A fresh phone: the list comes from the service alone.
    UserData::User().journal.entries.clear();
    Run("load JournalModule\nwait 3.2\ntap OnOkPopUpClicked\ntap "
        "menuPanel/Card/OnJournalEntriesButtonClicked\n"
        "frames 2\ntap OnEntryClicked\nexpect visible EntryDetails\n");
    ASSERT_EQ(UserData::User().journal.entries.size(), 1u);
    EXPECT_EQ(UserData::User().journal.entries[0].message, message);
    auto* shown = Find("EntryDetails")->find_descendant("messageText")->get<engine::ui::TextArea>();
    EXPECT_EQ(shown->text(), message);
    Screenshot("journal_details_scripts");
}

TEST_F(JournalTest, AnEntryOfSeveralParagraphsIsWrittenWithEnterAndKeepsItsLineBreaks) {
    SignIn();
    PlayerPrefManager::JournalModuleStarted(true);
    Run("load JournalModule\nwait 3.2\n"
        "tap menuPanel/Card/OnNextButtonClicked\ntap CategoryPage/Card/OnNextButtonClicked\n"
        "tap DayPage/Card/OnNextButtonClicked\ntap messageInputField\n");
    // This pointer is used only while the message page is open; the details view is looked up
    // separately after the module is loaded again.
    auto* field = Find("messageInputField")->get<engine::ui::TextArea>();
    ASSERT_NE(field, nullptr);
    Screenshot("journal_message_empty");
    // Typed as the keyboard sends it: text, Enter between the paragraphs, and so on.
    std::string expected;
    for (int p = 0; p < 6; ++p) {
        std::string paragraph = "Paragraph " + std::to_string(p + 1) + ": I keep thinking about the talk we had, ";
        for (const auto& sample : kSamples) paragraph += std::string(sample.text) + " ";
        paragraph += "and how it felt afterwards, calmer than I expected.";
        engine::render::InputEvent typed;
        typed.kind = engine::render::InputKind::TextInput;
        typed.text = paragraph;
        engine->queue_input(typed);
        // A frame runs after each queued event, so text and Enter are handled in the order they
        // are added to expected.
        Frame();
        expected += paragraph;
        // Two Enters follow each paragraph but the last: 5 x 2 = 10 breaks, which makes eleven
        // lines, six with text and five empty. The expected text therefore does not end in a
        // newline.
        if (p < 5) {
            for (int k = 0; k < 2; ++k) {
                engine::render::InputEvent enter;
                enter.kind = engine::render::InputKind::KeyDown;
                enter.key = SDLK_RETURN;
                engine->queue_input(enter);
                Frame();
                expected += "\n";
            }
        }
    }
    Frames(2);
    EXPECT_TRUE(field->focused()) << "Enter starts a line; it does not end the edit";
    // The current entry already holds the whole text here, before the page's Next button is
    // tapped.
    EXPECT_EQ(UserData::User().journal.currentEntry.message, expected);
    EXPECT_GT(field->lines().count(), 11u) << "eleven lines by Enter, more by wrapping";
    Screenshot("journal_message_paragraphs");
    field->set_scroll_offset(0);
    Frames(1);
    Screenshot("journal_message_paragraphs_top");

    Run("tap MessagePage/Card/OnNextButtonClicked\ntap FeelingsPage/Card/OnNextButtonClicked\n"
        "tap ConfirmationPage/Card/OnNextButtonClicked\nframes 4\nexpect scene JournalBuryStress\n");
    const auto stored = ServiceEntries();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["message"], expected);
    Run("load JournalModule\nwait 3.2\ntap OnOkPopUpClicked\ntap "
        "menuPanel/Card/OnJournalEntriesButtonClicked\nframes 2\ntap OnEntryClicked\n");
    auto* details = Find("EntryDetails")->find_descendant("messageText")->get<engine::ui::TextArea>();
    EXPECT_EQ(details->text(), expected);
    Screenshot("journal_details_paragraphs");
}

TEST_F(JournalTest, AHundredKilobyteEntryIsSavedWholeAndALongerPasteIsCutWithANote) {
    SignIn();
    PlayerPrefManager::JournalModuleStarted(true);
    // 100 KB of real-looking text: sentences in several scripts, no line breaks.
    std::string big;
    // One sentence is 88 bytes but 68 code points, since the Devanagari takes 18 bytes for 6 and
    // the Chinese 12 for 4. The loop stops after 1164 repeats, at 102432 bytes and 79152 code
    // points.
    const std::string sentence =
        std::string("Today I walked by the river and thought about it again ") + kSamples[0].text +
        " " + kSamples[2].text + ". ";
    while (big.size() < 100 * 1024) big += sentence;
    Run("load JournalModule\nwait 3.2\n"
        "tap menuPanel/Card/OnNextButtonClicked\ntap CategoryPage/Card/OnNextButtonClicked\n"
        "tap DayPage/Card/OnNextButtonClicked\ntap messageInputField\n");
    auto* field = Find("messageInputField")->get<engine::ui::InputField>();
    field->insert(big);  // as a paste arrives: one change
    Frames(2);
    EXPECT_EQ(UserData::User().journal.currentEntry.message, big);
    // The entry is over 100 KB yet under the limit, because the limit is compared with utf8_length
    // and not with the size in bytes.
    EXPECT_FALSE(Shown("limitNote"));
    Screenshot("journal_message_long");
    Run("tap MessagePage/Card/OnNextButtonClicked\ntap FeelingsPage/Card/OnNextButtonClicked\n"
        "expect visible ConfirmationPage/Card/lengthNote\n"
        "expect contains ConfirmationPage/Card/lengthNote the first 380 of its\n"
        "tap ConfirmationPage/Card/OnNextButtonClicked\nframes 4\nexpect scene "
        "JournalBuryStress\n");
    const auto stored = ServiceEntries();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["message"].get<std::string>().size(), big.size());
    EXPECT_EQ(stored[0]["message"], big);

    // The details show all of it, scrollable, laying out only the lines in sight.
    Run("load JournalModule\nwait 3.2\ntap OnOkPopUpClicked\ntap "
        "menuPanel/Card/OnJournalEntriesButtonClicked\n"
        "frames 2\ntap OnEntryClicked\nexpect visible EntryDetails/Card/messageText\n");
    auto* details = Find("EntryDetails")->find_descendant("messageText")->get<engine::ui::TextArea>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->text(), big);
    EXPECT_EQ(details->scroll_offset(), 0) << "it opens at the beginning";
    // The two checks belong together: the text has over a thousand lines, while fewer than twenty
    // are laid out at the opening position.
    EXPECT_GT(details->lines().count(), 1000u);
    EXPECT_LT(details->laid_out_lines(), 20u);
    Screenshot("journal_details_long");
    details->set_scroll_offset(details->max_scroll());
    Frames(1);
    Screenshot("journal_details_long_end");

    // More than the field holds: the rest is left out, and the page says so.
    Run("tap OnCloseClicked\ntap OnUpdateButtonClicked\ntap messageInputField\n");
    // The module has been loaded again since the first lookup, so the field is fetched anew
    // instead of reusing the old pointer.
    field = Find("messageInputField")->get<engine::ui::InputField>();
    // The field already holds the long entry, so these 60000 single-byte letters take it past the
    // limit. The length must then equal the limit exactly: the paste is cut to fit, not refused as
    // a whole.
    field->insert(std::string(60000, 'a'));
    Frames(2);
    EXPECT_EQ(engine::ui::utf8_length(field->text()),
              static_cast<std::size_t>(EntryPanelManager::kMessageLimit));
    EXPECT_TRUE(Shown("limitNote"));
}
