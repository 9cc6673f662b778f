/*
 * Passes pointer events on to callbacks, which may be left unset, and tests whether a point hits
 * this widget.
 */
#include "painting/kit/UIEvents.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/EventSystem.hpp"

namespace painting_kit {

bool UIEvents::Reaches(engine::render::Vec2 p) const {
    if (!is_active_and_enabled()) return false;
    // The raycast must return this very widget; another one hit at that point makes the answer
    // false.
    return engine::ui::EventSystem::of(engine()).raycast(p) == this;
}

void UIEvents::pointer_down(const engine::ui::PointerEvent& e) {
    if (e.button == 1 && onPress) onPress();
}
void UIEvents::pointer_enter() {
    if (onHover) onHover(true);
}
void UIEvents::pointer_exit() {
    if (onHover) onHover(false);
}
void UIEvents::scroll(engine::render::Vec2 wheel) {
    if (onWheel) onWheel(wheel);
}

}  // namespace painting_kit
