#pragma once
// FeelingsStatusManager: the composer's feelings page: the message written so far, the
// feelings slider, and the two control toggles (the first, named with "Yes", for "under my
// control"). It writes `feelingsScale`, `hasControl`, `control` and `hasControlMessage` into
// the current entry. Laid out by BuildJournalScene; main thread only.

#include <string>

#include "engine/core/Controller.hpp"

namespace engine::ui {
class Slider;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine::ui

struct Entry;

class FeelingsStatusManager : public engine::core::Controller {
  public:
    engine::ui::Text* messageText = nullptr;
    engine::ui::Slider* feelingsSlider = nullptr;
    engine::ui::ToggleGroup* controlToggleGroup = nullptr;
    engine::ui::Toggle* yesToggle = nullptr;
    engine::ui::Toggle* noToggle = nullptr;

    static constexpr const char* kHasControlMessage = "Put it away until next time";
    static constexpr const char* kNoControlMessage = "Watch it float away";

    void OnFeelingsValueChanged(float value);
    void OnHasControlValueChanged(bool isOn);
    // `control` and `hasControlMessage` as `hasControl` says.
    static void ApplyControl(Entry& entry, bool hasControl);

    void awake() override;
    void on_enable() override;
};
