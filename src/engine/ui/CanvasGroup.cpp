#include "engine/ui/CanvasGroup.hpp"

#include "engine/render/Canvas.hpp"

namespace engine::ui {

void CanvasGroup::render(render::Canvas& canvas) {
    // An ignoring group restarts from full opacity: push the inverse of what is above.
    float a = alpha;
    if (ignore_parent_groups && canvas.opacity() > 0) a = alpha / canvas.opacity();
    canvas.push_opacity(a);
    pushed_ = true;
}

void CanvasGroup::render_late(render::Canvas& canvas) {
    if (!pushed_) return;
    pushed_ = false;
    canvas.pop_opacity();
}

}  // namespace engine::ui
