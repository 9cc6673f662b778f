#pragma once
// Password hashing and random secrets (libsodium). Stateless apart from the cost setting;
// any thread may call it; hashes run at most one per core at a time. Nothing it returns is ever written to a log.

#include <string>
#include <string_view>

namespace wisp::service {

// How much work a password hash costs. Interactive is libsodium's interactive limit (the
// default for a real deployment); Minimal is libsodium's floor, for tests and benchmarks.
enum class PasswordCost { Interactive, Moderate, Minimal };

class Secrets {
  public:
    // Initialises libsodium once; false when it cannot be used.
    static bool init();

    explicit Secrets(PasswordCost cost) : cost_(cost) {}

    // An encoded crypto_pwhash string (algorithm, parameters and salt included); empty on
    // failure (out of memory).
    std::string hashPassword(std::string_view password) const;
    bool verifyPassword(std::string_view password, const std::string& hash) const;

    // 256 random bits as 64 lower-case hex digits.
    static std::string newToken();
    // crypto_generichash of a secret, hex; the form in which tokens and codes are stored.
    static std::string digest(std::string_view secret);
    // A uniformly random six-digit code, leading zeros kept.
    static std::string sixDigitCode();
    // Constant-time comparison of two equally long strings.
    static bool equal(std::string_view a, std::string_view b);

  private:
    PasswordCost cost_;
};

}  // namespace wisp::service
