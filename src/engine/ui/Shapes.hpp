#pragma once
// Shapes: soft looks the canvas has no single call for (blurred shadows, glowing outlines,
// a raised surface). Free functions over a Canvas; any drawing code may call them.

#include "engine/render/Canvas.hpp"

namespace engine::ui::shapes {

using render::Canvas;
using render::Color;
using render::Rect;

// A rounded-rectangle shadow that fades to nothing over `blur` units outside `r`. `hollow`
// leaves out the solid middle, for callers that paint a body over it straight away (it is
// then never seen, and on the software renderer it is most of the cost).
void soft_shadow(Canvas& canvas, Rect r, float radius, float blur, Color color, bool hollow = false);
// A halo around a rounded rectangle: full colour at its edge, gone `width` units out.
void glow_outline(Canvas& canvas, Rect r, float radius, float width, Color color);
// The theme's raised surface: shadow, vertical gradient, a light top edge and a thin border.
void surface(Canvas& canvas, Rect r, float radius, Color top, Color bottom, bool shadow = true);

Rect inset(Rect r, float by);

}  // namespace engine::ui::shapes
