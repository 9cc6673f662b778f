#pragma once
// Slider: picks a value between min_value and max_value (whole numbers only when asked) by
// pressing or dragging along its track. on_value_changed runs when the value changes.

#include "engine/ui/Event.hpp"
#include "engine/ui/Widget.hpp"

namespace engine::ui {

class Slider : public Widget {
public:
    Slider(float min = 0, float max = 1, float value = 0);

    Event<float> on_value_changed;
    float min_value, max_value;
    bool whole_numbers = false;

    float value() const { return value_; }
    // Clamped to the range (and rounded for whole numbers).
    void set_value(float v);
    void set_value_without_notify(float v);
    float normalized_value() const;

    void update() override;
    void render(render::Canvas& canvas) override;
    bool handles_press() const override { return true; }
    bool handles_drag() const override { return true; }
    void pointer_down(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;

    std::string_view automation_kind() const override { return "slider"; }
    void describe(nlohmann::ordered_json& entry) const override;
    bool auto_slide(float v) override;

private:
    float clamp(float v) const;
    void set_from(Vec2 local);
    float value_ = 0;
    float shown_ = 0;  // eases after the value for a soft knob
};

}  // namespace engine::ui
