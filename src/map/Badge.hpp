#pragma once
// Badge: one tier of a module's badge ladder, as the service sends it inside the module list.
// Plain data; the badge arithmetic on ModuleDetails and the hall of enlightenment read it.

#include <cstdint>
#include <string>

#include "engine/data/Fields.hpp"
#include "engine/data/Json.hpp"

struct Badge {
    std::int32_t id = 0;  // tier number, 1-based: 1 Novice, 2 Apprentice, 3 Master
    std::string key;      // sent to the service with a meditation
    std::string name;     // display name; the top tier is "MASTER"
    std::int32_t flames = 0;

    // Fills the four fields from an already parsed JSON object by the same keys; a missing key
    // or one of the wrong type leaves its field as it was.
    void SetValues(const engine::json::Json& node) { engine::json::read(node, *this); }

    bool operator==(const Badge&) const = default;
    WISP_FIELDS(id, key, name, flames)
};
