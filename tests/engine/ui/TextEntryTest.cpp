// The input field: content types, limits, masking, keyboard editing, IME, focus and events.

#include "UiFixture.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"

using namespace ui_test;
using CT = InputField::ContentType;

TEST_F(UiTest, ContentTypesFilterWhatIsTyped) {
    struct Case {
        CT type;
        std::string typed, kept;
    };
    // The filter works character by character and against what is already kept. A minus survives
    // only at the start of an Integer, so "4-5" gives 45, and Decimal keeps the first point alone.
    // Email drops a leading dot, a doubled dot, the second @ and the space. Name drops leading
    // spaces and the digit, folds doubled spaces and hyphens into one, and capitalises each word,
    // though not the letter after a hyphen.
    const Case cases[] = {
        {CT::Standard, "Ann Lee!", "Ann Lee!"},
        {CT::Integer, "-12a-3", "-123"},
        {CT::Integer, "4-5", "45"},
        {CT::Decimal, "3.1.4", "3.14"},
        {CT::Phone, "+44 (0)20-7+1", "+44 (0)20-71"},
        {CT::Alphanumeric, "ab_c 12!", "abc12"},
        {CT::Email, ".ann..lee@@x.org ", "ann.lee@x.org"},
        {CT::Name, "  ann  o'neil--x9", "Ann O'neil-x"},
        {CT::Pin, "12ab34", "1234"},
        {CT::Password, "p\xC3\xA4ss word", "p\xC3\xA4ss word"},
    };
    for (const auto& c : cases) {
        auto& f = box(root(), "F", {0, 0}, {400, 80}).add<InputField>("", c.type);
        EXPECT_TRUE(f.auto_type(c.typed));
        EXPECT_EQ(f.text(), c.kept) << static_cast<int>(c.type) << " " << c.typed;
    }
}

TEST_F(UiTest, MaskLimitAndTypingEventsInOrder) {
    auto& f = box(root(), "F", {100, 100}, {500, 80}).add<InputField>("Password", CT::Password);
    f.character_limit = 5;
    std::vector<std::string> log;
    f.on_value_changed.add([&](const std::string& t) { log.push_back("changed " + t); });
    f.on_end_edit.add([&](const std::string& t) { log.push_back("end " + t); });
    f.set_text_without_notify("old");
    // auto_type replaces the text instead of appending: "old" is cleared first, which logs the
    // empty "changed ". Each accepted letter then logs once, the sixth letter is over the limit of
    // 5 and logs nothing, and the end of the edit comes last.
    ASSERT_TRUE(f.auto_type("secret"));
    EXPECT_EQ(f.text(), "secre");
    EXPECT_EQ(log, (std::vector<std::string>{"changed ", "changed s", "changed se", "changed sec",
                                             "changed secr", "changed secre", "end secre"}));
    // One three-byte bullet for each of the five characters; only the display is masked, text() is
    // not.
    EXPECT_EQ(f.display_text(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    f.set_masked(false);
    EXPECT_EQ(f.display_text(), "secre");

    f.read_only = true;
    EXPECT_FALSE(f.auto_type("x"));
    // Switched back so that the next refusal can come only from the field not being interactable.
    f.read_only = false;
    f.set_interactable(false);
    EXPECT_FALSE(f.auto_type("x"));
    EXPECT_EQ(f.text(), "secre");
}

TEST_F(UiTest, KeyboardEditingClipboardImeAndFocus) {
    auto& a = box(root(), "A", {100, 100}, {600, 80}).add<InputField>("Name");
    auto& b = box(root(), "B", {100, 300}, {600, 80}).add<InputField>("Mail");
    std::vector<std::string> ends;
    a.on_end_edit.add([&](const std::string& t) { ends.push_back(t); });

    tap({200, 140});
    ASSERT_TRUE(a.focused());
    text("hello");
    text("w\xC3\xB6rld");
    EXPECT_EQ(a.text(), "hellow\xC3\xB6rld");
    key(SDLK_BACKSPACE);
    key(SDLK_LEFT);
    key(SDLK_LEFT);
    // Backspace left "hellow\xC3\xB6rl"; three steps left pass l, r and the two-byte letter as one
    // character each, so Delete must remove both of its bytes.
    key(SDLK_LEFT);  // before the two-byte letter
    key(SDLK_DELETE);
    EXPECT_EQ(a.text(), "hellowrl");
    key(SDLK_HOME);
    key(SDLK_RIGHT, KMOD_SHIFT);
    key(SDLK_RIGHT, KMOD_SHIFT);
    EXPECT_EQ(a.selected_text(), "he");
    // The cut leaves "he" on the clipboard, which the paste below and the masked check at the end
    // of the test both use.
    key(SDLK_x, KMOD_CTRL);
    EXPECT_EQ(a.text(), "llowrl");
    key(SDLK_END);
    key(SDLK_v, KMOD_CTRL);
    EXPECT_EQ(a.text(), "llowrlhe");
    key(SDLK_a, KMOD_CTRL);
    text("J");
    EXPECT_EQ(a.text(), "J");

    // An IME composition shows until it is committed.
    text("\xE3\x81\x8B", InputKind::TextEditing);
    EXPECT_EQ(a.composition(), "\xE3\x81\x8B");
    EXPECT_EQ(a.text(), "J");
    text("\xE6\xBC\xA2");
    EXPECT_TRUE(a.composition().empty());
    EXPECT_EQ(a.text(), "J\xE6\xBC\xA2");

    // Tab moves on and ends the edit; Enter ends it too.
    key(SDLK_TAB);
    EXPECT_TRUE(b.focused());
    EXPECT_EQ(ends, std::vector<std::string>{"J\xE6\xBC\xA2"});
    key(SDLK_TAB, KMOD_SHIFT);
    EXPECT_TRUE(a.focused());
    key(SDLK_RETURN);
    EXPECT_EQ(EventSystem::of(*engine).focused(), nullptr);
    // One end from Tab and one from Enter; the edit of b is not counted, as only a has a listener.
    EXPECT_EQ(ends.size(), 2u);

    // A masked text is not copied out.
    a.set_content_type(CT::Password);
    // Enter took the focus away, so the field needs a new tap before it gets keys.
    tap({200, 140});
    key(SDLK_a, KMOD_CTRL);
    key(SDLK_c, KMOD_CTRL);
    key(SDLK_END);
    key(SDLK_v, KMOD_CTRL);
    // The paste adds the earlier "he", which shows that Ctrl+C on the masked field left the
    // clipboard alone.
    EXPECT_EQ(a.text(), "J\xE6\xBC\xA2he");
}

// A negative width pads on the right, a positive one on the left. Width counts characters, not
// bytes: the third word has 5 characters in 6 bytes and still gets one space at width 6.
TEST(TextFormat, FieldsPadToTheirWidthAndLongOnesStayWhole) {
    EXPECT_EQ(engine::ui::pad_field("Brush: Moss", -14), "Brush: Moss   ");
    EXPECT_EQ(engine::ui::pad_field("5/3/26", 8), "  5/3/26");
    EXPECT_EQ(engine::ui::pad_field("W\xC3\xB6rds", 6), " W\xC3\xB6rds");
    EXPECT_EQ(engine::ui::pad_field("much too long", 4), "much too long");
}
