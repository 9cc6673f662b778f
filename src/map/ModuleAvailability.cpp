/*
 * Finds modules by name and applies unlocks and activity counts to the stored record. Only
 * UnlockModule saves the user; the other changes stay in memory until a caller saves them.
 */
#include <algorithm>

#include "core/state/UserData.hpp"
#include "map/ModuleAvailabilityData.hpp"

namespace {
constexpr const char* kLocked = "Locked";
constexpr const char* kUnlocked = "Unlocked";
}  // namespace

// The pointer leads into the vector, so it must not be kept across a change to the list.
ModuleDetails* ModuleAvailability::GetModule(const std::string& moduleName) {
    for (auto& m : modules)
        if (m.name == moduleName) return &m;
    return nullptr;
}

bool ModuleAvailability::IsLocked(const std::string& moduleName) const {
    for (const auto& m : modules)
        if (m.name == moduleName) return m.status == kLocked;
    return true;
}

void ModuleAvailability::UnlockModule(const std::string& moduleToUnlock) {
    for (auto& m : modules) {
        // Only a locked module gets through, so a repeated call neither queues the name twice nor
        // saves again.
        if (m.status == kLocked && m.name == moduleToUnlock) {
            m.status = kUnlocked;
            User& user = UserData::User();
            if (user.recentlyUnlockedModuleName.empty())
                user.recentlyUnlockedModuleName = moduleToUnlock;
            else if (user.recentlyUnlockedModuleName != moduleToUnlock &&
                     std::find(user.pendingUnlockedModules.begin(), user.pendingUnlockedModules.end(),
                               moduleToUnlock) == user.pendingUnlockedModules.end())
                user.pendingUnlockedModules.push_back(moduleToUnlock);
            (void)UserData::SaveUser();
            return;
        }
    }
}

std::string ModuleAvailability::IncrementTotalAndGetKey(const std::string& moduleName) {
    ModuleDetails* m = GetModule(moduleName);
    if (!m) return "";
    // With one tier of 3 flames at 2 steps, a total going from 5 to 6 fills it: SetBadge moves
    // past that tier, while GetBadgeKey still returns its key and leaves `completed` at 6, not 0.
    ++m->total;
    m->SetBadge();
    return m->GetBadgeKey();
}

void ModuleAvailability::DecrementTotal(const std::string& moduleName) {
    ModuleDetails* m = GetModule(moduleName);
    if (!m) return;
    --m->total;
    m->SetBadge();
}

std::string ModuleDetails::GetBrushToUnlock() {
    for (auto& brush : child)
        if (brush.status == kLocked) {
            brush.status = kUnlocked;
            return brush.key;
        }
    return "";
}
