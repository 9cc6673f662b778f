/*
 * Hashes and checks passwords and makes random tokens, codes and digests, all through libsodium.
 * init() must succeed before the rest is used. Only the two password methods take a slot, since
 * they alone cost much memory.
 */
#include "service/Secrets.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <semaphore>
#include <thread>

namespace wisp::service {

namespace {
std::string toHex(const unsigned char* bytes, size_t n) {
    // sodium_bin2hex also writes a closing NUL, so the buffer has one extra byte that is then cut
    // off.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.resize(n * 2);
    return out;
}
// Each hash holds its memory cost (64 MiB when interactive) while it runs, so no more run at
// once than there are cores; the rest wait their turn.
std::counting_semaphore<>& hashSlots() {
    // hardware_concurrency() may return 0, and a semaphore without slots would block every hash
    // for ever.
    static std::counting_semaphore<> slots(
        static_cast<std::ptrdiff_t>(std::max(1u, std::thread::hardware_concurrency())));
    return slots;
}

struct HashSlot {
    HashSlot() { hashSlots().acquire(); }
    ~HashSlot() { hashSlots().release(); }
};

}  // namespace

bool Secrets::init() {
    // sodium_init() returns 1 when it was already initialised, so only a negative value is a
    // failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

std::string Secrets::hashPassword(std::string_view password) const {
    unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (cost_ == PasswordCost::Moderate) {
        ops = crypto_pwhash_OPSLIMIT_MODERATE;
        mem = crypto_pwhash_MEMLIMIT_MODERATE;
    } else if (cost_ == PasswordCost::Minimal) {
        ops = crypto_pwhash_OPSLIMIT_MIN;
        mem = crypto_pwhash_MEMLIMIT_MIN;
    }
    char out[crypto_pwhash_STRBYTES];
    HashSlot slot;
    if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0) return {};
    return out;
}

bool Secrets::verifyPassword(std::string_view password, const std::string& hash) const {
    // hashPassword() returns an empty string on failure; such a value matches no password.
    if (hash.empty()) return false;
    HashSlot slot;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string Secrets::newToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return toHex(bytes, sizeof bytes);
}

std::string Secrets::digest(std::string_view secret) {
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    return toHex(out, sizeof out);
}

std::string Secrets::sixDigitCode() {
    char buf[8];
    // Uniform over 0 to 999999; 42 becomes 000042.
    std::snprintf(buf, sizeof buf, "%06u", randombytes_uniform(1000000));
    return buf;
}

bool Secrets::equal(std::string_view a, std::string_view b) {
    // sodium_memcmp reads the same number of bytes from both, so unequal lengths must end here.
    if (a.size() != b.size()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace wisp::service
