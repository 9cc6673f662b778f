#pragma once
// CredentialValidation: the two checks that the login, register and reset forms share: the
// e-mail pattern and password equality. No state; any form may make one and call it from the
// main thread.

#include <optional>
#include <string>

class CredentialValidation {
public:
    // The pattern exactly as the account service expects an address. `\w` stands for a
    // Unicode word character: a letter, a decimal digit, a non-spacing combining mark or a
    // connector punctuation such as "_".
    static constexpr const char* kEmailPattern =
        R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z0-9]+[\w-]+\.)+[a-zA-Z]{1}[a-zA-Z0-9-]{1,23})$)";

    // The longest address there can be, and the longest password the forms take. The fields
    // stop typing there, and the check refuses a longer text before the pattern sees it, so
    // it takes the same short time whatever is pasted.
    static constexpr int kLongestEmail = 254;
    static constexpr int kLongestPassword = 128;

    // False for no text or one longer than kLongestEmail bytes; otherwise whether the whole
    // text matches kEmailPattern (case-sensitive). Text that is not valid UTF-8 never matches.
    bool isEmailValid(const std::optional<std::string>& email) const;
    // Equal character by character, case-sensitive; blanks count.
    bool isPasswordMatch(const std::string& pswd, const std::string& c_pswd) const;
};
