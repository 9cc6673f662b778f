#pragma once
// NatureSoundSelector: the nature sound chooser. Its options (named "sound name:index", the
// option at child position p carrying index p - 1, so child 0 is no sound) store the choice
// in the user's meditation record; its samples (named with a final clip digit) play the
// sound first. Each time its panel is shown it stops any sample and turns on the stored
// choice. The scene sets the groups and binds the handlers. Main thread only.

#include <vector>

#include "engine/core/Controller.hpp"

namespace engine::ui {
class Toggle;
class ToggleGroup;
}  // namespace engine::ui

class NatureSoundSelector : public engine::core::Controller {
public:
    engine::ui::ToggleGroup* _mNatureSound_ToggleGroup = nullptr;
    engine::ui::ToggleGroup* _mNatureSoundDemo_ToggleGroup = nullptr;
    std::vector<engine::ui::Toggle*> _mNatureSound_Toggle;  // switched off on opening

    void OnNatureSoundOptionValueChanged(bool isOn);
    void PlaySFXSample(bool isOn);
    void PlayButtonClickSound();

    void on_enable() override;
};
