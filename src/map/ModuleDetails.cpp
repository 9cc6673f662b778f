#include "map/ModuleAvailabilityData.hpp"

void ModuleDetails::SetBadge() {
    int r = total;
    isBadgeFound = false;
    completed = r;
    if (badges.empty()) return;
    for (const Badge& b : badges) {
        const int cost = b.flames * stepValue;
        if (r < cost) {
            // cost > r >= 0 here needs stepValue >= 1; a negative total with no step stays empty.
            completedSteps = stepValue > 0 ? r % stepValue : 0;
            completedStars = stepValue > 0 ? r / stepValue : 0;
            currentBadge = b;
            totalStars = b.flames;
            isBadgeFound = true;
            return;
        }
        r -= cost;
        completed = r;
    }
    for (const Badge& b : badges)
        if (b.flames > 0) {
            completedStars = b.flames;
            totalStars = b.flames;
        }
    currentBadge = badges.back();
}

namespace {
// The tier in which `total` lies when a tier that is exactly filled still counts as current.
const Badge* TierOf(ModuleDetails& m) {
    int r = m.total;
    m.completed = r;
    for (const Badge& b : m.badges) {
        const int cost = b.flames * m.stepValue;
        if (cost >= r) return &b;
        r -= cost;
        m.completed = r;
    }
    return m.badges.empty() ? nullptr : &m.badges.back();
}
}  // namespace

std::string ModuleDetails::GetBadgeKey() {
    const Badge* b = TierOf(*this);
    return b ? b->key : "";
}

int ModuleDetails::GetBadgeId() {
    const Badge* b = TierOf(*this);
    return b ? b->id : 1;
}
