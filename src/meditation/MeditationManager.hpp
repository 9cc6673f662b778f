#pragma once
// MeditationManager: the running meditation on the meditation screen. When the screen opens
// it fades the screen in over 1.5 s and then counts the chosen time down, showing what is left
// as "00h:02m:59s"; when the time is up (or the user ends early) it records the time
// meditated, lets the app's music return, hands the result to MeditationAPIManager and fades
// the screen out over 1.5 s, after which the word screen follows. The meditation screen's
// buttons call its three operations; the scene sets its fields. While the app is in the
// background the count stands still. Main thread only.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/data/DateTime.hpp"

namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

class MeditationManager : public engine::core::Controller {
public:
    engine::ui::Text* timerText = nullptr;
    engine::ui::Image* _mMandala_Image = nullptr;
    engine::ui::CanvasGroup* _mCanvasGroup = nullptr;
    bool _mIsMeditating = false;
    float _mCountDownTime = 0;
    float _mCounterStoppedAt = 0;
    engine::data::TimeSpan _mTimeSpan;
    bool _mIsFadingIn = false;
    bool _mIsFadingOut = false;

    static constexpr float kFadeSeconds = 1.5f;

    // "{0:D2}h:{1:D2}m:{2:D2}s" of the remaining seconds, seconds truncated.
    static std::string FormatRemaining(float seconds);

    // Restarts the count from the full chosen time.
    void OnStartButtonClicked();
    // Halts the count where it stands; nothing is recorded.
    void OnStopButtonClicked();
    // Ends early: the next frame of a running count completes the meditation.
    void EndMeditation();

    void on_enable() override;
    void update() override;

private:
    void Complete();
    void ShowRemaining();
};
