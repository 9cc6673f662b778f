#include "engine/platform/PushDesktopClient.hpp"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/data/AtomicFile.hpp"

namespace engine::platform {

namespace {

constexpr std::size_t kTokenBytes = 32;

bool is_token(const std::string& text) {
    return text.size() == kTokenBytes * 2 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); });
}

std::string random_token() {
    unsigned char bytes[kTokenBytes];
    randombytes_buf(bytes, sizeof bytes);
    char hex[kTokenBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

}  // namespace

PushDesktopClient::PushDesktopClient(std::filesystem::path token_file)
    : token_file_(std::move(token_file)) {}

void PushDesktopClient::start() {
    if (token_.empty() && !token_file_.empty()) {
        if (auto stored = data::AtomicFile::read_file(token_file_); stored && is_token(*stored)) {
            token_ = *stored;
        }
    }
    if (token_.empty()) {
        if (sodium_init() < 0) return;  // no random source: no registration, as on a phone
        token_ = random_token();
        if (!token_file_.empty()) {
            // A token that cannot be kept still serves this run; the next run makes another.
            (void)data::AtomicFile::replace(token_file_, token_);
        }
    }
    report_token(token_);
}

}  // namespace engine::platform
