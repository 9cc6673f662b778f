#pragma once
// ShrineUIManager: the shrine screen ("ShrineModule"). It places Wisp at the spawning point
// AppUtility keeps, lets the offline queue go through the loader first, shows the tutorial on
// the first visits, closes the door Wisp came through and opens the door it leaves by (the map
// doors, the painting hall's, the hall of enlightenment's), loading the scene behind it once
// the door stands open. It also owns the loading panel that ShrineAPIManager writes its
// download progress to. Fields are set when the scene is laid out. Found by Instance(); main
// thread only.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/core/Vec3.hpp"

namespace engine::core {
class Node;
}
class ActivityIndicator;
class LoadingManager;
class PopUpHandler;

class ShrineUIManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;
    using Vec3 = engine::core::Vec3;

    static ShrineUIManager* Instance();

    Node* m_tutorialScreen = nullptr;
    Node* m_defaultUI = nullptr;
    PopUpHandler* m_popUpManager = nullptr;
    ActivityIndicator* m_activity = nullptr;
    Node* m_mapStartDoor = nullptr;
    Node* m_mapLastDoor = nullptr;
    Node* m_mapLastDoorRight = nullptr;  // the right leaf of the map last door
    Node* m_meditationDoor = nullptr;    // the painting hall's door
    Node* m_shrineHallDoor = nullptr;    // the hall of enlightenment's door
    Node* m_wisp = nullptr;
    Node* m_loadingPanel = nullptr;
    LoadingManager* loadingManager = nullptr;
    Node* m_viewPaintingsPanel = nullptr;
    Node* m_inactivePotTemplate = nullptr;

    // The door in motion and its path; the right leaf moves only with the map last door.
    Node* m_slidingDoor = nullptr;
    Node* m_slidingDoorRight = nullptr;
    Vec3 doorStartPos, doorEndPos, rightStartPos, rightEndPos;
    bool isOpening = false;
    bool isClosing = false;

    void GoBackToMap();
    void GetPaintingNames();
    void OpenMeditationDoor();
    void GoToShrineHall();
    void UpdateLoadingText(const std::string& message);
    void LoadingPanelDisplay(bool state);
    void ViewPaintingPanelDisplay(bool state);
    void StartTutorial();
    void CloseTutorial();
    void ResetIndicator();
    void OpenDoor();
    void CloseDoor();
    void OnButtonClickedDownState(Node* button);
    void OnButtonClickedUpState(Node* button);
    void PlayButtonClickSound();

    // The map door nearer to Wisp (the start door when Wisp stands between them at equal
    // distance).
    Node* NearerMapDoor() const;

    void awake() override;
    void start() override;
    void update() override;

private:
    engine::core::Routine After(double seconds, void (ShrineUIManager::*then)());
};
