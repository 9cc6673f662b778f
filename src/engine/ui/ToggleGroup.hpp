#pragma once
// ToggleGroup: keeps at most one of its toggles on. Toggles join with Toggle::set_group; a
// toggle that is on when it joins (or is enabled) turns the others off. allow_switch_off says
// whether the toggle that is on may be turned off so that none is on.

#include <vector>

#include "engine/core/Controller.hpp"

namespace engine::ui {

class Toggle;

class ToggleGroup : public core::Controller {
public:
    bool allow_switch_off = false;

    bool any_toggles_on() const;
    // The toggles that are on (at most one, unless code went round the group).
    std::vector<Toggle*> active_toggles() const;
    const std::vector<Toggle*>& toggles() const { return toggles_; }
    void set_all_toggles_off(bool notify = true);

    void on_destroy() override;

private:
    friend class Toggle;
    void add(Toggle* t);
    void remove(Toggle* t);
    void turned_on(Toggle* t, bool notify);
    bool live(const Toggle* t) const;

    std::vector<Toggle*> toggles_;
};

}  // namespace engine::ui
