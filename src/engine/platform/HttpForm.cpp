#include "engine/platform/HttpForm.hpp"

#include <curl/curl.h>

namespace engine::platform {

namespace {

std::string escape(const std::string& text) {
    // curl_easy_escape needs no handle and escapes exactly the bytes outside RFC 3986's
    // unreserved set, which every form parser decodes.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr) return {};
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

}  // namespace

std::string form_encode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += escape(name);
        body += '=';
        body += escape(value);
    }
    return body;
}

}  // namespace engine::platform
