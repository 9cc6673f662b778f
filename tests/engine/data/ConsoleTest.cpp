/*
 * Tests the console's path from a marked-up message to a finished line: tags are removed or turned
 * into terminal codes, protected secrets become stars, and the line goes to a capture or to
 * stderr. Captures, the enabled switch and the list of secrets are static state of the process, so
 * a test that changes the switch has to put it back. The last test points the real stderr
 * descriptor at a file to see what is actually written.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/TestDir.hpp"

namespace {

using engine::data::Console;

TEST(Console, MarkupIsStrippedOrTurnedIntoAnsi) {
    struct Case {
        const char* markup;
        const char* plain;
        const char* ansi;
    };
    // A closing tag returns to the enclosing state, not to the default: after blue inside red, the
    // red code is written again, and 39 follows when red closes. Nested bold ends at the outer
    // close. Short colours double their digits, so #00F is 0, 0, 255, and a fourth pair is
    // dropped. The final reset appears where a code was written; stray closing tags vanish without
    // one.
    const Case cases[] = {
        {"<color=#ff8000>warm</color> text", "warm text",
         "\x1b[38;2;255;128;0mwarm\x1b[39m text\x1b[0m"},
        {"<color=red>a<color=#00F>b</color>c</color>", "abc",
         "\x1b[38;2;255;0;0ma\x1b[38;2;0;0;255mb\x1b[38;2;255;0;0mc\x1b[39m\x1b[0m"},
        {"<b>bold <b>still</b></b> plain", "bold still plain",
         "\x1b[1mbold still\x1b[22m plain\x1b[0m"},
        {"<i>lean</i><size=30>big</size>", "leanbig", "\x1b[3mlean\x1b[23mbig\x1b[0m"},
        {"<color=\"#11223344\">q</color>", "q", "\x1b[38;2;17;34;51mq\x1b[39m\x1b[0m"},
        // Anything that is not a known tag is text.
        {"a < b > c <x>y</x> <color=nocolour>z", "a < b > c <x>y</x> <color=nocolour>z",
         "a < b > c <x>y</x> <color=nocolour>z"},
        {"</color></b> unbalanced <", " unbalanced <", " unbalanced <"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(Console::strip_markup(c.markup), c.plain);
        EXPECT_EQ(Console::markup_to_ansi(c.markup), c.ansi);
    }
}

TEST(Console, CaptureSeesPlainLinesAndDisablingStopsEverything) {
    Console::Capture capture;
    Console::log("<color=green>Login</color> ok");
    Console::warning("careful");
    Console::error("<b>broken</b>");
    // Captured lines carry no "Warning: " or "Error: " prefix, unlike the lines written to stderr
    // in the last test.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Login ok", "careful", "broken"}));

    Console::set_enabled(false);
    Console::log("hidden");
    Console::error("hidden too");
    EXPECT_FALSE(Console::enabled());
    Console::set_enabled(true);
    EXPECT_EQ(capture.lines().size(), 3u);

    {
        Console::Capture inner;
        Console::log("inner");
        EXPECT_EQ(inner.lines().size(), 1u);
    }
    Console::log("outer again");
    // When the inner capture ends, the outer one must receive lines again, so captures nest by
    // scope.
    EXPECT_EQ(capture.lines().back(), "outer again");

    // A run that asked for its diagnostics (--verbose) keeps them, whoever switches off.
    Console::keep_on(true);
    Console::set_enabled(false);
    Console::log("still here");
    EXPECT_EQ(capture.lines().back(), "still here");
    Console::keep_on(false);
    // Asked again after the override is lifted, since the same call above had no effect while it
    // was on.
    Console::set_enabled(false);
    Console::log("gone");
    EXPECT_EQ(capture.lines().back(), "still here");
    // The switch is shared by the whole process; left off, it would silence the tests that run
    // later.
    Console::set_enabled(true);
}

TEST(Console, ProtectedSecretsNeverReachALine) {
    // The quote, space and ampersand are chosen because JSON and form encoding write them
    // differently, so the secret has to be recognised in several spellings.
    const std::string password = "s3cr\"et pass&word";
    const std::string token = "eyJhbGciOiJIUzI1NiJ9.token";
    Console::protect(password);
    Console::protect(token);
    Console::protect("");  // ignored: it would hide everything

    Console::Capture capture;
    Console::log("Login body email=a@b.c&password=" + password);
    Console::log("{\"password\":\"s3cr\\\"et pass&word\"}");       // as JSON text
    Console::log("email=a%40b.c&password=s3cr%22et+pass%26word");  // as a form body
    Console::log("email=a%40b.c&password=s3cr%22et%20pass%26word");
    Console::log("Authorization: Bearer " + token);
    // The tag sits in the middle of the secret, so a search before the markup is removed would
    // miss it.
    Console::log("<color=red>s3cr\"et</color> pass&word");  // split by markup
    Console::log("nothing to hide");
    const std::string all = capture.text();
    // Looks for the opening characters alone, so a secret that was hidden in part fails too.
    EXPECT_EQ(all.find("s3cr"), std::string::npos) << all;
    EXPECT_EQ(all.find("eyJhbG"), std::string::npos) << all;
    EXPECT_EQ(capture.lines()[0], "Login body email=a@b.c&password=***");
    EXPECT_EQ(capture.lines()[4], "Authorization: Bearer ***");
    EXPECT_EQ(capture.lines()[6], "nothing to hide");
    EXPECT_EQ(Console::redact("x" + token + "y"), "x***y");
}

TEST(Console, LinesGoToStderrWithoutMarkupWhenNotATerminal) {
    wisp_test::TestDir dir;
    const auto file = dir / "stderr.txt";
    // Flushed before the switch so that text already buffered goes to the old stderr and not into
    // the file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real stderr, without which it could not be restored after
    // dup2 replaces it.
    const int saved = ::dup(STDERR_FILENO);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    Console::protect("hunter2");
    {
        // Not quiet, so lines still go on to stderr while the capture is active.
        Console::Capture capture(/*quiet=*/false);
        Console::log("<color=#ff0000>plain</color> hunter2");
        Console::warning("<b>w</b>");
        Console::error("e");
    }
    // Must come before the descriptor is restored, or buffered lines would miss the file.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // A test binary's stderr may itself be a terminal; the file never is, but the choice is
    // made once per process, so only check the part that holds either way.
    const std::string text = engine::data::AtomicFile::read_file(file).value();
    // Asked after the restore, so it examines the original stderr, not the file.
    if (::isatty(STDERR_FILENO) != 1) {
        EXPECT_EQ(text, "plain ***\nWarning: w\nError: e\n");
    } else {
        EXPECT_EQ(text.find("hunter2"), std::string::npos);
    }
}

}  // namespace
