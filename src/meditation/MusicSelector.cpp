/*
 * Keeps the music options and their samples in step with the stored choice. Opening the panel
 * turns the samples off and the saved option on; choosing an option writes its name and index to
 * the user's record and saves it. Both handlers receive just a bool, so they ask their toggle
 * group which toggle is on.
 */
#include "meditation/MusicSelector.hpp"

#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "meditation/SetupOption.hpp"
#include "scenery/SoundManager.hpp"

namespace {

// The option at child position `index` of the group's node.
engine::ui::Toggle* OptionAt(const engine::ui::ToggleGroup* group, int index) {
    // With four children, index 3 gives the last one, while 4 or -1 gives null, so an outdated
    // stored index selects nothing.
    if (!group || index < 0) return nullptr;
    const auto& children = group->node().children();
    return index < static_cast<int>(children.size()) ? children[index]->get<engine::ui::Toggle>() : nullptr;
}

}  // namespace

void MusicSelector::on_enable() {
    if (_mMusicDemo_ToggleGroup)
        for (engine::ui::Toggle* sample : _mMusicDemo_ToggleGroup->toggles()) sample->set_is_on(false);
    if (auto* option = OptionAt(_mMusic_ToggleGroup, UserData::User().meditation.musicAudioIndex)) option->set_is_on(true);
}

void MusicSelector::OnMusicOptionValueChanged(bool isOn) {
    // Calls for an option going off end here, leaving the record as it was.
    engine::ui::Toggle* option = SetupOption::FirstOn(_mMusic_ToggleGroup);
    if (!isOn || !option) return;
    const auto parts = SetupOption::Read(*option, 1);
    if (!parts) return;
    Meditation& meditation = UserData::User().meditation;
    meditation.selectedMusic = parts->first;
    // Read has already checked that the second part is a number, so this optional holds a value.
    meditation.musicAudioIndex = *SetupOption::Number(parts->second);
    (void)UserData::SaveUser();
}

void MusicSelector::PlayMusicSample(bool isOn) {
    auto* sound = SoundManager::Instance();
    if (!sound) return;
    if (isOn)
        if (engine::ui::Toggle* sample = SetupOption::FirstOn(_mMusicDemo_ToggleGroup))
            if (const auto clip = SetupOption::LastDigit(sample->node().name())) sound->PlayMeditationMusic(*clip);
    // Music stops when no sample is left on. Moving from one sample to another also brings an off
    // call, which must not silence the new one.
    if (!SetupOption::FirstOn(_mMusicDemo_ToggleGroup)) sound->StopMeditationMusic();
}

void MusicSelector::ResetChildToggles(engine::core::Node* parent) {
    if (!parent) return;
    for (const auto& child : parent->children())
        if (auto* toggle = child->get<engine::ui::Toggle>()) toggle->set_is_on(false);
}

void MusicSelector::PlayButtonClickSound() {
    if (auto* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}
