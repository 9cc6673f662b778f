#pragma once
// JsonTree: one parsed JSON text, read in place through simdjson's tape: every value has an
// index, and a reader walks objects and arrays with plain indices (json::read_tree in
// JsonTreeReader.hpp maps the tree into records). parse() validates the whole text, UTF-8
// included. Indices and strings stay valid until the next parse. A tree is reused from parse
// to parse to keep its buffers; one owner, one thread at a time.
//
// Walking: the root is root(). An object's members are a key (a String) followed by its
// value: the first key is at index + 1, a value follows its key, the next key follows
// after(value), and the members end at end(object). An array's elements run from index + 1,
// each next one at after(element), up to end(array).

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/data/Json.hpp"

namespace engine::json {

class JsonTree {
  public:
    enum class Kind : std::uint8_t { Null, Bool, Int, Unsigned, Double, String, Array, Object };

    JsonTree();
    ~JsonTree();
    JsonTree(const JsonTree&) = delete;
    JsonTree& operator=(const JsonTree&) = delete;

    // Parses `text`; false when it is not JSON. When at least kPadding bytes after the text
    // may be read (they are not changed), the text is parsed where it lies, not copied.
    static constexpr std::size_t kPadding = 64;
    bool parse(std::string_view text, std::size_t readable_after = 0);

    static constexpr std::uint32_t root() { return 1; }
    Kind kind(std::uint32_t i) const { return kKinds[tape_[i] >> 56]; }
    // The index just past the value at `i`.
    std::uint32_t after(std::uint32_t i) const {
        const auto type = static_cast<std::uint8_t>(tape_[i] >> 56);
        if (type == '{' || type == '[') return static_cast<std::uint32_t>(tape_[i]);
        return i + (kTwoWords[type] ? 2 : 1);
    }
    // Where the members or elements of the object or array at `i` end.
    std::uint32_t end(std::uint32_t i) const { return after(i) - 1; }

    std::string_view text(std::uint32_t i) const {
        const std::uint8_t* at = strings_ + (tape_[i] & kValueMask);
        std::uint32_t length;
        std::memcpy(&length, at, sizeof length);
        return {reinterpret_cast<const char*>(at + sizeof length), length};
    }
    bool boolean(std::uint32_t i) const { return static_cast<char>(tape_[i] >> 56) == 't'; }
    std::int64_t integer(std::uint32_t i) const { return word<std::int64_t>(i + 1); }
    std::uint64_t unsigned_integer(std::uint32_t i) const { return tape_[i + 1]; }
    double number(std::uint32_t i) const { return word<double>(i + 1); }

    // The value at `i` as a Json value, for adapters that read Json.
    Json to_json(std::uint32_t i) const;

  private:
    static constexpr std::uint64_t kValueMask = 0x00FF'FFFF'FFFF'FFFF;
    // By the type letter of a tape word: the kind of value, and whether a number word follows.
    static constexpr auto kKinds = [] {
        std::array<Kind, 256> kinds{};
        kinds['{'] = Kind::Object;
        kinds['['] = Kind::Array;
        kinds['"'] = Kind::String;
        kinds['l'] = Kind::Int;
        kinds['u'] = Kind::Unsigned;
        kinds['d'] = Kind::Double;
        kinds['t'] = kinds['f'] = Kind::Bool;
        return kinds;
    }();
    static constexpr auto kTwoWords = [] {
        std::array<bool, 256> two{};
        two['l'] = two['u'] = two['d'] = true;
        return two;
    }();
    template <class T>
    T word(std::uint32_t i) const {
        T value;
        std::memcpy(&value, &tape_[i], sizeof value);
        return value;
    }

    struct Parser;
    std::unique_ptr<Parser> parser_;
    const std::uint64_t* tape_ = nullptr;
    const std::uint8_t* strings_ = nullptr;
};

}  // namespace engine::json
