#pragma once
// Image: a shape, a picture, or both. The shape (rectangle, rounded rectangle, circle) is
// filled with `fill` (a colour or a gradient) and can cast a soft shadow; the sprite is drawn
// over it with `tint` and keeps its aspect when preserve_aspect is set; `alpha` fades all of
// it. `draw`, when set, lets art code paint custom content in the rectangle after the rest.
// The node's pivot, rotation and scale come from its RectTransform.

#include <functional>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Widget.hpp"

namespace engine::ui {

enum class Shape { None, Rectangle, Rounded, Circle };

class Image : public Widget {
public:
    Image() = default;
    explicit Image(render::Paint fill, Shape shape = Shape::Rectangle, float radius = 0);
    explicit Image(Sprite sprite);

    Shape shape = Shape::None;
    render::Paint fill;
    float radius = 0;  // Rounded: corner radius; negative: half the shorter side (a pill)
    render::Color outline{0, 0, 0, 0};
    float outline_width = 0;
    bool shadow = false;
    render::Color tint{255, 255, 255, 255};
    float alpha = 1;
    bool preserve_aspect = true;
    std::function<void(render::Canvas&, Rect)> draw;

    const Sprite& sprite() const { return sprite_; }
    void set_sprite(Sprite sprite) { sprite_ = std::move(sprite); }

    void render(render::Canvas& canvas) override;

    std::string_view automation_kind() const override { return "image"; }
    void describe(nlohmann::ordered_json& entry) const override;

protected:
    void draw_shape(render::Canvas& canvas, Rect r);
    void draw_sprite(render::Canvas& canvas, Rect r);

private:
    Sprite sprite_;
};

}  // namespace engine::ui
