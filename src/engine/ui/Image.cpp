/*
 * Paints an image widget back to front into its rectangle: soft shadow, filled shape, outline,
 * sprite, then the custom callback. One opacity layer wraps them all, so alpha fades the finished
 * picture as a whole. An alpha of zero or less paints nothing, and the callback is not run either.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>

#include "engine/ui/Shapes.hpp"
#include "engine/ui/Theme.hpp"

namespace engine::ui {

Image::Image(render::Paint f, Shape s, float r) : shape(s), fill(f), radius(r) {}

Image::Image(Sprite sprite) : sprite_(std::move(sprite)) {}

void Image::draw_shape(render::Canvas& canvas, Rect r) {
    if (shape == Shape::None) return;
    // A negative radius follows the size: a 200 by 60 rectangle gets 30, which rounds its short
    // ends fully.
    const float rad = radius < 0 ? std::min(r.w, r.h) / 2 : radius;
    const Theme& t = theme();
    if (shadow) {
        const float blur = t.shadow_blur;
        // The shadow drops by about a third of the blur: a blur of 20 moves it down 7 units.
        const Rect s{r.x, r.y + blur * 0.35f, r.w, r.h};
        shapes::soft_shadow(canvas, s, shape == Shape::Circle ? std::min(r.w, r.h) / 2 : rad, blur, t.shadow);
    }
    switch (shape) {
        case Shape::Rectangle:
            canvas.fill_rect(r, fill);
            if (outline_width > 0) canvas.stroke_rect(r, outline_width, outline);
            break;
        case Shape::Rounded:
            canvas.fill_rounded_rect(r, rad, fill);
            if (outline_width > 0) canvas.stroke_rounded_rect(r, rad, outline_width, outline);
            break;
        case Shape::Circle:
            canvas.fill_ellipse(r, fill);
            if (outline_width > 0)
                canvas.stroke_circle({r.x + r.w / 2, r.y + r.h / 2}, std::min(r.w, r.h) / 2, outline_width, outline);
            break;
        case Shape::None:
            break;
    }
}

void Image::draw_sprite(render::Canvas& canvas, Rect r) {
    if (sprite_.image) {
        Rect dest = r;
        if (preserve_aspect && sprite_.image.width() > 0 && sprite_.image.height() > 0) {
            // The smaller ratio fits both sides: a 400 by 200 picture in a 100 by 100 rectangle
            // gets k = 0.25, so it is drawn 100 by 50, centred 25 units down.
            const float k = std::min(r.w / sprite_.image.width(), r.h / sprite_.image.height());
            const float w = sprite_.image.width() * k, h = sprite_.image.height() * k;
            dest = {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
        }
        render::ImageStyle style;
        style.tint = tint;
        canvas.draw_image(sprite_.image, dest, style);
    } else if (sprite_.draw) {
        sprite_.draw(canvas, r, now());
    }
}

void Image::render(render::Canvas& canvas) {
    if (alpha <= 0) return;
    const Rect r = rect();
    canvas.push_opacity(alpha);
    draw_shape(canvas, r);
    draw_sprite(canvas, r);
    if (draw) draw(canvas, r);
    canvas.pop_opacity();
}

void Image::describe(nlohmann::ordered_json& entry) const {
    if (!sprite_.name.empty()) entry["sprite"] = sprite_.name;
}

}  // namespace engine::ui
