/*
 * Keeps plain pointers to its toggles and, when one goes on, turns the others off through
 * Toggle::set, so their own checks and events still run.
 */
#include "engine/ui/ToggleGroup.hpp"

#include <algorithm>

#include "engine/ui/Toggle.hpp"

namespace engine::ui {

bool ToggleGroup::live(const Toggle* t) const { return t->is_active_and_enabled(); }

void ToggleGroup::add(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::remove(Toggle* t) { std::erase(toggles_, t); }

bool ToggleGroup::any_toggles_on() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [&](Toggle* t) { return t->is_on() && live(t); });
}

std::vector<Toggle*> ToggleGroup::active_toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->is_on() && live(t)) out.push_back(t);
    return out;
}

void ToggleGroup::turned_on(Toggle* on, bool notify) {
    // Walks a copy, since a handler run by set() may join or leave toggles and change the list.
    const auto copy = toggles_;
    for (Toggle* t : copy)
        if (t != on && t->is_on()) t->set(false, notify);
}

void ToggleGroup::set_all_toggles_off(bool notify) {
    // Lifted during the loop, or set() would refuse to turn off the last live toggle.
    const bool keep = allow_switch_off;
    allow_switch_off = true;
    const auto copy = toggles_;
    for (Toggle* t : copy) t->set(false, notify);
    allow_switch_off = keep;
}

void ToggleGroup::on_destroy() {
    // No toggle may call back into a destroyed group.
    for (Toggle* t : toggles_) t->group_ = nullptr;
    toggles_.clear();
}

}  // namespace engine::ui
