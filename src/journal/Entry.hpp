#pragma once
// Entry: one journal entry, identified everywhere by its creation time `created` (there is no
// other id). The same JSON serves the save request, the queued request, the list response and
// the user record. The composer, the entries list and the journal's controller use it on the
// main thread.
//
// Reading matches keys regardless of case, as the service's list may spell them differently;
// writing uses the member names below, in this order.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/DateTime.hpp"
#include "engine/data/Fields.hpp"
#include "engine/data/Json.hpp"
#include "engine/data/JsonTreeReader.hpp"
#include "engine/data/JsonWriter.hpp"

struct Entry {
    std::int32_t day_scale = 3;
    std::string category;
    // "published" for a live entry, "deleted" for a deleted one. A fresh record's "Published"
    // is replaced by the composer; a record read without a status keeps it and is not listed.
    std::string status = "Published";
    std::int32_t category_index = 0;
    std::string message;
    std::int32_t feelingsScale = 2;
    std::int32_t control = 0;  // 1 when hasControl is true
    std::optional<std::string> hasControlMessage;
    engine::data::DateTime created;       // device local time; the entry's identity
    engine::data::DateTime createdLocal;  // set when the entry enters the cache
    std::optional<engine::data::DateTime> updatedOnTime;
    std::optional<engine::data::DateTime> deletedOnTime;
    bool hasControl = true;

    bool operator==(const Entry&) const = default;
    WISP_FIELDS(day_scale, category, status, category_index, message, feelingsScale, control,
                hasControlMessage, created, createdLocal, updatedOnTime, deletedOnTime, hasControl)
};

namespace engine::json {

template <>
struct Adapter<Entry> {
    // Finds a member by exact name first, then by name regardless of ASCII case.
    struct CaseInsensitiveReader {
        const Json& object;
        template <class T>
        void operator()(const char* name, T& member) {
            auto it = object.find(name);
            if (it == object.end()) {
                std::string_view wanted(name);
                for (auto candidate = object.begin(); candidate != object.end(); ++candidate) {
                    const std::string& key = candidate.key();
                    if (key.size() == wanted.size() &&
                        std::equal(key.begin(), key.end(), wanted.begin(), [](char a, char b) {
                            return std::tolower(static_cast<unsigned char>(a)) ==
                                   std::tolower(static_cast<unsigned char>(b));
                        })) {
                        it = candidate;
                        break;
                    }
                }
            }
            if (it != object.end()) engine::json::read(*it, member);
        }
    };

    static bool read(const Json& j, Entry& out) {
        if (!j.is_object()) return false;
        CaseInsensitiveReader reader{j};
        out.visit(reader);
        return true;
    }

    static Json write(const Entry& entry) {
        Json object = Json::object();
        detail::Writer writer{object};
        entry.visit(writer);
        return object;
    }

    // The same two without a Json tree in between.
    static bool read_tree(const JsonTree& tree, std::uint32_t index, Entry& out) {
        return read_tree_record(tree, index, out, true);
    }
    static void write_text(std::string& out, const Entry& entry) { append_record(out, entry); }
};

}  // namespace engine::json
