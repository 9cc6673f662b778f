#pragma once
// BrushData: one painting brush of a module, an entry of ModuleDetails.child. The "Oracle"
// module's list is the app's brushes: questionnaires unlock them, the canvas counts them.
// Plain data, main thread only.

#include <string>

#include "engine/data/Fields.hpp"

struct BrushData {
    std::string name;
    std::string key;
    std::string status;  // "Locked" or "Unlocked"

    bool operator==(const BrushData&) const = default;
    WISP_FIELDS(name, key, status)
};
