#pragma once
// MeditationControlsManager: the screens of the meditation scene and the way through them:
// the set-up screens in order, the music and nature sound choosers, the start panel, then the
// meditation itself (Wisp's breathing tips while the chosen mandala slides into place, the
// countdown from 5, the meditation screen) and finally the word screen. The scene sets its
// fields; the scene's buttons call the bound operations, MeditationUIManager and
// MeditationManager the others. Found through MeditationUIManager. Main thread only.

#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::core {
class Node;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

class ActivityIndicator;
class MandalaRotator;
class WispAnimator;

class MeditationControlsManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;

    Node* _bgWisp = nullptr;
    Node* startPanel = nullptr;
    Node* tipsPanel = nullptr;
    engine::ui::Text* _mTips = nullptr;
    engine::ui::Image* _mTipsImage = nullptr;
    std::vector<engine::ui::Sprite> m_tipsLabel_Sprite;  // at least four
    WispAnimator* _mTipsWisp = nullptr;
    engine::ui::CanvasGroup* tipsWispFade = nullptr;  // the tips Wisp's opacity
    MandalaRotator* _mMeditationMandala = nullptr;
    engine::ui::Image* _mselectedMandala = nullptr;
    Node* countdownPanel = nullptr;
    Node* _mMeditationCounterInfo = nullptr;
    engine::ui::Text* _mTipsCounter = nullptr;
    Node* musicPanel = nullptr;
    Node* natureSoundPanel = nullptr;
    Node* meditationScreen = nullptr;
    Node* wordPanel = nullptr;
    Node* lastScreen = nullptr;  // paint now, or back to the map
    std::vector<Node*> setupScreens;  // at least six; the meditation starts from screen 5
    engine::ui::Button* m_updateMedSettings = nullptr;
    ActivityIndicator* m_activity = nullptr;
    bool meditationStarted = false;

    static constexpr int kStartScreen = 5;
    static constexpr float kNextScreenDelay = 2.4f;
    static constexpr float kSlideSpeedWithTips = 25;
    static constexpr float kSlideSpeedWithoutTips = 75;

    void HideAllPanels();
    void ShowWireFrameScreen(int screenNumber);
    void ShowUpdateSettingsScreen();
    void ShowExerciseStartPanel(bool visibility);
    void ShowMusicSelectionPanel();
    void ShowNatureSoundSelectionPanel();
    void HideMusicSelectionPanel();
    void HideNatureSoundSelectionPanel();
    void PlayButtonSound();
    void StartMeditationSession();
    void ShowTips();
    void StartMeditation();
    void StopMeditation();
    void ShowWordSelectionScreen();
    void ShowLastScreen();
    void ResetWispForLastScreen();
    void ResetChildToggles(Node* parent);
    void GoToPaintingScene(bool loadMapScene);

    // Whether the tips sequence or the countdown is under way (tests and scripts).
    bool TipsRunning() const { return tips_.running(); }
    bool CountdownRunning() const { return countdown_.running(); }
    int CountdownStarts() const { return countdownStarts_; }

private:
    engine::core::Routine ShowNextScreen(int screenNumber);
    engine::core::Routine TipsRoutine();
    engine::core::Routine CountdownRoutine();
    engine::core::Routine SlideMandala(float speed);
    engine::core::Routine FadeTipsWisp(float seconds);
    engine::core::Routine FadeSelectedMandala(float seconds);
    void SetTip(const char* text, int label, float x, float y, bool resize);

    engine::core::RoutineHandle tips_, countdown_, slide_;
    int countdownStarts_ = 0;
};
