/*
 * Keeps on_enable and on_disable paired, with awoken_ and live_enabled_ recording which hooks have
 * run, so repeated calls are harmless.
 */
#include "engine/core/Controller.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

namespace engine::core {

Engine& Controller::engine() const { return *node_->engine(); }

bool Controller::is_active_and_enabled() const {
    return enabled_ && node_ && node_->active_in_hierarchy() && !node_->destroying();
}

void Controller::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!node_ || !node_->live_ || !node_->active_in_hierarchy()) return;
    if (enabled) {
        lifecycle_enable();
    } else if (live_enabled_) {
        // Cleared before the hook, so a nested disable cannot run on_disable twice.
        live_enabled_ = false;
        on_disable();
    }
}

void Controller::lifecycle_enable() {
    if (!awoken_) {
        awoken_ = true;
        awake();
    }
    // Checked again because awake may have disabled the controller or deactivated its node.
    if (enabled_ && !live_enabled_ && node_->active_in_hierarchy()) {
        live_enabled_ = true;
        on_enable();
    }
}

void Controller::lifecycle_disable() {
    if (live_enabled_) {
        live_enabled_ = false;
        on_disable();
    }
    stop_all_routines();
}

RoutineHandle Controller::start_routine(Routine routine) {
    Engine* e = node_ ? node_->engine() : nullptr;
    if (!e || !node_->active_in_hierarchy()) return {};  // an inactive node runs no routines
    return e->routines().start(std::move(routine), routines_owner_);
}

// A new token sets routines started earlier apart from later ones. lifecycle_disable comes here;
// set_enabled(false) does not.
void Controller::stop_all_routines() { routines_owner_ = std::make_shared<int>(0); }

}  // namespace engine::core
