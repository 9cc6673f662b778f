#pragma once
// The object mapper over a JsonTree: read_tree(tree, index, out) fills `out` from the value at
// `index` by the same rules as json::read over a Json value (Json.hpp): members by name,
// unknown keys ignored, a member keeps its value when its key is missing or holds the wrong
// type. Record files load through it without building a Json tree. Pure functions; any thread.
//
// An adapted type may add `static bool read_tree(const JsonTree&, std::uint32_t, T&)` to its
// Adapter; one without it is read from the value's Json form.
//
// Each member is looked up first where the last one was found, so a text written in field
// order (as every writer here does) is read with one key comparison a member.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/data/Json.hpp"
#include "engine/data/JsonTree.hpp"

namespace engine::json {

template <class T>
bool read_tree(const JsonTree& tree, std::uint32_t index, T& out);

namespace detail {

// Finds members by key: `first` is the object's first key, `end` where its members end.
struct TreeReader {
    const JsonTree& tree;
    std::uint32_t first;
    std::uint32_t end;
    bool any_case;
    std::uint32_t next;  // the key where the next lookup starts

    // Whether the key at `k` is `name` (a literal: its length is known here, and the compiler
    // compares the few bytes in place).
    template <std::size_t N>
    [[gnu::always_inline]] bool is(std::uint32_t k, const char (&name)[N]) const {
        const std::string_view key = tree.text(k);
        return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
    }

    // The key named `name`, or `end`. The one where the last lookup stopped is tried first,
    // so a text written in field order is read with one comparison a member.
    template <std::size_t N>
    [[gnu::always_inline]] std::uint32_t find(const char (&name)[N]) const {
        if (next < end && is(next, name)) [[likely]]
            return next;
        return search(name);
    }
    // The same among all the members, then in any letter case when asked.
    template <std::size_t N>
    std::uint32_t search(const char (&name)[N]) const {
        for (std::uint32_t k = first; k < end; k = tree.after(k + 1))
            if (is(k, name)) return k;
        if (any_case)
            for (std::uint32_t k = first; k < end; k = tree.after(k + 1))
                if (same_ignoring_case(tree.text(k), std::string_view(name, N - 1))) return k;
        return end;
    }

    template <std::size_t N, class T>
    [[gnu::always_inline]] void operator()(const char (&name)[N], T& member) {
        const std::uint32_t k = find(name);
        if (k == end) return;
        read_tree(tree, k + 1, member);
        next = tree.after(k + 1);
        if (next == end) next = first;
    }
};

template <class T>
concept ReadsTree = requires(const JsonTree& tree, std::uint32_t i, T& out) {
    { Adapter<T>::read_tree(tree, i, out) } -> std::same_as<bool>;
};

}  // namespace detail

// Reads a record's members from an object node, matching keys in any letter case when asked
// (an exact match still wins); false when the node is not an object.
template <class T>
bool read_tree_record(const JsonTree& tree, std::uint32_t index, T& out, bool any_case) {
    if (tree.kind(index) != JsonTree::Kind::Object) return false;
    detail::TreeReader reader{tree, index + 1, tree.end(index), any_case, index + 1};
    out.visit(reader);
    return true;
}

template <class T>
bool read_tree(const JsonTree& tree, std::uint32_t index, T& out) {
    using Kind = JsonTree::Kind;
    const Kind kind = tree.kind(index);
    if constexpr (std::is_same_v<T, Json>) {
        out = tree.to_json(index);
        return true;
    } else if constexpr (detail::ReadsTree<T>) {
        return Adapter<T>::read_tree(tree, index, out);
    } else if constexpr (Adapted<T>) {
        return Adapter<T>::read(tree.to_json(index), out);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (kind != Kind::Bool) return false;
        out = tree.boolean(index);
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!read_tree(tree, index, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (kind == Kind::Unsigned || (kind == Kind::Int && tree.integer(index) >= 0)) {
            const std::uint64_t v = kind == Kind::Unsigned ? tree.unsigned_integer(index)
                                                           : static_cast<std::uint64_t>(tree.integer(index));
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(v);
            return true;
        }
        if (kind == Kind::Int) {
            const std::int64_t v = tree.integer(index);
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return false;
            out = static_cast<T>(v);
            return true;
        }
        if (kind == Kind::Double) return detail::whole_number_to(tree.number(index), out);
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        if (kind == Kind::Double) d = tree.number(index);
        else if (kind == Kind::Int) d = static_cast<double>(tree.integer(index));
        else if (kind == Kind::Unsigned) d = static_cast<double>(tree.unsigned_integer(index));
        else return false;
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (kind != Kind::String) return false;
        out.assign(tree.text(index));
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (kind == Kind::Null) {
            out.reset();
            return true;
        }
        if (!out) {
            // Read in place; a value of the wrong type leaves it empty again.
            if (!read_tree(tree, index, out.emplace())) {
                out.reset();
                return false;
            }
            return true;
        }
        typename T::value_type v = *out;
        if (!read_tree(tree, index, v)) return false;
        out = std::move(v);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (kind != Kind::Array) return false;
        const std::uint32_t end = tree.end(index);
        T result;
        std::size_t count = 0;
        for (std::uint32_t i = index + 1; i < end; i = tree.after(i)) ++count;
        result.reserve(count);
        for (std::uint32_t i = index + 1; i < end; i = tree.after(i)) read_tree(tree, i, result.emplace_back());
        out = std::move(result);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (kind != Kind::Object) return false;
        // A key given twice keeps its last value, as a parsed Json object does.
        T result;
        for (std::uint32_t k = index + 1; k < tree.end(index); k = tree.after(k + 1)) {
            typename T::mapped_type v{};
            read_tree(tree, k + 1, v);
            result.insert_or_assign(std::string(tree.text(k)), std::move(v));
        }
        out = std::move(result);
        return true;
    } else if constexpr (data::Record<T>) {
        return read_tree_record(tree, index, out, KeysMatchAnyCase<T>);
    } else {
        static_assert(sizeof(T) == 0, "no JSON mapping for this type");
    }
}

}  // namespace engine::json
