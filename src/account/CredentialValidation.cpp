#include "account/CredentialValidation.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>

namespace {

// Every `\w` of the pattern sits inside a character class, so it is spelled out there as the
// Unicode classes it stands for (PCRE2's own `\w` leaves combining marks out and lets other
// numbers such as "²" in).
std::string ExpandWordClass(std::string pattern) {
    const std::string word = R"(\w)";
    const std::string classes = R"(\p{L}\p{Mn}\p{Nd}\p{Pc})";
    for (std::size_t at = pattern.find(word); at != std::string::npos; at = pattern.find(word, at + classes.size()))
        pattern.replace(at, word.size(), classes);
    return pattern;
}

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

const pcre2_code* EmailCode() {
    static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        const std::string pattern = ExpandWordClass(CredentialValidation::kEmailPattern);
        int error = 0;
        PCRE2_SIZE offset = 0;
        // `$` only at the very end: a trailing line break is not part of an address.
        pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(),
                                             PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY, &error, &offset,
                                             nullptr);
        // Compiled to machine code the same match runs several times faster (the interpreter
        // stays the fallback).
        if (compiled) (void)pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
        return std::unique_ptr<pcre2_code, CodeDeleter>(compiled);
    }();
    return code.get();
}

// A cap on backtracking. Real addresses match, or fail, within a few thousand steps; the nested
// repeats of the domain part take hundreds of millions on some long near-addresses, which would
// freeze the form. Text that needs more steps than this is no address.
constexpr std::uint32_t kMatchLimit = 100000;

struct ContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

pcre2_match_context* EmailMatchContext() {
    static const std::unique_ptr<pcre2_match_context, ContextDeleter> context = [] {
        pcre2_match_context* created = pcre2_match_context_create(nullptr);
        if (created) pcre2_set_match_limit(created, kMatchLimit);
        return std::unique_ptr<pcre2_match_context, ContextDeleter>(created);
    }();
    return context.get();
}

}  // namespace

bool CredentialValidation::isEmailValid(const std::optional<std::string>& email) const {
    if (!email || email->size() > static_cast<std::size_t>(kLongestEmail)) return false;
    const pcre2_code* code = EmailCode();
    if (!code) return false;
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    if (!match) return false;
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(email->data()), email->size(), 0, 0, match,
                               EmailMatchContext());
    pcre2_match_data_free(match);
    return rc >= 0;
}

bool CredentialValidation::isPasswordMatch(const std::string& pswd, const std::string& c_pswd) const {
    return pswd == c_pswd;
}
