/*
 * Finds the spinner and the progress label by child position, then ties both to the screen being
 * shown and hidden.
 */
#include "map/LoadingManager.hpp"

#include "engine/core/Node.hpp"
#include "map/Rotator.hpp"

void LoadingManager::awake() {
    // The order of the children matters here; a missing one leaves its pointer null and its
    // feature off.
    const auto& kids = node().children();
    if (!kids.empty()) rotator_ = kids[0]->get<Rotator>();
    if (kids.size() > 1) label_ = kids[1]->get_in_children<engine::ui::Text>(true);
}

void LoadingManager::on_enable() {
    if (label_) label_->set_text("");
    if (rotator_) rotator_->set_enabled(true);
}

void LoadingManager::on_disable() {
    if (rotator_) rotator_->set_enabled(false);
}

void LoadingManager::SetText(const std::string& message) {
    if (label_) label_->set_text(message);
}
