#pragma once
// MusicSelector: the meditation music chooser. Its options (named "music name:index", the
// option at child position p carrying index p, 0 for no music) store the choice in the
// user's meditation record; its samples (named with a final clip digit) let the user listen
// first. Each time its panel is shown it stops any sample and turns on the stored choice.
// The scene sets the two groups and binds the handlers. Main thread only.

#include "engine/core/Controller.hpp"

namespace engine::core {
class Node;
}
namespace engine::ui {
class ToggleGroup;
}

class MusicSelector : public engine::core::Controller {
public:
    engine::ui::ToggleGroup* _mMusic_ToggleGroup = nullptr;
    engine::ui::ToggleGroup* _mMusicDemo_ToggleGroup = nullptr;

    void OnMusicOptionValueChanged(bool isOn);
    void PlayMusicSample(bool isOn);
    void ResetChildToggles(engine::core::Node* parent);
    void PlayButtonClickSound();

    void on_enable() override;
};
