#include "map/PopUpHandler.hpp"

#include <algorithm>

#include "core/state/PressFeedback.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

void PopUpHandler::ShowPopUp(const std::string& title, const std::string& message, IconType iconType,
                             PopUpType popUpType, PopUpEventHandler popUpEventHandler) {
    if (popUpEventHandler) popUpEvent = std::move(popUpEventHandler);

    if (okButton) okButton->set_active(false);
    if (yesNoButton) yesNoButton->set_active(false);
    if (popUpType == PopUpType::OK && okButton) okButton->set_active(true);
    if (popUpType == PopUpType::YESNO && yesNoButton) yesNoButton->set_active(true);

    if (messageIcon) {
        if (iconType == IconType::NONE) {
            messageIcon->node().set_active(false);
        } else {
            messageIcon->set_sprite(statusIcons[static_cast<std::size_t>(iconType)]);
            messageIcon->node().set_active(true);
        }
    }
    if (messageTitle) messageTitle->set_text(title);
    if (messageLabel) messageLabel->set_text(message);
    if (popUp) {
        if (!popUp->active_self()) appear_ = 0;
        popUp->set_active(true);
        // Drawn over the rest of its screen, a busy indicator built after the box included,
        // so the box is never covered by something that would take its presses.
        popUp->set_as_last_sibling();
        if (popUp != &node() && node().parent()) node().set_as_last_sibling();
    }
}

void PopUpHandler::HidePopUp() {
    if (popUp) popUp->set_active(false);
    if (okButton) okButton->set_active(false);
}

bool PopUpHandler::IsShown() const { return popUp && popUp->active_in_hierarchy(); }

void PopUpHandler::Close(PopUpEventType type) {
    HidePopUp();
    // The callback is taken out before it runs, so a callback that opens the next box with a
    // callback of its own keeps that one.
    PopUpEventHandler callback = std::move(popUpEvent);
    popUpEvent = nullptr;
    if (callback) callback(type);
}

void PopUpHandler::OnOkPopUpClicked() { Close(PopUpEventType::OK); }
void PopUpHandler::OnYesPopUpClicked() { Close(PopUpEventType::YES); }
void PopUpHandler::OnNoPopUpClicked() { Close(PopUpEventType::NO); }

void PopUpHandler::OnButtonClickedDownState(engine::core::Node* button) { PressFeedback::Down(button, PressFeedback::kStep); }
void PopUpHandler::OnButtonClickedUpState(engine::core::Node* button) { PressFeedback::Up(button, PressFeedback::kStep); }

void PopUpHandler::update() {
    if (!popUp || appear_ >= 1) return;
    appear_ = std::min(1.0f, appear_ + engine().clock().unscaled_delta_time() / 0.22f);
    // The box settles from a touch smaller; its backdrop is the popUp node itself.
    if (auto* box = popUp->find("Box")) {
        const float e = 1 - (1 - appear_) * (1 - appear_);
        const float s = 0.94f + 0.06f * e;
        box->local_scale = {s, s, 1};
    }
}
