#include "shrine/CardLayer.hpp"

#include "engine/render/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

void CardLayer::render(engine::render::Canvas& canvas) {
    auto* rt = engine::ui::RectTransform::of(node());
    if (!rt) return;
    canvas.begin_moving_layer(layer_, rt->rect(), key ? key() : 0);
    open_ = true;
}

// The RectTransform's render_late has already popped a transform by now: the layer's own, as
// it lay on top. The two are popped all the same before anything else draws.
void CardLayer::render_late(engine::render::Canvas& canvas) {
    if (!open_) return;
    open_ = false;
    canvas.end_layer();
    canvas.draw_layer(layer_);
}
