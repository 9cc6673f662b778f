#include "engine/data/JsonTree.hpp"

#include <simdjson.h>

namespace engine::json {

namespace dom = simdjson::dom;

struct JsonTree::Parser {
    dom::parser parser;

    // Appends the element and everything under it to `nodes`.
    static void flatten(dom::element element, std::string_view key, std::vector<Node>& nodes) {
        const auto index = static_cast<std::uint32_t>(nodes.size());
        nodes.emplace_back();
        Node& node = nodes.back();
        node.key = key;
        switch (element.type()) {
            case dom::element_type::NULL_VALUE: node.kind = Kind::Null; break;
            case dom::element_type::BOOL:
                node.kind = Kind::Bool;
                node.boolean = element.get_bool().value_unsafe();
                break;
            case dom::element_type::INT64:
                node.kind = Kind::Int;
                node.integer = element.get_int64().value_unsafe();
                break;
            case dom::element_type::UINT64:
                node.kind = Kind::Unsigned;
                node.unsigned_integer = element.get_uint64().value_unsafe();
                break;
            case dom::element_type::DOUBLE:
                node.kind = Kind::Double;
                node.number = element.get_double().value_unsafe();
                break;
            case dom::element_type::STRING:
                node.kind = Kind::String;
                node.text = element.get_string().value_unsafe();
                break;
            case dom::element_type::ARRAY: {
                node.kind = Kind::Array;
                dom::array array;
                if (element.get(array) == simdjson::SUCCESS)
                    for (dom::element child : array) flatten(child, {}, nodes);
                break;
            }
            case dom::element_type::OBJECT: {
                node.kind = Kind::Object;
                dom::object object;
                if (element.get(object) == simdjson::SUCCESS)
                    for (dom::key_value_pair member : object) flatten(member.value, member.key, nodes);
                break;
            }
        }
        // `node` may have moved as children were added.
        nodes[index].end = static_cast<std::uint32_t>(nodes.size());
    }
};

JsonTree::JsonTree() : parser_(std::make_unique<Parser>()) {}
JsonTree::~JsonTree() = default;

bool JsonTree::parse(std::string_view text) {
    nodes_.clear();
    dom::element root;
    if (parser_->parser.parse(text.data(), text.size(), true).get(root) != simdjson::SUCCESS) return false;
    Parser::flatten(root, {}, nodes_);
    return true;
}

Json JsonTree::to_json(std::uint32_t index) const {
    const Node& node = nodes_[index];
    switch (node.kind) {
        case Kind::Null: return nullptr;
        case Kind::Bool: return node.boolean;
        case Kind::Int: return node.integer;
        case Kind::Unsigned: return node.unsigned_integer;
        case Kind::Double: return node.number;
        case Kind::String: return std::string(node.text);
        case Kind::Array: {
            Json array = Json::array();
            for (std::uint32_t i = index + 1; i < node.end; i = nodes_[i].end) array.push_back(to_json(i));
            return array;
        }
        case Kind::Object: {
            Json object = Json::object();
            for (std::uint32_t i = index + 1; i < node.end; i = nodes_[i].end)
                object[std::string(nodes_[i].key)] = to_json(i);
            return object;
        }
    }
    return nullptr;
}

}  // namespace engine::json
