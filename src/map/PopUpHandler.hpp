#pragma once
// PopUpHandler: the screen's one modal message box (errors, warnings, confirmations, success
// notes). Each screen owns one; its controllers hold a reference and call ShowPopUp. The box
// covers the whole screen while it is open, so nothing behind it takes input; only its own
// buttons close it. The fields are set when the screen is laid out (SharedWidgets::BuildPopUp
// builds the standard box). Main thread only.

#include <array>
#include <functional>
#include <string>

#include "engine/core/Controller.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"

enum class IconType { SUCCESS = 0, WARNING = 1, ERROR = 2, NONE = 3 };
enum class PopUpType { OK = 0, NONE = 1, YESNO = 2 };
enum class PopUpEventType { OK = 0, NONE = 1, YES = 2, NO = 3 };

// Tells the caller which button closed the box.
using PopUpEventHandler = std::function<void(PopUpEventType)>;

class PopUpHandler : public engine::core::Controller {
public:
    PopUpEventHandler popUpEvent;
    engine::core::Node* popUp = nullptr;
    engine::core::Node* okButton = nullptr;
    engine::core::Node* yesNoButton = nullptr;  // may be absent on a screen
    engine::ui::Text* messageTitle = nullptr;
    engine::ui::Text* messageLabel = nullptr;
    engine::ui::Image* messageIcon = nullptr;
    std::array<engine::ui::Sprite, 3> statusIcons;  // SUCCESS, WARNING, ERROR

    // A callback given here replaces the stored one; without one the stored one stays.
    void ShowPopUp(const std::string& title, const std::string& message, IconType iconType,
                   PopUpType popUpType, PopUpEventHandler popUpEventHandler = nullptr);
    void OnOkPopUpClicked();
    void OnYesPopUpClicked();
    void OnNoPopUpClicked();
    void HidePopUp();
    bool IsShown() const;

    // Press feedback of the box's own buttons (step 0.1).
    void OnButtonClickedDownState(engine::core::Node* button);
    void OnButtonClickedUpState(engine::core::Node* button);

    void update() override;

private:
    void Close(PopUpEventType type);
    float appear_ = 1;  // eases the box in after ShowPopUp
};
