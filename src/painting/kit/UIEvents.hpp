#pragma once
// UIEvents: the tool bar's event object, on the drawing area. As a widget over the painting
// area it is what the pointer hits there, so the drawing tool knows the pointer is over the
// area and nothing covers it; a press on it allows drawing, and the mouse wheel over it
// zooms. The drawing tool finds it at start. Main thread only.

#include <functional>

#include "engine/ui/Widget.hpp"

namespace painting_kit {

class UIEvents : public engine::ui::Widget {
public:
    std::function<void()> onPress;
    std::function<void(engine::render::Vec2 wheel)> onWheel;
    std::function<void(bool inside)> onHover;

    // Whether the pointer at `design_point` reaches the area (nothing drawn over it there).
    bool Reaches(engine::render::Vec2 design_point) const;

    bool handles_press() const override { return true; }
    bool handles_scroll() const override { return true; }
    void pointer_down(const engine::ui::PointerEvent& e) override;
    void pointer_enter() override;
    void pointer_exit() override;
    void scroll(engine::render::Vec2 wheel) override;
    std::string_view automation_kind() const override { return "area"; }
};

}  // namespace painting_kit
