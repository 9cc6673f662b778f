#pragma once
// JsonTree: one parsed JSON text as a flat array of nodes in document order, each knowing
// where its subtree ends, so a reader walks it with plain indices (json::read_tree in
// JsonTreeReader.hpp maps it into records). parse() validates the whole text, UTF-8
// included, with simdjson; the strings are views into storage the tree owns, valid until the
// next parse. A tree is reused from parse to parse to keep its buffers; one owner, one
// thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Json.hpp"

namespace engine::json {

class JsonTree {
  public:
    enum class Kind : std::uint8_t { Null, Bool, Int, Unsigned, Double, String, Array, Object };

    struct Node {
        Kind kind = Kind::Null;
        std::uint32_t end = 0;  // the index just past this node's subtree
        std::string_view key;   // the member name when the node is an object's member
        std::string_view text;  // a string's value
        union {
            std::int64_t integer = 0;  // Int: any integer that fits; Unsigned: larger ones
            std::uint64_t unsigned_integer;
            double number;
            bool boolean;
        };
    };

    JsonTree();
    ~JsonTree();
    JsonTree(const JsonTree&) = delete;
    JsonTree& operator=(const JsonTree&) = delete;

    // Parses `text`; false (and an empty tree) when it is not JSON.
    bool parse(std::string_view text);

    const Node& at(std::uint32_t index) const { return nodes_[index]; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(nodes_.size()); }
    // The subtree at `index` as a Json value, for adapters that read Json.
    Json to_json(std::uint32_t index) const;

  private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
    std::vector<Node> nodes_;
};

}  // namespace engine::json
