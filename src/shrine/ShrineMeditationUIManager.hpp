#pragma once
// ShrineMeditationUIManager: the painting hall ("ShrineMeditationHall"). It lets the offline
// queue go through the loader first, closes the shrine door behind the user, marks the brushes
// the user has unlocked (on the hall's plaques and in the brushes panel), keeps a zoomed
// painting and the brushes panel from opening at once, and leads back to the shrine through
// the door. Fields are set when the scene is laid out. Found by Instance(); main thread only.

#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::core {
class Node;
}
class ActivityIndicator;
class PopUpHandler;

class ShrineMeditationUIManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;

    static ShrineMeditationUIManager* Instance();

    std::vector<Node*> m_paintingFrames;  // each with its picture as first child
    std::vector<Node*> m_brushLabels;     // the hall's plaques, named after the brushes
    Node* m_brushesPanel = nullptr;
    Node* m_brushesContainer = nullptr;   // one label per brush, named after it
    Node* m_paintingZoomPanel = nullptr;
    engine::ui::Sprite m_defaultBackground;
    Node* m_shrineDoor = nullptr;
    PopUpHandler* m_popUpManager = nullptr;
    ActivityIndicator* m_activity = nullptr;

    bool isOpening = false;
    bool isClosing = false;

    void OnBrushesOpenButtonClicked();
    void OnPaintingCloseButtonClicked();
    void GoToShrine();
    void OnButtonClickedDownState(Node* button);
    void OnButtonClickedUpState(Node* button);

    void awake() override;
    void start() override;
    void update() override;
};
