#pragma once
// ShrineEnlightenmentUIManager: the hall of enlightenment ("ShrineHall"). While the hall is
// being created it listens to every board's master notification (so it must come before the
// boards in the scene), then lets the offline queue go through the loader first, shows the
// tutorial on the first visit, shows the zen statue once the Oracle, Meditation and Journal
// boards all report "MASTER", and leads back to the shrine through its door. Fields are set
// when the hall is laid out. Found by Instance(); main thread only.

#include <array>
#include <vector>

#include "engine/core/Controller.hpp"

namespace engine::core {
class Node;
}
class ActivityIndicator;
class PopUpHandler;
class StatisticsManager;

class ShrineEnlightenmentUIManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;

    static ShrineEnlightenmentUIManager* Instance();

    Node* m_tutorialScreen = nullptr;
    Node* m_defaultUI = nullptr;
    Node* m_shrineDoor = nullptr;
    Node* m_zenStatue = nullptr;
    std::vector<StatisticsManager*> boards;
    std::array<bool, 3> masterFlags{};
    PopUpHandler* m_popUpManager = nullptr;
    ActivityIndicator* m_activity = nullptr;
    bool isOpening = false;
    bool isClosing = false;

    void OnAttainingMasterBadge(int type);
    void GoToShrine();
    void CloseTutorial();
    void StartTutorial();
    void ResetIndicator();
    void OnButtonClickedDownState(Node* button);
    void OnButtonClickedUpState(Node* button);
    void PlayButtonClickSound();

    void awake() override;
    void start() override;
    void update() override;

private:
    engine::core::Routine After(double seconds, void (ShrineEnlightenmentUIManager::*then)());
};
