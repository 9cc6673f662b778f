#pragma once
// The JSON writer that needs no tree: append_text(out, value) appends exactly the bytes that
// to_text(value) gives (compact, members in field order, invalid UTF-8 replaced) for every
// type the object mapper knows, but writes them straight into the buffer. Record files use it
// for their payload. Pure functions; any thread.
//
// An adapted type may add `static void write_text(std::string& out, const T&)` to its Adapter
// to be written directly; one without it is written through its Json form.
//
// append_text(out, value, cache) takes a cache of element texts (JsonTextCache.hpp): the
// elements of vectors of the types it keeps are written through it, so an element that has
// not changed since the last write is copied, not written again.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/data/Json.hpp"

namespace engine::json {

// Caches nothing.
struct NoTextCache {};

template <class T, class Cache>
void append_text(std::string& out, const T& value, Cache& cache);

template <class T>
void append_text(std::string& out, const T& value) {
    NoTextCache none;
    append_text(out, value, none);
}

namespace detail {

// The length of the valid UTF-8 sequence at s[i] (a lead byte of 0x80 or more), or 0 when the
// bytes there are not one: overlong forms, surrogates and code points past U+10FFFF included.
inline std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

// A JSON string: quotes, the escapes the tree printer uses, other bytes as they are. Text
// that is not valid UTF-8 goes through the tree printer, whose replacement it must match.
inline void append_string(std::string& out, std::string_view s) {
    const std::size_t start = out.size();
    out += '"';
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t n = utf8_sequence(s, i);
            if (n == 0) {
                out.resize(start);
                out += dump(Json(std::string(s)));
                return;
            }
            i += n;
            continue;
        }
        out.append(s.data() + run, i - run);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        run = ++i;
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

template <class Int>
void append_integer(std::string& out, Int value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

template <class Cache>
struct TextWriter {
    std::string& out;
    Cache& cache;
    bool first = true;
    template <class T>
    void operator()(const char* name, const T& member) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += name;  // member names are plain identifiers: nothing to escape
        out += "\":";
        append_text(out, member, cache);
    }
};

template <class T>
concept WritesText = requires(std::string& out, const T& value) { Adapter<T>::write_text(out, value); };

}  // namespace detail

// A record's members as a JSON object, whatever its adapter says (adapters call it).
template <class T, class Cache = NoTextCache>
void append_record(std::string& out, const T& record, Cache&& cache = {}) {
    out += '{';
    detail::TextWriter<std::remove_reference_t<Cache>> writer{out, cache};
    record.visit(writer);
    out += '}';
}

template <class T, class Cache>
void append_text(std::string& out, const T& value, Cache& cache) {
    if constexpr (std::is_same_v<T, Json>) {
        out += dump(value);
    } else if constexpr (detail::WritesText<T>) {
        Adapter<T>::write_text(out, value);
    } else if constexpr (Adapted<T>) {
        out += dump(Adapter<T>::write(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        detail::append_integer(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        detail::append_integer(out, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        // Rare in records; the tree printer's shortest form (and "null" for NaN) is kept.
        out += dump(Json(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        detail::append_string(out, value);
    } else if constexpr (IsOptional<T>::value) {
        if (value) append_text(out, *value, cache);
        else out += "null";
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i != 0) out += ',';
            if constexpr (requires { cache.template elements<typename T::value_type>(); })
                cache.template elements<typename T::value_type>().append(out, i, value[i]);
            else
                append_text(out, value[i], cache);
        }
        out += ']';
    } else if constexpr (IsStringMap<T>::value) {
        out += '{';
        bool first = true;
        for (const auto& [k, v] : value) {
            if (!first) out += ',';
            first = false;
            detail::append_string(out, k);
            out += ':';
            append_text(out, v, cache);
        }
        out += '}';
    } else if constexpr (data::Record<T>) {
        append_record(out, value, cache);
    } else {
        static_assert(sizeof(T) == 0, "no JSON mapping for this type");
    }
}

// The compact JSON text of a value, written without a tree: the same bytes as to_text(value).
template <class T>
std::string write_text(const T& value) {
    std::string out;
    append_text(out, value);
    return out;
}

}  // namespace engine::json
