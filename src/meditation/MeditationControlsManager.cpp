/*
 * Switches the panels of the meditation scene and runs its timed course. ShowTips starts either
 * the tips or the countdown, and the tips end in the same countdown, which opens the meditation
 * screen. These steps are routines that wait between changes, with sliding and fading running
 * beside them in routines of their own. Most panel fields may be null, in which case that step is
 * skipped.
 */
#include "meditation/MeditationControlsManager.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/wisp/WispClips.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/FbAnalyticsManager.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/UserData.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "map/ActivityIndicator.hpp"
#include "meditation/MandalaRotator.hpp"
#include "scenery/SoundManager.hpp"
#include "scenery/WispAnimator.hpp"

using engine::core::Node;
using engine::core::Routine;

namespace {

void Show(Node* node, bool on) {
    if (node) node->set_active(on);
}

// Texts are shown and hidden through their parent, so whatever frames the text goes with it.
Node* ParentOf(engine::ui::Text* text) { return text ? text->node().parent() : nullptr; }

SoundManager* Sound() { return SoundManager::Instance(); }

// Needs a running engine, which the routines below have.
float Dt() { return engine::core::Engine::current()->clock().delta_time(); }


}  // namespace

// ---- Screens ----

void MeditationControlsManager::HideAllPanels() {
    // The background Wisp isn't among these, so callers that want it on or off must say so
    // themselves.
    if (_mselectedMandala) Show(&_mselectedMandala->node(), false);
    Show(tipsPanel, false);
    Show(startPanel, false);
    Show(countdownPanel, false);
    Show(meditationScreen, false);
    Show(musicPanel, false);
    Show(natureSoundPanel, false);
    Show(wordPanel, false);
    Show(lastScreen, false);
    for (Node* screen : setupScreens) Show(screen, false);
}

void MeditationControlsManager::ShowWireFrameScreen(int screenNumber) {
    // An index outside the list changes nothing. Otherwise only the screen just before is hidden:
    // 2 shows the third screen and hides the second. Screen 0 has none before it and brings in the
    // background Wisp instead.
    if (screenNumber < 0 || screenNumber >= static_cast<int>(setupScreens.size())) return;
    Show(setupScreens[screenNumber], true);
    if (screenNumber == 0) Show(_bgWisp, true);
    else Show(setupScreens[screenNumber - 1], false);
}

Routine MeditationControlsManager::ShowNextScreen(int screenNumber) {
    co_await engine::core::wait(kNextScreenDelay);
    ShowWireFrameScreen(screenNumber);
    if (m_activity) m_activity->HideIndicator();
    if (m_updateMedSettings) m_updateMedSettings->set_interactable(true);
}

void MeditationControlsManager::ShowUpdateSettingsScreen() {
    // The button stays off until ShowNextScreen turns it on again, so a second press can't start a
    // second change during the delay.
    if (m_updateMedSettings) m_updateMedSettings->set_interactable(false);
    if (m_activity) m_activity->ShowIndicator();
    // Back to the first chooser: the start screen and its panel give way to it.
    Show(startPanel, false);
    if (kStartScreen < static_cast<int>(setupScreens.size())) Show(setupScreens[kStartScreen], false);
    start_routine(ShowNextScreen(1));
}

void MeditationControlsManager::ShowExerciseStartPanel(bool visibility) {
    Show(startPanel, visibility);
    if (visibility) Show(_bgWisp, true);
}

void MeditationControlsManager::ShowMusicSelectionPanel() { Show(musicPanel, true); }
void MeditationControlsManager::ShowNatureSoundSelectionPanel() { Show(natureSoundPanel, true); }

void MeditationControlsManager::HideMusicSelectionPanel() {
    // A sample may still be playing when the chooser closes, so the sound fades out with it.
    if (auto* sound = Sound()) sound->FadeOutAll();
    Show(musicPanel, false);
}

void MeditationControlsManager::HideNatureSoundSelectionPanel() {
    if (auto* sound = Sound()) sound->FadeOutAll();
    Show(natureSoundPanel, false);
}

void MeditationControlsManager::PlayButtonSound() {
    if (auto* sound = Sound()) sound->PlayButtonClickSound();
}

void MeditationControlsManager::ShowWordSelectionScreen() {
    // Everything is hidden first, because HideAllPanels would also take away the panel shown
    // below.
    HideAllPanels();
    Show(_bgWisp, true);
    Show(wordPanel, true);
}

void MeditationControlsManager::ShowLastScreen() {
    HideAllPanels();
    Show(_bgWisp, true);
    Show(lastScreen, true);
}

void MeditationControlsManager::ResetWispForLastScreen() {
    // The background Wisp's world position is written as a local one, so it counts from the tips
    // Wisp's parent.
    if (_mTipsWisp && _bgWisp) _mTipsWisp->node().local_position = _bgWisp->world_position();
    Show(_bgWisp, false);
}

