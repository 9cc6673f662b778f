#include "painting/kit/PaintCursor.hpp"

#include "engine/core/Node.hpp"
#include "engine/render/Canvas.hpp"
#include "painting/kit/StampArt.hpp"

namespace painting_kit {

void PaintCursor::render(engine::render::Canvas& canvas) {
    // The shadow is drawn by the figure, first, so it lies under it.
    if (isShadow) return;
    const engine::render::Rect r = rect();
    if (auto* child = node().find("Shadow"))
        if (auto* shadow = child->get<PaintCursor>(); shadow && shadow->sprite && child->active_self()) {
            canvas.push_opacity(0.3f);
            StampArt::Draw(shadow->sprite.name, canvas, {r.x + 5, r.y + 6, r.w, r.h}, {20, 16, 30, 255});
            canvas.pop_opacity();
        }
    if (sprite) StampArt::Draw(sprite.name, canvas, r, color);
}

}  // namespace painting_kit
