#pragma once
// The object mapper over a JsonTree: read_tree(tree, index, out) fills `out` from the node at
// `index` by the same rules as json::read over a Json value (Json.hpp): members by name,
// unknown keys ignored, a member keeps its value when its key is missing or holds the wrong
// type. Record files load through it without building a Json tree. Pure functions; any thread.
//
// An adapted type may add `static bool read_tree(const JsonTree&, std::uint32_t, T&)` to its
// Adapter; one without it is read from the node's Json form.
//
// Members are looked up starting after the member found last, so a text written in field
// order (as every writer here does) is read in one pass.

#include <cmath>
#include <cstdint>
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

struct TreeReader {
    const JsonTree& tree;
    std::uint32_t first;  // the object's first member; `end` is past its last
    std::uint32_t end;
    bool any_case;
    std::uint32_t next;  // where the next lookup starts

    std::uint32_t find(std::string_view name) const {
        for (std::uint32_t i = next; i < end; i = tree.at(i).end)
            if (tree.at(i).key == name) return i;
        for (std::uint32_t i = first; i < next; i = tree.at(i).end)
            if (tree.at(i).key == name) return i;
        if (any_case)
            for (std::uint32_t i = first; i < end; i = tree.at(i).end)
                if (same_ignoring_case(tree.at(i).key, name)) return i;
        return end;
    }

    template <class T>
    void operator()(const char* name, T& member) {
        const std::uint32_t i = find(name);
        if (i == end) return;
        read_tree(tree, i, member);
        next = tree.at(i).end == end ? first : tree.at(i).end;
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
    const JsonTree::Node& node = tree.at(index);
    if (node.kind != JsonTree::Kind::Object) return false;
    detail::TreeReader reader{tree, index + 1, node.end, any_case, index + 1};
    out.visit(reader);
    return true;
}

template <class T>
bool read_tree(const JsonTree& tree, std::uint32_t index, T& out) {
    using Kind = JsonTree::Kind;
    const JsonTree::Node& node = tree.at(index);
    if constexpr (std::is_same_v<T, Json>) {
        out = tree.to_json(index);
        return true;
    } else if constexpr (detail::ReadsTree<T>) {
        return Adapter<T>::read_tree(tree, index, out);
    } else if constexpr (Adapted<T>) {
        return Adapter<T>::read(tree.to_json(index), out);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (node.kind != Kind::Bool) return false;
        out = node.boolean;
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!read_tree(tree, index, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (node.kind == Kind::Unsigned || (node.kind == Kind::Int && node.integer >= 0)) {
            const std::uint64_t v = node.kind == Kind::Unsigned ? node.unsigned_integer
                                                                : static_cast<std::uint64_t>(node.integer);
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(v);
            return true;
        }
        if (node.kind == Kind::Int) {
            if (node.integer < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return false;
            out = static_cast<T>(node.integer);
            return true;
        }
        if (node.kind == Kind::Double) {
            // The bounds are exact powers of two, as in the Json mapper.
            const double d = node.number;
            if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(std::numeric_limits<T>::min()) ||
                d >= std::ldexp(1.0, std::numeric_limits<T>::digits))
                return false;
            out = static_cast<T>(d);
            return true;
        }
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        if (node.kind == Kind::Double) d = node.number;
        else if (node.kind == Kind::Int) d = static_cast<double>(node.integer);
        else if (node.kind == Kind::Unsigned) d = static_cast<double>(node.unsigned_integer);
        else return false;
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (node.kind != Kind::String) return false;
        out.assign(node.text);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (node.kind == Kind::Null) {
            out.reset();
            return true;
        }
        typename T::value_type v{};
        if (out) v = *out;
        if (!read_tree(tree, index, v)) return false;
        out = std::move(v);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (node.kind != Kind::Array) return false;
        T result;
        std::size_t count = 0;
        for (std::uint32_t i = index + 1; i < node.end; i = tree.at(i).end) ++count;
        result.reserve(count);
        for (std::uint32_t i = index + 1; i < node.end; i = tree.at(i).end) {
            typename T::value_type v{};
            read_tree(tree, i, v);
            result.push_back(std::move(v));
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (node.kind != Kind::Object) return false;
        // A key given twice keeps its last value, as a parsed Json object does.
        T result;
        for (std::uint32_t i = index + 1; i < node.end; i = tree.at(i).end) {
            typename T::mapped_type v{};
            read_tree(tree, i, v);
            result.insert_or_assign(std::string(tree.at(i).key), std::move(v));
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