void MeditationControlsManager::ResetChildToggles(Node* parent) {
    if (!parent) return;
    // Only direct children are reached; toggles deeper down keep their state.
    for (const auto& child : parent->children())
        if (auto* toggle = child->get<engine::ui::Toggle>()) toggle->set_is_on(false);
}

// ---- The meditation ----

void MeditationControlsManager::StartMeditationSession() { ShowTips(); }

void MeditationControlsManager::ShowTips() {
    if (kStartScreen < static_cast<int>(setupScreens.size())) Show(setupScreens[kStartScreen], false);
    Show(_bgWisp, false);
    Show(startPanel, false);
    if (_mselectedMandala) {
        // The choice is read again here, as it may have changed since the scene was built. The two
        // alphas go back to 1 because the fades of an earlier session leave them at 0.
        _mselectedMandala->set_sprite(MandalaRotator::ChosenMandala());
        _mselectedMandala->alpha = 1;
    }
    if (tipsWispFade) tipsWispFade->alpha = 1;
    if (_mTipsWisp) _mTipsWisp->Blink();
    if (auto* sound = Sound()) sound->FadeInAll();
    // The handle is kept so that StartMeditation can stop the tips.
    if (PlayerPrefManager::DisplayMeditationTips()) tips_ = start_routine(TipsRoutine());
    else StartMeditation();
}

void MeditationControlsManager::SetTip(const char* text, int label, float x, float y, bool resize) {
    if (_mTips) {
        _mTips->set_text(text);
        if (auto* rect = engine::ui::RectTransform::of(_mTips->node())) {
            rect->set_position({x, y});
            // The size stays for the tips that follow; a call without `resize` leaves the last one
            // in place.
            if (resize) rect->size = {1560, 127.6f};
        }
    }
    // A label outside the list keeps the picture already shown.
    if (_mTipsImage && label >= 0 && label < static_cast<int>(m_tipsLabel_Sprite.size()))
        _mTipsImage->set_sprite(m_tipsLabel_Sprite[label]);
}

// The waits add up to 39 seconds: the breathing tip comes at 5, the slide at 23, the focus tip at
// 25, Wisp's fade at 28 and the last tip at 30.
Routine MeditationControlsManager::TipsRoutine() {
    meditationStarted = false;
    if (_mselectedMandala && !_mselectedMandala->node().active_self()) Show(&_mselectedMandala->node(), true);
    Show(ParentOf(_mTips), true);
    Show(ParentOf(_mTipsCounter), false);
    Show(tipsPanel, true);
    SetTip("Find a comfortable position.", 0, 0, 30, false);
    co_await engine::core::wait(3);
    SetTip("Take a few slow deep breaths.", 1, 0, 30, false);
    co_await engine::core::wait(2);
    if (_mTipsWisp)
        if (auto* animator = _mTipsWisp->animator()) animator->set_bool(art::WispClips::kBreatheParameter, true);
    SetTip("Take several nice, deep breaths along with Wisp. Breathe in through your nose and out through your "
           "mouth.",
           3, 0, 0, true);
    co_await engine::core::wait(18);
    // Runs beside this routine, so the next tip needn't wait for the mandala to arrive.
    slide_ = start_routine(SlideMandala(kSlideSpeedWithTips));
    co_await engine::core::wait(2);
    SetTip("As you meditate, focus on the mandala or close your eyes.", 2, 0, 30, true);
    co_await engine::core::wait(3);
    start_routine(FadeTipsWisp(1));
    co_await engine::core::wait(2);
    SetTip("If you become distracted or notice other thoughts coming in, try to just let them go, and focus on "
           "your breathing.",
           3, 0, 10, false);
    co_await engine::core::wait(9);
    // The flag is set when a countdown begins, so the tips don't start another one.
    if (!meditationStarted) StartMeditation();
}

void MeditationControlsManager::StartMeditation() {
    // A tips routine left waiting would go on changing texts and panels under the countdown.
    tips_.stop();
    countdown_ = start_routine(CountdownRoutine());
}

void MeditationControlsManager::StopMeditation() {
    // The panels stay as they are; changing the screen takes a separate call.
    meditationStarted = false;
    if (auto* sound = Sound()) sound->FadeOutAll();
}

