/*
 * Parses text with simdjson's DOM parser and keeps raw pointers to the parser's tape of 64-bit
 * words and to its string buffer, which the index accessors read. to_json() recursively turns a
 * node and everything below it into a Json value. An index may be read only after a parse that
 * succeeded.
 */
#include "engine/data/JsonTree.hpp"

#include <simdjson.h>

namespace engine::json {

static_assert(JsonTree::kPadding >= simdjson::SIMDJSON_PADDING);

struct JsonTree::Parser {
    simdjson::dom::parser parser;
};

JsonTree::JsonTree() : parser_(std::make_unique<Parser>()) {}
JsonTree::~JsonTree() = default;

bool JsonTree::parse(std::string_view text, std::size_t readable_after) {
    // A failed parse leaves both pointers null instead of aimed at a document the parser may have
    // overwritten.
    tape_ = nullptr;
    strings_ = nullptr;
    simdjson::dom::element root;
    // With fewer than kPadding readable bytes after the text, the last argument makes simdjson
    // copy it into a padded buffer of its own first.
    if (parser_->parser.parse(text.data(), text.size(), readable_after < kPadding).get(root) != simdjson::SUCCESS)
        return false;
    tape_ = parser_->parser.doc.tape.get();
    strings_ = parser_->parser.doc.string_buf.get();
    return true;
}

Json JsonTree::to_json(std::uint32_t i) const {
    switch (kind(i)) {
        case Kind::Null: return nullptr;
        case Kind::Bool: return boolean(i);
        case Kind::Int: return integer(i);
        case Kind::Unsigned: return unsigned_integer(i);
        case Kind::Double: return number(i);
        case Kind::String: return std::string(text(i));
        case Kind::Array: {
            Json array = Json::array();
            for (std::uint32_t e = i + 1; e < end(i); e = after(e)) array.push_back(to_json(e));
            return array;
        }
        case Kind::Object: {
            Json object = Json::object();
            // The value sits at k + 1 and the next key just after it. A repeated key keeps its
            // last value: {"a":1,"a":2} gives 2.
            for (std::uint32_t k = i + 1; k < end(i); k = after(k + 1)) object[std::string(text(k))] = to_json(k + 1);
            return object;
        }
    }
    return nullptr;
}

}  // namespace engine::json
