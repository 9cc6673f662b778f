/*
 * Runs the map screen: it shows or hides the module icons from the stored module data, puts up the
 * welcome and unlock panels, fades the disclaimer, and opens the scene of the module that is
 * clicked. Unlock announcements go one at a time: AppUtility::moduleToUnlock names the one on
 * show, and waitingAnnouncements_ holds the rest until the user confirms. Fades are routines that
 * step once a frame beside a timed routine that hides the panels. Widgets are checked for null
 * before use, so a partly laid out scene still works.
 */
#include "map/MainMapScreenManager.hpp"

#include <algorithm>
#include <utility>

#include "core/state/AppUtility.hpp"
#include "core/state/FbAnalyticsManager.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/PressFeedback.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/MapAPIManager.hpp"
#include "map/MapAttention.hpp"
#include "map/ModuleMessageManager.hpp"
#include "map/PopUpHandler.hpp"
#include "scenery/SoundManager.hpp"

using engine::core::Node;
using engine::core::Routine;

namespace {

void Show(Node* node, bool on) {
    if (node) node->set_active(on);
}

// Eases out: quick at first, settling gently at the end.
float EaseOut(float t) {
    // The clamp lets a last frame that overshoots land exactly on the end value. Halfway, t = 0.5
    // gives 1 - 0.125 = 0.875, so most of the change is over early.
    const float u = 1 - std::clamp(t, 0.0f, 1.0f);
    return 1 - u * u * u;
}

}  // namespace

MainMapScreenManager* MainMapScreenManager::Instance() {
    static engine::core::InstanceSlot<MainMapScreenManager> slot;
    return slot.get();
}

void MainMapScreenManager::start() {
    if (m_activity) m_activity->HideIndicator();
    if (soundToggle) {
        // Set without notifying, or opening the map would run OnToggleValueChanged, which stores
        // the setting again and resets the music volume.
        soundToggle->set_is_on_without_notify(PlayerPrefManager::SoundOn());
        // The muted mark follows the stored state without touching the music yet.
        if (soundToggle->node().children().size() > 1)
            if (auto* mark = soundToggle->node().children()[1]->get<engine::ui::Image>())
                mark->tint = soundToggle->is_on() ? engine::render::Color{255, 255, 255, 0}
                                                  : engine::render::Color{255, 255, 255, 255};
    }
}

// ---- Laying out the modules ----

void MainMapScreenManager::SetModuleDetails() {
    const User& user = UserData::User();
    if (!user.modulesData || !user.modulesData->data) return;
    const ModuleAvailability& modules = *user.modulesData->data;
    // Both conditions are needed: a user who has started the journey, or who already has
    // Meditation, goes straight to the map without the welcome.
    if (!PlayerPrefManager::OracleJourneyStarted() && modules.IsLocked("Meditation")) {
        Show(welcomePanel, true);
        FbAnalyticsManager::LogAddPaymentInfoEvent(1);
    }
    SetOracleVisibility();
}

void MainMapScreenManager::SetOracleVisibility() {
    User& user = UserData::User();
    if (!user.modulesData || !user.modulesData->data) return;
    ModuleAvailability& modules = *user.modulesData->data;
    if (shrineImage && !shrineLevelSprites.empty()) {
        // Level 1 stands in when the journal module or its current badge is missing.
        int id = 1;
        if (ModuleDetails* journal = modules.GetModule("Journal"); journal && journal->currentBadge)
            id = journal->currentBadge->id;
        // A level the pictures do not cover shows the nearest one rather than nothing.
        const int last = static_cast<int>(shrineLevelSprites.size());
        // Badge ids start at 1 and the pictures at 0. With three pictures, id 2 shows index 1, id
        // 5 shows index 2 and id 0 shows index 0. The check for an empty list above keeps the
        // clamp's range valid.
        shrineImage->set_sprite(shrineLevelSprites[std::clamp(id, 1, last) - 1]);
    }
    Show(oracleIcon, !modules.IsLocked("Oracle"));
    Show(forestIcon, !modules.IsLocked("Meditation"));
    Show(shrineIcon, !modules.IsLocked("Dojo"));
    Show(journalIcon, !modules.IsLocked("Journal"));
    Show(paintingIcon, !modules.IsLocked("Painting"));
}

// ---- Panels ----

void MainMapScreenManager::StartOracleJourney() {
    // Stored first, so that a later SetModuleDetails does not bring the welcome panel back.
    PlayerPrefManager::OracleJourneyStarted(true);
    Show(welcomePanel, false);
    SetOracleVisibility();
    SetAttention(oracleIcon, true);
}

void MainMapScreenManager::ShowUnlockPanel(const std::string& moduleName) {
    // A panel already up finishes its announcement first; the next follows on "Onward".
    if (meditationUnlockedPanel && meditationUnlockedPanel->active_self() && !AppUtility::moduleToUnlock.empty()) {
        waitingAnnouncements_.push_back(moduleName);
        return;
    }
    if (moduleMessageManager) moduleMessageManager->SetValues(moduleName);
    // OnUnlockModuleOkayClicked reads this name to choose the icon, and while it is set with the
    // panel up, further announcements wait.
    AppUtility::moduleToUnlock = moduleName;
    Show(meditationUnlockedPanel, true);
}

