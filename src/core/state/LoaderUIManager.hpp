#pragma once
// The loader screen's view controller: its pop-up box and busy indicator, and the way back to
// the map. Found by Instance(), the live one in the scene, looked up on first use. The replay
// itself is the loader's API controller.

#include "engine/core/Controller.hpp"
#include "engine/core/Engine.hpp"

namespace engine::core {
class Node;
}

class LoaderUIManager : public engine::core::Controller {
public:
    static LoaderUIManager* Instance();

    // Loads "MapScene" (blocking).
    void GoToMap();
    void OnButtonClickedDownState(engine::core::Node* button);
    void OnButtonClickedUpState(engine::core::Node* button);
};
