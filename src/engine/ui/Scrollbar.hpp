#pragma once
// Scrollbar: a slim track with a handle, for scroll views. value runs from 0 to 1 along the
// bar; a vertical bar reads 1 at the top and 0 at the bottom, a horizontal one 0 at the left.
// handle_size is the fraction of the track the handle covers. Dragging the handle or pressing
// the track moves it and sends on_value_changed.

#include "engine/ui/Event.hpp"
#include "engine/ui/Widget.hpp"

namespace engine::ui {

class Scrollbar : public Widget {
public:
    explicit Scrollbar(bool vertical = true) : vertical(vertical) {}

    Event<float> on_value_changed;
    bool vertical;
    float handle_size = 0.25f;

    float value() const { return value_; }
    void set_value(float v);
    void set_value_without_notify(float v);

    void render(render::Canvas& canvas) override;
    bool handles_press() const override { return true; }
    bool handles_drag() const override { return true; }
    void pointer_down(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;

    std::string_view automation_kind() const override { return "scrollbar"; }
    void describe(nlohmann::ordered_json& entry) const override;
    bool auto_slide(float v) override;

private:
    Rect handle_rect() const;
    float value_at(Vec2 local) const;
    float value_ = 1;
    float grab_ = 0;  // where on the handle the pointer took it
};

}  // namespace engine::ui