void MainMapScreenManager::OnUnlockModuleOkayClicked() {
    SetOracleVisibility();
    Show(meditationUnlockedPanel, false);
    // A reference to the shared name, not a copy, so the name may be cleared only after the icon
    // has been chosen.
    const std::string& name = AppUtility::moduleToUnlock;
    Node* icon = name == "Meditation" ? forestIcon
                 : name == "Dojo"     ? shrineIcon
                 : name == "Journal"  ? journalIcon
                 : name == "Painting" ? paintingIcon
                                      : nullptr;
    if (icon) {
        SetAttention(icon, true);
        // Shown explicitly, as SetOracleVisibility may have just hidden it if the stored module
        // data still lists the module as locked.
        icon->set_active(true);
    }
    // Cleared before the next announcement, which sets the name again; clearing it afterwards
    // would wipe the new one.
    AppUtility::moduleToUnlock.clear();
    if (!waitingAnnouncements_.empty()) {
        // Copied because the erase below destroys the front element.
        const std::string next = waitingAnnouncements_.front();
        waitingAnnouncements_.erase(waitingAnnouncements_.begin());
        ShowUnlockPanel(next);
    }
}

MapAttention* MainMapScreenManager::AttentionOf(const Node* icon) {
    if (!icon) return nullptr;
    std::vector<MapAttention*> found;
    // Only the first marker found under the icon is used; an icon without one is left alone by
    // SetAttention and counts as off in IsAttentionOn.
    icon->get_all_in_children<MapAttention>(found, true);
    return found.empty() ? nullptr : found.front();
}

void MainMapScreenManager::SetAttention(Node* icon, bool on) {
    if (auto* attention = AttentionOf(icon)) attention->SetOn(on);
}

bool MainMapScreenManager::IsAttentionOn(const Node* icon) const {
    auto* attention = AttentionOf(icon);
    return attention && attention->IsOn();
}

void MainMapScreenManager::ShowComingSoonPopUp() {
    if (m_popUpManager) m_popUpManager->ShowPopUp("Alert", "Coming Soon", IconType::WARNING, PopUpType::OK);
}

// ---- Disclaimer and overlay ----

void MainMapScreenManager::ShowDisclaimer() { start_routine(DisclaimerRoutine()); }

void MainMapScreenManager::ShowOverlayFade() { start_routine(OverlayFadeRoutine()); }

// Fades from the image's present alpha to `to`. The colour comes from the start of its fill and is
// written back as one plain colour, so a gradient would be flattened. A duration of zero or less
// changes nothing, which also avoids dividing by zero.
Routine MainMapScreenManager::FadeImage(engine::ui::Image* image, float to, float seconds) {
    if (!image) co_return;
    const float from = image->fill.from.a / 255.0f;
    const engine::render::Color base = image->fill.from;
    for (float t = 0; t < seconds;) {
        co_await engine::core::next_frame();
        t += static_cast<float>(engine().clock().delta_time());
        const float a = from + (to - from) * EaseOut(t / seconds);
        image->fill = engine::render::Color{base.r, base.g, base.b, static_cast<std::uint8_t>(a * 255 + 0.5f)};
    }
}

// The same easing as FadeImage, but only the alpha is written, so the text's colour is kept.
Routine MainMapScreenManager::FadeText(engine::ui::Text* text, float to, float seconds) {
    if (!text) co_return;
    const float from = text->style.color.a / 255.0f;
    for (float t = 0; t < seconds;) {
        co_await engine::core::next_frame();
        t += static_cast<float>(engine().clock().delta_time());
        const float a = from + (to - from) * EaseOut(t / seconds);
        text->style.color.a = static_cast<std::uint8_t>(a * 255 + 0.5f);
    }
}

Routine MainMapScreenManager::DisclaimerRoutine() {
    // Both alphas are reset first, as an earlier run would have left them at zero and the panel
    // would open invisible.
    if (disclaimerImage) disclaimerImage->fill = engine::render::Color{0, 0, 0, static_cast<std::uint8_t>(kVeilAlpha * 255 + 0.5f)};
    if (disclaimerText) disclaimerText->style.color = {255, 255, 255, 255};
    Show(disclaimerPanel, true);
    co_await engine::core::wait(5.0);
    start_routine(FadeText(disclaimerText, 0, 1.0f));
    start_routine(FadeImage(disclaimerImage, 0, 2.0f));
    // The text's one-second fade is over by now. The veil is 1.3 s into its 2 s, where the easing
    // leaves 0.35 cubed, about 4% of its alpha, so hiding the panel hardly shows.
    co_await engine::core::wait(1.3);
    Show(disclaimerPanel, false);
    if (sampleImage) Show(&sampleImage->node(), false);
    // Set only at the end, so a disclaimer cut short by leaving the scene does not count as shown.
    AppUtility::isDisclaimerShown = true;
}

