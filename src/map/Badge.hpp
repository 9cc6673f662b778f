#pragma once
// Badge: one tier of a module's badge ladder, as the service sends it inside the module list.
// Plain data; the badge arithmetic on ModuleDetails and the hall of enlightenment read it.

#include <cstdint>
#include <string>

#include "engine/data/Fields.hpp"

struct Badge {
    std::int32_t id = 0;  // tier number, 1-based: 1 Novice, 2 Apprentice, 3 Master
    std::string key;      // sent to the service with a meditation
    std::string name;     // display name; the top tier is "MASTER"
    std::int32_t flames = 0;

    bool operator==(const Badge&) const = default;
    WISP_FIELDS(id, key, name, flames)
};