Routine MeditationControlsManager::CountdownRoutine() {
    ++countdownStarts_;
    meditationStarted = true;
    // With tips switched off TipsRoutine hasn't run, so the mandala is shown and set sliding here
    // instead.
    if (!PlayerPrefManager::DisplayMeditationTips()) {
        if (_mselectedMandala) Show(&_mselectedMandala->node(), true);
        slide_ = start_routine(SlideMandala(kSlideSpeedWithoutTips));
    }
    Show(ParentOf(_mTipsCounter), false);
    Show(tipsPanel, false);
    Show(countdownPanel, true);
    Show(_mMeditationCounterInfo, true);
    co_await engine::core::wait(2);
    Show(_mMeditationCounterInfo, false);
    if (_mTipsCounter) _mTipsCounter->set_text("5");
    Show(ParentOf(_mTipsCounter), true);
    // The information stands for 2 seconds, then 5 to 1 follow one second apart, and the
    // meditation screen opens 7 seconds after the start.
    for (const char* digit : {"4", "3", "2"}) {
        co_await engine::core::wait(1);
        if (_mTipsCounter) _mTipsCounter->set_text(digit);
    }
    co_await engine::core::wait(1);
    if (_mTipsCounter) _mTipsCounter->set_text("1");
    start_routine(FadeSelectedMandala(2));
    co_await engine::core::wait(1);
    if (_mTipsCounter) _mTipsCounter->set_text("0");
    Show(ParentOf(_mTipsCounter), false);
    if (_mselectedMandala) Show(&_mselectedMandala->node(), false);
    Show(meditationScreen, true);
    if (_mMeditationMandala) {
        Node& mandala = _mMeditationMandala->node();
        // The scale is left as it is only with both tips and scaling switched on. With scaling off
        // MandalaRotator::update changes nothing, so the size set here stays.
        if (!PlayerPrefManager::DisplayMeditationTips() || !PlayerPrefManager::MeditationScaleMandala())
            mandala.local_scale = {1, 1, 1};
        mandala.local_position = {40, 0, 0};
    }
    co_await engine::core::next_frame();
}

Routine MeditationControlsManager::SlideMandala(float speed) {
    // The slide compares the two local positions as they are, without converting between parents.
    // The target is read again on each pass, so a target that moves is followed.
    if (!_mselectedMandala || !_mMeditationMandala) co_return;
    Node& image = _mselectedMandala->node();
    const Node& target = _mMeditationMandala->node();
    for (;;) {
        const float dx = target.local_position.x - image.local_position.x;
        const float dy = target.local_position.y - image.local_position.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // Leaving the loop here also keeps the division below away from a distance of zero.
        if (distance <= 0.01f) break;
        // The step never exceeds what is left, so the mandala can't overshoot. With dx 30 and dy
        // 40 the distance is 50, and a step of 5 moves it by 3 and 4.
        const float step = std::min(distance, speed * Dt());
        image.local_position.x += dx / distance * step;
        image.local_position.y += dy / distance * step;
        if (image.local_scale.x < 2) {
            image.local_scale.x += 0.01f;
            image.local_scale.y += 0.01f;
            image.local_scale.z += 0.01f;
        }
        co_await engine::core::wait(0.001);
    }
    // The ends are set outright: the growth of 0.01 a pass depends on how many passes the way
    // took, but the final size is 2 either way.
    image.local_position.x = target.local_position.x;
    image.local_position.y = target.local_position.y;
    image.local_scale = {2, 2, 2};
}

Routine MeditationControlsManager::FadeTipsWisp(float seconds) {
    if (!tipsWispFade) co_return;
    const float from = tipsWispFade->alpha;
    // The fade is linear from the alpha found at the start: from 0.8 over 2 seconds, it stands at
    // 0.6 after half a second. The cap at 1 makes a last long frame end at exactly 0. With zero
    // seconds the loop never runs and the alpha stays.
    for (float t = 0; t < seconds;) {
        co_await engine::core::next_frame();
        t += Dt();
        tipsWispFade->alpha = from * (1 - std::min(1.0f, t / seconds));
    }
}

Routine MeditationControlsManager::FadeSelectedMandala(float seconds) {
    if (!_mselectedMandala) co_return;
    // Starting from the present alpha avoids a jump if the mandala is already partly faded.
    const float from = _mselectedMandala->alpha;
    for (float t = 0; t < seconds;) {
        co_await engine::core::next_frame();
        t += Dt();
        _mselectedMandala->alpha = from * (1 - std::min(1.0f, t / seconds));
    }
}

// ---- Leaving ----

void MeditationControlsManager::GoToPaintingScene(bool loadMapScene) {
    Logger::EndModule();
    if (m_activity) m_activity->ShowIndicator();
    HideAllPanels();
    // Despite the name, `true` leads to the map.
    AppUtility::LoadScene(loadMapScene ? SceneName::MapScene : SceneName::BrushPainting);
    // Leaving for either scene unlocks painting, and the flag keeps the event from being logged
    // again on later visits.
    if (!PlayerPrefManager::PaintingUnlocked()) {
        PlayerPrefManager::PaintingUnlocked(true);
        FbAnalyticsManager::LogAchieveLevelEvent("Painting");
    }
}
