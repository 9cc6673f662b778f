/*
 * Carries day_scale between the current entry and a slider, in both directions.
 */
#include "journal/DayDetailsManager.hpp"

#include "engine/ui/Slider.hpp"
#include "journal/JournalUIManager.hpp"

void DayDetailsManager::awake() {
    if (daySlider) daySlider->on_value_changed.add([this](float v) { OnSliderValueChanged(v); });
}

void DayDetailsManager::on_enable() {
    // Set without notifying, so merely showing the page does not report an edited entry.
    if (daySlider)
        daySlider->set_value_without_notify(
            static_cast<float>(JournalUIManager::CurrentEntry().day_scale));
}

void DayDetailsManager::OnSliderValueChanged(float value) {
    // The cast drops the fraction: 3.9 is stored as 3.
    JournalUIManager::CurrentEntry().day_scale = static_cast<int>(value);
    JournalUIManager::EntryChanged();
}
