#pragma once
// The loader screen's view controller: its busy indicator and pop-up box, and the way back to
// the map. Found by Instance(), the live one in the scene, looked up on first use. The replay
// itself is LoaderAPIManager's. The box and the indicator are set when the scene is laid out
// (BuildLoaderScene); a loader without them (a bare test scene) answers a message at once.

#include <functional>
#include <string>

#include "engine/core/Controller.hpp"
#include "map/PopUpHandler.hpp"

namespace engine::core {
class Node;
}

class ActivityIndicator;

class LoaderUIManager : public engine::core::Controller {
public:
    static LoaderUIManager* Instance();

    PopUpHandler* m_popUpManager = nullptr;
    ActivityIndicator* m_activityIndicator = nullptr;

    void ShowIndicator();
    void HideIndicator();
    bool IndicatorShown() const;
    // A message with one OK button; `onOk` runs when it is pressed.
    void ShowPopUp(const std::string& title, const std::string& message, IconType icon,
                   std::function<void()> onOk);

    // Loads "MapScene" (blocking).
    void GoToMap();
    void OnButtonClickedDownState(engine::core::Node* button);
    void OnButtonClickedUpState(engine::core::Node* button);

private:
    bool indicator_ = false;
};