Routine MainMapScreenManager::OverlayFadeRoutine() {
    if (sampleImage) {
        sampleImage->fill = engine::render::Color{0, 0, 0, static_cast<std::uint8_t>(kVeilAlpha * 255 + 0.5f)};
        Show(&sampleImage->node(), true);
    }
    co_await engine::core::wait(1.0);
    start_routine(FadeImage(sampleImage, 0, 2.0f));
    // At 1.1 s of the 2 s fade, 0.45 cubed, or about 9% of the veil's alpha, is left when it is
    // hidden.
    co_await engine::core::wait(1.1);
    Show(disclaimerPanel, false);
    if (sampleImage) Show(&sampleImage->node(), false);
}

// ---- Sound and sign-out ----

void MainMapScreenManager::OnToggleValueChanged() {
    if (!soundToggle) return;
    const bool on = soundToggle->is_on();
    // Stored before the music player is called, so a volume worked out from the setting would use
    // the new value.
    PlayerPrefManager::SoundOn(on);
    // The muted mark is the toggle's second child: transparent with sound on, opaque with it off.
    if (soundToggle->node().children().size() > 1)
        if (auto* mark = soundToggle->node().children()[1]->get<engine::ui::Image>())
            mark->tint = on ? engine::render::Color{255, 255, 255, 0} : engine::render::Color{255, 255, 255, 255};
    if (auto* sound = SoundManager::Instance()) sound->ResetMusicVolume();
}

void MainMapScreenManager::OnLogoutButtonClicked() {
    // Without the box the question cannot be asked, so nobody is signed out.
    if (!m_popUpManager) return;
    m_popUpManager->ShowPopUp("Alert", "Are you sure about Logging out?", IconType::WARNING, PopUpType::YESNO,
                              [](PopUpEventType answer) {
                                  // Anything but YES leaves the user signed in. The API manager is
                                  // looked up when the answer comes, so no pointer is held while
                                  // the box is open.
                                  if (answer != PopUpEventType::YES) return;
                                  if (auto* api = MapAPIManager::Instance()) api->LogoutUserAPIhit();
                              });
}

void MainMapScreenManager::UpdateDataOnServer() { AppUtility::GoToLoader(); }

void MainMapScreenManager::OnBackFromMapScreenClicked() { AppUtility::LoadScene(SceneName::CredentialScene); }

// ---- Into the modules ----

void MainMapScreenManager::ShowBusy() {
    if (m_activity) m_activity->ShowIndicator();
}

void MainMapScreenManager::OnOracleModuleClicked() {
    ShowBusy();
    Logger::EndModule();
    Logger::RegisterEvent("oracle");
    // These shared values are set before the load, so that they are in place when the next scene
    // starts.
    AppUtility::surveyNotif = "init";
    AppUtility::oracleNewQuesAvailability = false;
    AppUtility::LoadScene(SceneName::OracleModule);
}

void MainMapScreenManager::OnMeditationModuleClicked() {
    ShowBusy();
    Logger::EndModule();
    AppUtility::LoadScene(SceneName::MeditationModule);
}

void MainMapScreenManager::OnPaintingModuleClikced() {
    ShowBusy();
    AppUtility::LoadScene(SceneName::BrushPainting);
}

void MainMapScreenManager::OnShrineModuleClicked() {
    ShowBusy();
    Logger::EndModule();
    Logger::RegisterEvent("shrine");
    // Must also come before the load: it replaces whatever spawning point an earlier scene left
    // behind with the one for the map door.
    AppUtility::spawningPoint = AppUtility::mapDoorSpawningPoint;
    AppUtility::LoadScene(SceneName::ShrineModule);
}

void MainMapScreenManager::OnJournalModuleClicked() {
    ShowBusy();
    Logger::EndModule();
    AppUtility::LoadScene(SceneName::JournalModule);
}

void MainMapScreenManager::LoadOracleScene() { AppUtility::LoadScene(SceneName::Oracle); }

void MainMapScreenManager::OnButtonClickedDownState(Node* button) {
    // With a sound player present, the press takes the normal path, click included.
    if (SoundManager::Instance()) {
        PressFeedback::Down(button, PressFeedback::kStep);
        return;
    }
    // No sound player: the same shrink that the release undoes, on every axis, but silent.
    auto* const click = std::exchange(PressFeedback::playClick, nullptr);
    PressFeedback::Down(button, PressFeedback::kStep);
    // The click hook is shared by every user of PressFeedback, so it is put back at once; left
    // null, later presses would be silent everywhere.
    PressFeedback::playClick = click;
}

// Uses the same step as the press, so that the release restores the button's size exactly.
void MainMapScreenManager::OnButtonClickedUpState(Node* button) { PressFeedback::Up(button, PressFeedback::kStep); }
