/*
 * Ties the slider and the two control toggles to the current entry. on_enable loads the widgets
 * silently from the entry; after that the handlers write each change back and report it with
 * EntryChanged. ApplyControl sets the flag, its number and its message together, so the three
 * agree.
 */
#include "journal/FeelingsStatusManager.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "journal/JournalUIManager.hpp"

void FeelingsStatusManager::ApplyControl(Entry& entry, bool hasControl) {
    entry.hasControl = hasControl;
    entry.control = hasControl ? 1 : 0;
    entry.hasControlMessage = hasControl ? kHasControlMessage : kNoControlMessage;
}

void FeelingsStatusManager::awake() {
    if (feelingsSlider)
        feelingsSlider->on_value_changed.add([this](float v) { OnFeelingsValueChanged(v); });
    for (auto* toggle : {yesToggle, noToggle})
        if (toggle) toggle->on_value_changed.add([this](bool on) { OnHasControlValueChanged(on); });
}

void FeelingsStatusManager::on_enable() {
    Entry& entry = JournalUIManager::CurrentEntry();
    if (messageText) messageText->set_text(entry.message);
    if (feelingsSlider)
        feelingsSlider->set_value_without_notify(static_cast<float>(entry.feelingsScale));
    if (yesToggle) yesToggle->set_is_on_without_notify(entry.hasControl);
    if (noToggle) noToggle->set_is_on_without_notify(!entry.hasControl);
    // The silent setters run no handler, so an entry whose toggles are never touched gets its
    // number and message here.
    ApplyControl(entry, entry.hasControl);
    JournalUIManager::EntryChanged();
}

void FeelingsStatusManager::OnFeelingsValueChanged(float value) {
    // The cast drops the fraction: 3.9 is stored as 3.
    JournalUIManager::CurrentEntry().feelingsScale = static_cast<int>(value);
    JournalUIManager::EntryChanged();
}

void FeelingsStatusManager::OnHasControlValueChanged(bool isOn) {
    // Both toggles share this handler; only the one switched on decides.
    if (!isOn) return;
    engine::ui::Toggle* active = nullptr;
    if (controlToggleGroup) {
        const auto on = controlToggleGroup->active_toggles();
        if (!on.empty()) active = on.front();
    }
    // Without a group, or with none active in it, the toggles themselves are asked, and "No" is
    // the fallback.
    if (!active) active = yesToggle && yesToggle->is_on() ? yesToggle : noToggle;
    if (!active) return;
    ApplyControl(JournalUIManager::CurrentEntry(),
                 active->node().name().find("Yes") != std::string::npos);
    JournalUIManager::EntryChanged();
}
