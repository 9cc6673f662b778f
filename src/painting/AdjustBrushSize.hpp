#pragma once
// AdjustBrushSize: the brush-size bar beside the tool bar. A press or drag on the bar sets the
// surface's brush size from the pointer's height above the bar's foot (the whole height is the
// surface's largest size), clamped to the surface's range, and puts the indicator at the
// pointer's height. When something else changes the surface's size (the thickness buttons),
// the indicator moves to that size. The scene sets its fields; main thread only.

#include <functional>

#include "engine/ui/Widget.hpp"

namespace painting_kit {
struct MobilePaintSurface;
}

class AdjustBrushSize : public engine::ui::Widget {
public:
    painting_kit::MobilePaintSurface* surface = nullptr;
    engine::core::Node* indicator = nullptr;  // a child of the bar, moved along its height
    float brushSizeMin = 1;                   // taken from the surface at start
    float brushSizeMax = 64;
    float scale = 1;  // brush size per unit of the bar's height
    // Run with the new size after a press or drag has set it.
    std::function<void(float)> onBrushSizeChanged;

    void start() override;
    void update() override;
    void render(engine::render::Canvas& canvas) override;
    bool handles_press() const override { return true; }
    bool handles_drag() const override { return true; }
    void pointer_down(const engine::ui::PointerEvent& e) override;
    void drag(const engine::ui::PointerEvent& e) override;
    void end_drag(const engine::ui::PointerEvent& e) override;
    std::string_view automation_kind() const override { return "slider"; }

private:
    void SetFrom(engine::render::Vec2 local);
    void PlaceIndicator(float height);
    bool dragging_ = false;
    float shownSize_ = -1;  // the size the indicator stands for
};
