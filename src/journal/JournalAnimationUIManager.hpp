#pragma once
// JournalAnimationUIManager: a release scene ("JournalReleaseStress" or "JournalBuryStress"):
// its animation panel, its breathing panel with Wisp, the pop-up box and the busy indicator.
// It plays the animation, then (when the animation's end hook calls ShowWispMeditation) a
// breathing demonstration for 15 seconds, and then loads the journal screen again. Laid out
// by the scene builders; found by Instance(); main thread only.

#include "engine/core/Controller.hpp"

class ActivityIndicator;
class PopUpHandler;

class JournalAnimationUIManager : public engine::core::Controller {
  public:
    engine::core::Node* animationPanel = nullptr;
    engine::core::Node* breathingPanel = nullptr;
    PopUpHandler* popUpManager = nullptr;
    ActivityIndicator* activityIndicator = nullptr;

    static constexpr double kWaitBeforeBreathing = 1.0;
    static constexpr double kBreathingSeconds = 15.0;

    static JournalAnimationUIManager* Instance();

    void StartJournalAnim(bool start);
    engine::core::Routine ShowWispMeditation();
    void LoadJournalScene();

    void start() override;
};
