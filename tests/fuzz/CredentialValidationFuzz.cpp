// The credential checks of the sign-in, registration and reset forms. The input is what the
// user typed; the first byte splits it into the two password fields for the equality check.
// Checks: nothing crashes; the e-mail check answers within a time bound (a slow pattern match
// freezes the form on the main thread, so a slow input is a finding); an address never passes
// when it holds a NUL; the password check is plain equality.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.hpp"
#include "account/CredentialValidation.hpp"

namespace {

// Generous for sanitizer builds on a busy machine; a backtracking pattern takes seconds.
constexpr auto kBound = std::chrono::milliseconds(250);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CredentialValidation check;

    const auto start = std::chrono::steady_clock::now();
    const bool valid = check.isEmailValid(text);
    const auto took = std::chrono::steady_clock::now() - start;
    FUZZ_CHECK(took < kBound, "the e-mail check took %lld ms for %zu bytes",
               static_cast<long long>(
                   std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
               size);
    if (valid) FUZZ_CHECK(text.find('\0') == std::string::npos, "an address with a NUL passes");

    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    const std::string first = text.substr(0, split), second = text.substr(split);
    FUZZ_CHECK(check.isPasswordMatch(first, second) == (first == second), "password equality");
    FUZZ_CHECK(check.isPasswordMatch(text, text), "a password differs from itself");
    return 0;
}
