#pragma once
// JsonTextCache<Es...>: the JSON text last written for each element of the vectors of records
// of the types Es, by position, beside a copy of the element's stored members, so that the
// next write of a long list copies the text of every element that has not changed instead of
// writing it again (json::append_text(out, value, cache), JsonWriter.hpp). The text written is
// always the element's own: an element is reused only when all its listed members equal the
// copy's. Members outside the field list are neither copied nor compared. Used by one writer
// at a time; it owns no file and may be dropped at any moment.

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/data/DateTime.hpp"
#include "engine/data/JsonWriter.hpp"

namespace engine::json {

namespace detail {

template <class T>
bool same_fields(const T& a, const T& b);

// Whether two values write the same text: `==` where that is so, and more where it is not
// (date-times of another kind, -0 and 0, records compared member by member).
template <class T>
bool same_text(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, data::DateTime>) {
        return a == b && a.Kind() == b.Kind();
    } else if constexpr (std::is_floating_point_v<T>) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    } else if constexpr (IsOptional<T>::value) {
        return a.has_value() == b.has_value() && (!a || same_text(*a, *b));
    } else if constexpr (IsVector<T>::value) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same_text<typename T::value_type>(a[i], b[i])) return false;
        return true;
    } else if constexpr (data::Record<T> && !std::is_same_v<T, Json>) {
        return same_fields(a, b);
    } else {
        return a == b;
    }
}

constexpr std::size_t kMaxCachedFields = 64;

// The addresses of a record's listed members, in field order.
struct FieldAddresses {
    std::array<const void*, kMaxCachedFields> at{};
    std::size_t count = 0;
    template <class M>
    void operator()(const char*, const M& member) {
        if (count < kMaxCachedFields) at[count] = &member;
        ++count;
    }
};

// Compares each member visited with the one at the same position of the other record.
struct FieldComparer {
    const FieldAddresses& other;
    std::size_t i = 0;
    bool same = true;
    template <class M>
    void operator()(const char*, const M& member) {
        same = same && same_text(member, *static_cast<const M*>(other.at[i]));
        ++i;
    }
};

// Assigns each member visited the one at the same position of the other record.
struct FieldCopier {
    const FieldAddresses& from;
    std::size_t i = 0;
    template <class M>
    void operator()(const char*, M& member) {
        member = *static_cast<const M*>(from.at[i++]);
    }
};

template <class T>
bool same_fields(const T& a, const T& b) {
    FieldAddresses other;
    b.visit(other);
    if (other.count > kMaxCachedFields) return false;
    FieldComparer compare{other};
    a.visit(compare);
    return compare.same;
}

// Copies the listed members of `from` into `to`.
template <class T>
void copy_fields(T& to, const T& from) {
    FieldAddresses source;
    from.visit(source);
    if (source.count > kMaxCachedFields) return;
    FieldCopier copy{source};
    to.visit(copy);
}

}  // namespace detail

template <class... Es>
class JsonTextCache {
  public:
    // The texts of one element type.
    template <class E>
    class Elements {
      public:
        void append(std::string& out, std::size_t index, const E& element) {
            if (index < kept_.size() && kept_[index].has && detail::same_fields(kept_[index].copy, element)) {
                out += kept_[index].text;
                return;
            }
            const std::size_t start = out.size();
            append_text(out, element);
            if (index >= kept_.size()) kept_.resize(index + 1);
            Kept& kept = kept_[index];
            detail::copy_fields(kept.copy, element);
            kept.text.assign(out, start, std::string::npos);
            // A record with more members than can be compared is written every time.
            detail::FieldAddresses fields;
            element.visit(fields);
            kept.has = fields.count <= detail::kMaxCachedFields;
        }
        void clear() { kept_.clear(); }

      private:
        struct Kept {
            E copy;
            std::string text;
            bool has = false;
        };
        std::vector<Kept> kept_;
    };

    template <class E>
        requires(std::is_same_v<E, Es> || ...)
    Elements<E>& elements() {
        return std::get<Elements<E>>(lists_);
    }
    void clear() {
        std::apply([](auto&... list) { (list.clear(), ...); }, lists_);
    }

  private:
    std::tuple<Elements<Es>...> lists_;
};

}  // namespace engine::json
