// The e-mail pattern and the password comparison shared by the three credential forms.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "account/CredentialValidation.hpp"

namespace {

// Checks the e-mail and password rules through tables of samples, each paired with the answer
// expected of the validator. Rows go through one CredentialValidation object in a loop, and a
// failing row prints its own data so that it can be found. Samples whose length matters are built
// in code beside the tables, because the limits are easier to see as counts than as long literals.
// Each test makes its own validator, so the tests share no state and can run in any order.
struct EmailCase {
    const char* email;
    bool valid;
    // Printed only when the row fails; it plays no part in the check.
    const char* why;
};

TEST(CredentialValidation, EmailPatternAcceptsAndRejects) {
    // The single "a" after the dot plus 23 more letters gives the 24, the longest last label
    // accepted; one more letter makes 25, which must fail.
    const std::string longest = "ab@example.a" + std::string(23, 'b');  // last label of 24
    const std::string tooLong = longest + "c";
    const EmailCase cases[] = {
        {"a@bc.de", true, "a one-letter local part and two-letter labels"},
        {"john.doe@example.com", true, "dotted runs"},
        {"first_last-name@mail.example.org", true, "underscore, hyphen, several labels"},
        {"AB@EXAMPLE.COM", true, "capitals"},
        {"ab@192.168.0.1", true, "an IPv4 address"},
        {"ab@255.249.199.0", true, "each IPv4 range"},
        {"jos\xc3\xa9@example.com", true, "a Unicode letter in the local part"},
        {"e\xcc\x81mile@example.com", true, "a combining mark is a word character"},
        {"\xe7\x94\xa8\xe6\x88\xb7@example.com", true, "two CJK letters"},
        {"ab@ex\xc3\xa4mple.com", true, "a Unicode letter inside a domain label"},
        {"ab@example.c0m", true, "the last label continues with a digit"},
        {"ab@example.co-uk", true, "the last label continues with a hyphen"},
        {"a+b@example.com", false, "a plus sign"},
        {"1@example.com", false, "a one-character local part that is not a letter"},
        {"_@example.com", false, "a one-character local part that is not a letter"},
        {".ab@example.com", false, "a leading dot"},
        {"ab.@example.com", false, "a trailing dot"},
        {"a..b@example.com", false, "two dots"},
        {"ab@e.com", false, "a one-character label before the last"},
        {"ab@example.c", false, "a one-character last label"},
        {"ab@example.1com", false, "a last label that begins with a digit"},
        {"ab@example.c\xc3\xb6m", false, "a non-ASCII letter in the last label"},
        {"ab@example", false, "no dot in the domain"},
        {"ab@256.1.1.1", false, "an IPv4 number above 255"},
        {"ab@1.2.3", false, "three numbers"},
        {"ab@@example.com", false, "two at signs"},
        {"ab @example.com", false, "a blank"},
        {"ab@example.com\n", false, "a trailing line break"},
        {"\xc2\xb2"
         "b@example.com",
         false, "a superscript digit is no decimal digit"},
        {"ab\xff@example.com", false, "text that is not UTF-8"},
        {"plainaddress", false, "no at sign"},
        {"", false, "empty"},
    };
    CredentialValidation v;
    // EXPECT rather than ASSERT lets the remaining rows run after a failure. The string is built
    // from a C string, so a row with an embedded NUL would be cut short there.
    for (const auto& c : cases) EXPECT_EQ(v.isEmailValid(std::string(c.email)), c.valid) << c.email << ": " << c.why;
    EXPECT_TRUE(v.isEmailValid(longest));
    EXPECT_FALSE(v.isEmailValid(tooLong));
    // Long real addresses stay well inside the cap on backtracking.
    std::string labels;
    // Each label is 4 + 40 characters and a dot, 45 in all, so three make 135. With the local part
    // of 101, the at sign and "example" the address comes to 244 bytes.
    for (int i = 0; i < 3; ++i) labels += "mail" + std::string(40, 'x') + ".";
    const std::string nearLongest = std::string(50, 'a') + "." + std::string(50, 'b') + "@" + labels + "example";
    // Guards the sample itself: past 254 bytes the length check would refuse it and the pattern
    // would not be exercised.
    ASSERT_LE(nearLongest.size(), 254u);
    EXPECT_TRUE(v.isEmailValid(nearLongest));
    EXPECT_TRUE(v.isEmailValid("first.last-name_x@" + std::string(120, 'd') + ".example.co"));
    // A missing value is refused just like an empty string.
    EXPECT_FALSE(v.isEmailValid(std::nullopt));
}

// An address is at most 254 bytes: one that long still checks, a longer one (even a huge
// paste that the pattern would backtrack over for seconds) is refused before the pattern runs.
TEST(CredentialValidation, AnOverLongAddressIsRefusedBeforeThePattern) {
    CredentialValidation v;
    const std::string domain = "@example.com";
    // Subtracting the 12 bytes of the domain makes the whole address, not just the local part,
    // exactly as long as the limit.
    const std::string longest = std::string(CredentialValidation::kLongestEmail - domain.size(), 'a') + domain;
    EXPECT_TRUE(v.isEmailValid(longest));
    // Only one more valid letter is added, so length is the sole reason for the refusal.
    EXPECT_FALSE(v.isEmailValid("a" + longest));
    std::string paste;
    // Four bytes a round make 80,000 before the domain is added.
    for (int i = 0; i < 20000; ++i) paste += "a.b-";
    EXPECT_FALSE(v.isEmailValid(paste + domain));
}

// No trimming, case folding or Unicode normalisation takes place: the last row's two spellings
// look alike on screen but differ in bytes. Two empty strings match, so a match does not show that
// anything was typed.
TEST(CredentialValidation, PasswordsMatchOnlyCharacterForCharacter) {
    struct Case {
        const char *a, *b;
        bool match;
    } cases[] = {
        {"Secret1", "Secret1", true}, {"Secret1", "secret1", false}, {"Secret1", " Secret1", false},
        {"Secret1", "Secret1 ", false}, {"", "", true},             {"p\xc3\xa4ss", "pa\xcc\x88ss", false},
    };
    CredentialValidation v;
    for (const auto& c : cases) EXPECT_EQ(v.isPasswordMatch(c.a, c.b), c.match) << c.a << " / " << c.b;
}

}  // namespace
