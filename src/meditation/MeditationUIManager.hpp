#pragma once
// MeditationUIManager: the frame of the meditation scene ("MeditationModule"). When the scene
// opens it either sends the user through the loader first (online with requests waiting) or
// marks the module in use and, after a second, shows the one-time tutorial or the first
// set-up screen. It keeps the screen awake while the scene is open, leads back to the map,
// and after the feeling words are stored has them sent and the Journal opened. The scene sets
// its fields; buttons call the bound operations. Found by Instance(); main thread only.

#include "engine/core/Controller.hpp"

namespace engine::core {
class Node;
}

class ActivityIndicator;
class MeditationControlsManager;
class PopUpHandler;
class TimeSelectionManager;

class MeditationUIManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;

    static MeditationUIManager* Instance();

    bool rotateMandala = true;
    bool scaleMandala = true;
    Node* m_tutorialScreen = nullptr;
    TimeSelectionManager* m_TimeSelectionManager = nullptr;
    MeditationControlsManager* m_ExerciseScreenManager = nullptr;
    PopUpHandler* m_popUpManager = nullptr;
    ActivityIndicator* m_activity = nullptr;

    static constexpr float kFirstScreenDelay = 1;

    void ResetUI();
    void StartTutorial();
    void CloseTutorial();
    void StartExercise();
    void ResetIndicator();
    void ShowTimeSelectionPanel();
    void GoBackToMap();
    void OnWordSelectionInMeditation();
    void OnButtonClickedDownState(Node* button);
    void OnButtonClickedUpState(Node* button);

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void start() override;

private:
    engine::core::Routine AfterFirstDelay();
    engine::core::Routine HideIndicatorLater();
    bool keepingAwake_ = false;
};
