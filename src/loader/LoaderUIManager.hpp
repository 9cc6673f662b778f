#pragma once
// The loader screen's view controller: its busy indicator and pop-up box, and the way back to
// the map. Found by Instance(), the live one in the scene, looked up on first use. The replay
// itself is LoaderAPIManager's.

#include <functional>
#include <string>

#include "engine/core/Controller.hpp"

namespace engine::core {
class Node;
}

class LoaderUIManager : public engine::core::Controller {
public:
    static LoaderUIManager* Instance();

    void ShowIndicator();
    void HideIndicator();
    bool IndicatorShown() const { return indicator_; }
    // A message with one OK button; `onOk` runs when it is pressed.
    void ShowPopUp(const std::string& title, const std::string& message, std::function<void()> onOk);

    // Loads "MapScene" (blocking).
    void GoToMap();
    void OnButtonClickedDownState(engine::core::Node* button);
    void OnButtonClickedUpState(engine::core::Node* button);

private:
    bool indicator_ = false;
};
