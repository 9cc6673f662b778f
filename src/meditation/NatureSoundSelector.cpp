/*
 * Ties the nature sound options to the user's record and lets samples be heard first. Opening the
 * panel clears the samples, then turns on the stored option; a new choice is parsed from the
 * option's name and saved.
 */
#include "meditation/NatureSoundSelector.hpp"

#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "meditation/SetupOption.hpp"
#include "scenery/SoundManager.hpp"

void NatureSoundSelector::on_enable() {
    if (_mNatureSoundDemo_ToggleGroup)
        for (engine::ui::Toggle* sample : _mNatureSoundDemo_ToggleGroup->toggles()) sample->set_is_on(false);
    for (engine::ui::Toggle* sample : _mNatureSound_Toggle) sample->set_is_on(false);
    if (!_mNatureSound_ToggleGroup) return;
    // Stored indexes start at -1 for no sound: -1 becomes child 0, and 2 becomes child 3. An index
    // below -1 or past the last child turns nothing on.
    const int position = UserData::User().meditation.natureAudioIndex + 1;
    const auto& children = _mNatureSound_ToggleGroup->node().children();
    if (position >= 0 && position < static_cast<int>(children.size()))
        if (auto* option = children[position]->get<engine::ui::Toggle>()) option->set_is_on(true);
}

void NatureSoundSelector::OnNatureSoundOptionValueChanged(bool isOn) {
    engine::ui::Toggle* option = SetupOption::FirstOn(_mNatureSound_ToggleGroup);
    if (!isOn || !option) return;
    // A name that does not parse leaves both the record and the saved data untouched.
    const auto parts = SetupOption::Read(*option, 1);
    if (!parts) return;
    Meditation& meditation = UserData::User().meditation;
    meditation.selectedNatureSound = parts->first;
    // Read has already accepted this part as a number, so the optional is not empty.
    meditation.natureAudioIndex = *SetupOption::Number(parts->second);
    (void)UserData::SaveUser();
}

void NatureSoundSelector::PlaySFXSample(bool isOn) {
    auto* sound = SoundManager::Instance();
    if (!sound) return;
    if (!isOn) {
        sound->StopMeditationSound();
        return;
    }
    // A sample whose name ends in no digit starts nothing.
    if (engine::ui::Toggle* sample = SetupOption::FirstOn(_mNatureSoundDemo_ToggleGroup))
        if (const auto clip = SetupOption::LastDigit(sample->node().name())) sound->PlayMeditationSound(*clip);
}

void NatureSoundSelector::PlayButtonClickSound() {
    if (auto* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}
