/*
 * Turns a pointer position on the bar into a brush size and keeps the indicator in step with the
 * surface. Pointer events go through SetFrom, while update picks up sizes written elsewhere.
 * shownSize_ links the two: a drag records its own size there, so update finds nothing to correct
 * afterwards.
 */
#include "painting/AdjustBrushSize.hpp"

#include <algorithm>
#include <array>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Theme.hpp"
#include "painting/kit/MobilePaintSurface.hpp"

using engine::render::Vec2;
using engine::ui::with_alpha;

void AdjustBrushSize::start() {
    if (surface) {
        brushSizeMin = surface->brushSizeMin;
        brushSizeMax = surface->brushSizeMax;
    }
    const float height = rect().h;
    // A largest size of 64 on a bar 320 high gives 0.2, so size 12 stands 60 above the foot. The
    // fallback of 1 avoids dividing by a zero height.
    scale = height > 0 ? brushSizeMax / height : 1;
    if (surface) {
        shownSize_ = surface->brushSize;
        PlaceIndicator(shownSize_ / scale);
    }
}

void AdjustBrushSize::update() {
    // The thickness buttons change the size too; the indicator shows it between drags.
    if (!dragging_ && surface && scale > 0 && surface->brushSize != shownSize_) {
        shownSize_ = surface->brushSize;
        PlaceIndicator(shownSize_ / scale);
    }
}

void AdjustBrushSize::pointer_down(const engine::ui::PointerEvent& e) {
    dragging_ = true;
    SetFrom(e.local);
}

void AdjustBrushSize::drag(const engine::ui::PointerEvent& e) { SetFrom(e.local); }

void AdjustBrushSize::end_drag(const engine::ui::PointerEvent& e) {
    SetFrom(e.local);
    dragging_ = false;
}

void AdjustBrushSize::SetFrom(Vec2 local) {
    const engine::ui::Rect r = rect();
    // Heights count up from the bar's foot.
    const float height = std::clamp(r.y + r.h - local.y, 0.0f, r.h);
    // At scale 0.2, a pointer 2 above the foot gives 0.4, raised to a minimum of 1. The indicator
    // still goes to height 2.
    const float size = std::clamp(height * scale, brushSizeMin, brushSizeMax);
    if (surface) surface->brushSize = size;
    shownSize_ = size;
    PlaceIndicator(height);
    if (onBrushSizeChanged) onBrushSizeChanged(size);
}

void AdjustBrushSize::PlaceIndicator(float height) {
    if (!indicator) return;
    auto* rt = engine::ui::RectTransform::of(*indicator);
    if (!rt) return;
    const engine::ui::Rect r = rect();
    // Anchored to the middle of the foot with y growing downwards, so a height of 60 becomes -60.
    rt->anchor_min = rt->anchor_max = {0.5f, 1};
    rt->pivot = {0.5f, 0.5f};
    rt->set_position({0, -std::clamp(height, 0.0f, r.h)});
}

void AdjustBrushSize::render(engine::render::Canvas& canvas) {
    const auto& t = engine::ui::theme();
    const engine::ui::Rect r = rect();
    // A rail that widens towards the top, as the brush does.
    const float foot = std::max(4.0f, r.w * 0.18f), head = std::max(foot, r.w * 0.62f);
    // Each end is pulled in by half its width, so the round caps finish level with the bar's ends.
    const Vec2 top{r.x + r.w / 2, r.y + head / 2}, bottom{r.x + r.w / 2, r.y + r.h - foot / 2};
    const std::array<Vec2, 4> rail{Vec2{top.x - head / 2, top.y}, Vec2{top.x + head / 2, top.y},
                                   Vec2{bottom.x + foot / 2, bottom.y}, Vec2{bottom.x - foot / 2, bottom.y}};
    canvas.fill_polygon(rail, engine::render::Paint::vertical(with_alpha(t.accent, 0.55f), with_alpha(t.track, 0.9f)));
    canvas.fill_circle(top, head / 2, with_alpha(t.accent, 0.55f));
    canvas.fill_circle(bottom, foot / 2, with_alpha(t.track, 0.9f));
}
