#pragma once
// The JSON object mapper: fills records by member name (see Fields.hpp), ignores unknown
// keys, keeps a member's default when its key is missing or holds the wrong type, and
// never throws into game code. Writers produce the same member names.
//
// Types with their own textual form (the date-time, for one) specialise
// engine::json::Adapter<T> with static bool read(const Json&, T&) and Json write(const T&).

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Fields.hpp"

namespace engine::json {

using Json = nlohmann::ordered_json;

template <class T>
struct Adapter;  // specialise for custom types

template <class T>
concept Adapted = requires(const Json& j, T& t, const T& ct) {
    { Adapter<T>::read(j, t) } -> std::same_as<bool>;
    { Adapter<T>::write(ct) } -> std::convertible_to<Json>;
};

// A record that declares `static constexpr bool json_keys_any_case = true;` is filled from
// keys that differ from its member names only in letter case (an exact match still wins).
template <class T>
constexpr bool KeysMatchAnyCase = [] {
    if constexpr (requires { T::json_keys_any_case; })
        return static_cast<bool>(T::json_keys_any_case);
    else
        return false;
}();

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Parses text; nullopt when it is not JSON. Never throws.
inline std::optional<Json> parse(std::string_view text) noexcept {
    try {
        Json j = Json::parse(text.begin(), text.end(), nullptr, false);
        if (j.is_discarded()) return std::nullopt;
        return j;
    } catch (...) {
        return std::nullopt;
    }
}

// Writes JSON text; invalid UTF-8 in strings is replaced, never thrown on.
inline std::string dump(const Json& j, int indent = -1) {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

template <class T>
bool read(const Json& j, T& out);
template <class T>
Json write(const T& value);

namespace detail {

// A whole double that the integer type holds, converted. The bounds are exact powers of two:
// max() itself rounds up to 2^digits as a double, and converting a value that large would be
// undefined.
template <class T>
bool whole_number_to(double d, T& out) {
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(std::numeric_limits<T>::min()) ||
        d >= std::ldexp(1.0, std::numeric_limits<T>::digits))
        return false;
    out = static_cast<T>(d);
    return true;
}

inline bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

struct Reader {
    const Json& object;
    bool any_case = false;
    template <class T>
    void operator()(const char* name, T& member) {
        auto it = object.find(name);
        if (it == object.end() && any_case) {
            for (it = object.begin(); it != object.end(); ++it)
                if (same_ignoring_case(it.key(), name)) break;
        }
        if (it != object.end()) read(*it, member);
    }
};

struct Writer {
    Json& object;
    template <class T>
    void operator()(const char* name, const T& member) {
        object[name] = write(member);
    }
};

}  // namespace detail

// Reads j into out. Returns false, leaving out unchanged, when j has the wrong type.
template <class T>
bool read(const Json& j, T& out) {
    if constexpr (std::is_same_v<T, Json>) {
        out = j;
        return true;
    } else if constexpr (Adapted<T>) {
        return Adapter<T>::read(j, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!read(j, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            if (j.is_number_unsigned()) {
                auto v = j.get<std::uint64_t>();
                if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
                out = static_cast<T>(v);
            } else {
                auto v = j.get<std::int64_t>();
                if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    (v > 0 && static_cast<std::uint64_t>(v) >
                                  static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                    return false;
                out = static_cast<T>(v);
            }
            return true;
        }
        if (j.is_number_float()) return detail::whole_number_to(j.get<double>(), out);
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        double d = j.get<double>();
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return false;
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    } else if constexpr (IsOptional<T>::value) {
        // An explicit null means "no value", whatever the member held before.
        if (j.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type v{};
        if (out) v = *out;
        if (!read(j, v)) return false;
        out = std::move(v);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T result;
        result.reserve(j.size());
        for (const auto& element : j) {
            typename T::value_type v{};
            read(element, v);
            result.push_back(std::move(v));
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) return false;
        T result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::mapped_type v{};
            read(it.value(), v);
            result.emplace(it.key(), std::move(v));
        }
        out = std::move(result);
        return true;
    } else if constexpr (data::Record<T>) {
        if (!j.is_object()) return false;
        detail::Reader reader{j, KeysMatchAnyCase<T>};
        out.visit(reader);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "no JSON mapping for this type");
    }
}

template <class T>
Json write(const T& value) {
    if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (Adapted<T>) {
        return Adapter<T>::write(value);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (IsOptional<T>::value) {
        return value ? write(*value) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (const auto& element : value) array.push_back(write(element));
        return array;
    } else if constexpr (IsStringMap<T>::value) {
        Json object = Json::object();
        for (const auto& [k, v] : value) object[k] = write(v);
        return object;
    } else if constexpr (data::Record<T>) {
        Json object = Json::object();
        detail::Writer writer{object};
        value.visit(writer);
        return object;
    } else {
        static_assert(sizeof(T) == 0, "no JSON mapping for this type");
    }
}

// Maps a body into a fresh record; text that is empty or not JSON gives the defaults.
template <class T>
T from_text(std::string_view text) {
    T record{};
    if (auto j = parse(text)) read(*j, record);
    return record;
}

// Maps text into an existing record; false when the text is not JSON of a fitting shape.
template <class T>
bool from_text(std::string_view text, T& record) {
    auto j = parse(text);
    return j && read(*j, record);
}

template <class T>
std::string to_text(const T& value, int indent = -1) {
    return dump(write(value), indent);
}

}  // namespace engine::json
