/*
 * Runs one meditation frame by frame from a counter of remaining seconds and three flags for
 * fading in, counting and fading out. on_enable resets the counter and arms the fade-in, whose end
 * starts the count. While it runs, update takes the frame time off, and at zero Complete saves the
 * result and arms the fade-out, whose end asks the controls manager for the word screen. The
 * button operations change only the counter and the counting flag, and the next update acts on
 * them.
 */
#include "meditation/MeditationManager.hpp"

#include <chrono>
#include <cstdio>

#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/SpriteStore.hpp"
#include "engine/ui/Text.hpp"
#include "meditation/MandalaRotator.hpp"
#include "meditation/MeditationAPIManager.hpp"
#include "meditation/MeditationControlsManager.hpp"
#include "meditation/MeditationUIManager.hpp"
#include "scenery/SoundManager.hpp"

namespace {

// The choice is kept in minutes, so 3 gives 180 seconds.
float SelectedSeconds() { return UserData::User().meditation.selectedTime * 60; }

}  // namespace

std::string MeditationManager::FormatRemaining(float seconds) {
    // A negative rest, left when a frame oversteps the end, shows as zero. 3725.9 seconds are cut
    // to 3725 and read 01h:02m:05s.
    const auto span = std::chrono::duration_cast<engine::data::TimeSpan>(std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(span).count();
    char text[32];
    std::snprintf(text, sizeof text, "%02lldh:%02lldm:%02llds", static_cast<long long>(whole / 3600),
                  static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
    return text;
}

void MeditationManager::on_enable() {
    _mCountDownTime = SelectedSeconds();
    _mCounterStoppedAt = _mCountDownTime;
    _mIsMeditating = false;
    if (_mMandala_Image)
        if (auto* rotator = _mMandala_Image->node().get<MandalaRotator>()) rotator->LoadMandala();
    _mIsFadingIn = true;
    _mIsFadingOut = false;
    if (_mCanvasGroup) _mCanvasGroup->alpha = 0;
    ShowRemaining();
}

void MeditationManager::ShowRemaining() {
    _mTimeSpan = std::chrono::duration_cast<engine::data::TimeSpan>(std::chrono::duration<double>(_mCountDownTime));
    if (timerText) timerText->set_text(FormatRemaining(_mCountDownTime));
}

void MeditationManager::update() {
    // A phone in the background runs no frames: the meditation waits where it was.
    if (engine().paused()) return;
    const float dt = engine().clock().delta_time();
    if (_mIsMeditating && _mCountDownTime > 0) {
        _mCountDownTime -= dt;
        _mCounterStoppedAt = _mCountDownTime;
        ShowRemaining();
    }
    // Tested outside the branch above, so that a running count which EndMeditation has set to zero
    // completes as well.
    if (_mIsMeditating && _mCountDownTime <= 0) Complete();

    if (_mIsFadingIn) {
        if (_mCanvasGroup && _mCanvasGroup->alpha < 1) {
            // A frame of 0.03 s adds 0.02. Alpha may overstep 1 here; the next frame sets it to
            // exactly 1 and lets the count begin.
            _mCanvasGroup->alpha += dt / kFadeSeconds;
        } else {
            if (_mCanvasGroup) _mCanvasGroup->alpha = 1;
            _mIsFadingIn = false;
            _mIsMeditating = true;
        }
    } else if (_mIsFadingOut) {
        if (_mCanvasGroup && _mCanvasGroup->alpha > 0) {
            _mCanvasGroup->alpha -= dt / kFadeSeconds;
        } else {
            if (_mCanvasGroup) _mCanvasGroup->alpha = 0;
            _mIsMeditating = _mIsFadingIn = _mIsFadingOut = false;
            if (auto* ui = MeditationUIManager::Instance(); ui && ui->m_ExerciseScreenManager)
                ui->m_ExerciseScreenManager->ShowWordSelectionScreen();
        }
    }
}

void MeditationManager::Complete() {
    _mIsMeditating = false;
    Meditation& meditation = UserData::User().meditation;
    meditation.timeMeditated = SelectedSeconds() - _mCounterStoppedAt;
    (void)UserData::SaveUser();
    if (auto* sound = SoundManager::Instance()) sound->FadeOutAll();
    if (auto* api = MeditationAPIManager::Instance()) api->SaveMeditationAPI();
    _mIsFadingOut = true;
}

void MeditationManager::OnStartButtonClicked() {
    _mCountDownTime = SelectedSeconds();
    _mCounterStoppedAt = _mCountDownTime;
    _mIsMeditating = true;
    ShowRemaining();
}

void MeditationManager::OnStopButtonClicked() { _mIsMeditating = false; }

void MeditationManager::EndMeditation() {
    // The rest must be kept before it is cleared, because Complete subtracts it: 300 chosen
    // seconds ended with 120 left record 180.
    _mCounterStoppedAt = _mCountDownTime;
    _mCountDownTime = 0;
}
