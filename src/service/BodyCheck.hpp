#pragma once
// Reads typed members out of a JSON request body and remembers the first member that is
// missing or has the wrong type or size, so a handler can refuse the request as a whole.
// One per request; not shared between threads.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "service/Call.hpp"

namespace wisp::service {

class BodyCheck {
  public:
    explicit BodyCheck(const Json& body) : body_(body) {}

    bool ok() const { return problem_.empty(); }
    Reply refusal() const { return Reply::error(422, problem_); }

    // A string member; null reads as empty text when `nullable`.
    std::string text(const char* key, size_t maxLength, bool required = true,
                     bool nullable = true) {
        const Json* v = find(key, required);
        if (!v) return {};
        if (v->is_null() && nullable) return {};
        if (!v->is_string()) return fail(key, "must be text"), std::string();
        const auto& s = v->get_ref<const std::string&>();
        if (s.size() > maxLength) return fail(key, "is too long"), std::string();
        if (s.find('\0') != std::string::npos) return fail(key, "is not valid"), std::string();
        return s;
    }

    std::optional<std::string> nullableText(const char* key, size_t maxLength) {
        const Json* v = find(key, false);
        if (!v || v->is_null()) return std::nullopt;
        return text(key, maxLength);
    }

    std::int64_t integer(const char* key, std::int64_t low, std::int64_t high, bool required = true,
                         std::int64_t fallback = 0) {
        const Json* v = find(key, required);
        if (!v) return fallback;
        if (!v->is_number_integer()) return fail(key, "must be a whole number"), fallback;
        const auto n = v->get<std::int64_t>();
        if (n < low || n > high) return fail(key, "is out of range"), fallback;
        return n;
    }

    double number(const char* key, double low, double high, bool required = true) {
        const Json* v = find(key, required);
        if (!v) return 0;
        if (!v->is_number()) return fail(key, "must be a number"), 0.0;
        const double d = v->get<double>();
        if (!std::isfinite(d) || d < low || d > high) return fail(key, "is out of range"), 0.0;
        return d;
    }

    bool boolean(const char* key, bool required, bool fallback) {
        const Json* v = find(key, required);
        if (!v) return fallback;
        if (!v->is_boolean()) return fail(key, "must be true or false"), fallback;
        return v->get<bool>();
    }

    // An array member (null reads as empty when not required); nullptr when absent.
    const Json* array(const char* key, size_t maxItems, bool required = true) {
        const Json* v = find(key, required);
        if (!v || (v->is_null() && !required)) return nullptr;
        if (!v->is_array()) return fail(key, "must be a list"), nullptr;
        if (v->size() > maxItems) return fail(key, "has too many entries"), nullptr;
        return v;
    }

    void fail(const std::string& key, const std::string& what) {
        if (problem_.empty()) problem_ = "The field " + key + " " + what + ".";
    }

  private:
    const Json* find(const char* key, bool required) {
        auto it = body_.find(key);
        if (it == body_.end()) {
            if (required) fail(key, "is required");
            return nullptr;
        }
        return &*it;
    }

    const Json& body_;
    std::string problem_;
};

}  // namespace wisp::service
