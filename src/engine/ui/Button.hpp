#pragma once
// Button: a pressable control with a label (and an optional icon sprite). Events: on_press
// when the pointer goes down on it, on_release when it comes up (or the press is taken over
// by a drag), on_click when it comes up still over the button. Screens bind their press
// feedback to on_press/on_release. Non-interactable buttons draw dimmed and send nothing.
// Looks: Primary (warm gradient pill), Secondary (quiet night-blue), Ghost (outline only) and
// None (the node's own images do the drawing).

#include <string>

#include "engine/ui/Event.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Widget.hpp"

namespace engine::ui {

class Button : public Widget {
public:
    enum class Look { Primary, Secondary, Ghost, None };

    explicit Button(std::string label = {}, Look look = Look::Primary);

    Event<> on_click;
    Event<> on_press;
    Event<> on_release;

    Look look;
    std::string label;
    float font_size;
    float radius = -1;  // negative: a pill
    Sprite icon;

    void update() override;
    void render(render::Canvas& canvas) override;

    bool handles_press() const override { return true; }
    void pointer_down(const PointerEvent& e) override;
    void pointer_up(const PointerEvent& e, bool inside) override;
    void pointer_cancel() override;
    void click(const PointerEvent& e) override;

    std::string_view automation_kind() const override { return "button"; }
    std::optional<std::string> auto_text() const override;
    bool auto_press() override;
    bool auto_release() override;

private:
    bool held_ = false;  // a press whose release is still to come
    float hover_t_ = 0, press_t_ = 0;
};

}  // namespace engine::ui
