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

    // The badge arithmetic: the tier in which `total` lies, its flames and the steps towards
    // the next flame. SetBadge moves to the next tier when a tier is exactly filled;
    // GetBadgeKey and GetBadgeId stay in it (the key sent with a meditation names the tier
    // just finished).
    void SetBadge();
    std::string GetBadgeKey();
    int GetBadgeId();
    // Opens the first locked brush and gives its key; empty when none is locked. Changes the
    // record in memory only; the caller saves.
    std::string GetBrushToUnlock();

    bool operator==(const ModuleDetails&) const = default;
    WISP_FIELDS(name, key, status, child, badges, stepValue, total, total_painting, total_journals,
                unlocked_brushes_count, total_brushes_available, completedSteps, completedStars,
                totalStars, completed, currentBadge, isBadgeFound)
};

struct ModuleAvailability {
    std::vector<ModuleDetails> modules;  // in the order the service sends them

    // Names are compared exactly, case included.
    ModuleDetails* GetModule(const std::string& moduleName);
    // A name that is not in the list counts as locked.
    bool IsLocked(const std::string& moduleName) const;
    // Opens the module on the phone and remembers it as an unlock the service has not yet
    // been told of (the user record is saved): the first waits in recentlyUnlockedModuleName,
    // later ones behind it in pendingUnlockedModules. Nothing changes when it is open or unknown.
    void UnlockModule(const std::string& moduleToUnlock);
    // One more activity: the total goes up and the badge is worked out again; gives the key of
    // the badge to send with a meditation. A module missing from the list gives "".
    std::string IncrementTotalAndGetKey(const std::string& moduleName);
    void DecrementTotal(const std::string& moduleName);

    bool operator==(const ModuleAvailability&) const = default;
    WISP_FIELDS(modules)
};

struct ModuleAvailabilityData : Response {
    std::optional<ModuleAvailability> data;

    bool operator==(const ModuleAvailabilityData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
