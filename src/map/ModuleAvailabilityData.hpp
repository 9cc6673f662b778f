#pragma once
// ModuleAvailabilityData: the answer to "user/modules", the five modules' lock states,
// counters and badge ladders. Stored whole in the user record (with the 200 it came with), so
// the map also works offline; the map and every module read and change it on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"
#include "map/Badge.hpp"
#include "map/BrushData.hpp"

// One module. The first group comes from the service under these keys; the second group is
// worked out on the phone by the badge arithmetic and is stored with the record.
struct ModuleDetails {
    std::string name;  // "Oracle", "Meditation", "Journal", "Painting" or "Dojo"
    std::string key;
    std::string status;  // "Locked" or "Unlocked"
    std::vector<BrushData> child;
    std::vector<Badge> badges;   // tier order; an absent ladder reads as an empty one
    std::int32_t stepValue = 0;  // activities per flame
    std::int32_t total = 0;
    std::int32_t total_painting = 0;  // kept on the "Meditation" module
    std::int32_t total_journals = 0;  // kept on the "Journal" module
    std::int32_t unlocked_brushes_count = 0;
    std::int32_t total_brushes_available = 0;

    std::int32_t completedSteps = 0;
    std::int32_t completedStars = 0;
    std::int32_t totalStars = 0;
    std::int32_t completed = 0;
    // Absent until the badge arithmetic has found a tier.
    std::optional<Badge> currentBadge;
    bool isBadgeFound = false;

    bool operator==(const ModuleDetails&) const = default;
    WISP_FIELDS(name, key, status, child, badges, stepValue, total, total_painting, total_journals,
                unlocked_brushes_count, total_brushes_available, completedSteps, completedStars,
                totalStars, completed, currentBadge, isBadgeFound)
};

struct ModuleAvailability {
    std::vector<ModuleDetails> modules;  // in the order the service sends them

    bool operator==(const ModuleAvailability&) const = default;
    WISP_FIELDS(modules)
};

struct ModuleAvailabilityData : Response {
    std::optional<ModuleAvailability> data;

    bool operator==(const ModuleAvailabilityData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
