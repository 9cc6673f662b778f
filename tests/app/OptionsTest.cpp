/*
 * Exercises the base URL check and the command-line parser as plain function calls, with no engine
 * behind them. The parser returns a result that tests true when it holds options and otherwise
 * carries an error text.
 */
#include <gtest/gtest.h>

#include "app/Options.hpp"

namespace {

// Each refused row breaks one rule, so a failing row points at that rule. One differs from an
// accepted address just by its missing closing slash, another has nothing where the host belongs.
TEST(Options, BaseUrlsMustBeHttpsOrLoopbackAndEndInApi) {
    struct Case {
        const char* url;
        bool ok;
    };
    for (const Case& c : {Case{"https://wisp.example.org/api/", true},
                          Case{"https://host:8443/v2/api/", true},
                          Case{"http://127.0.0.1:8080/api/", true},
                          Case{"http://localhost/api/", true},
                          Case{"http://[::1]:9000/api/", true},
                          Case{"http://example.org/api/", false},
                          Case{"https://example.org/api", false},
                          Case{"https://example.org/", false},
                          Case{"ftp://example.org/api/", false},
                          Case{"https:///api/", false},
                          Case{"https://exa mple.org/api/", false}})
        EXPECT_EQ(app::IsAcceptableBaseUrl(c.url), c.ok) << c.url;
}

TEST(Options, ParsesFlagsAndRefusesWhatItDoesNotKnow) {
    const char* good[] = {"wisp", "--headless", "--script", "s.wisp", "--data-dir", "/tmp/d", "--offline", "--verbose"};
    auto o = app::ParseOptions(8, good);
    ASSERT_TRUE(o) << o.error();
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->offline);
    EXPECT_TRUE(o->verbose);
    EXPECT_EQ(o->script, "s.wisp");
    EXPECT_EQ(o->dataDir, "/tmp/d");

    const char* unknown[] = {"wisp", "--fast"};
    auto refused = app::ParseOptions(2, unknown);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("--fast"), std::string::npos);
    // The flag comes last here, so no value is left for it to take.
    const char* missing[] = {"wisp", "--script"};
    EXPECT_FALSE(app::ParseOptions(2, missing));
    const char* remote[] = {"wisp", "--base-url", "http://example.org/api/"};
    refused = app::ParseOptions(3, remote);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("base URL"), std::string::npos);
    // A count of 1 covers just the program name, so the --verbose further along the same array
    // must stay unread.
    EXPECT_TRUE(app::ParseOptions(1, good));
    EXPECT_FALSE(app::ParseOptions(1, good)->verbose);
}

}  // namespace
