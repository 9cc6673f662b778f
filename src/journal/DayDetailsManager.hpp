#pragma once
// DayDetailsManager: the composer's day page: the day slider shows the current entry's
// `day_scale` when the page is shown and stores each change as a whole number. Laid out by
// BuildJournalScene; main thread only.

#include "engine/core/Controller.hpp"

namespace engine::ui {
class Slider;
}

class DayDetailsManager : public engine::core::Controller {
  public:
    engine::ui::Slider* daySlider = nullptr;

    void OnSliderValueChanged(float value);

    void awake() override;
    void on_enable() override;
};
