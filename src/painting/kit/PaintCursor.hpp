#pragma once
// PaintCursor: the figure that follows the finger over the painting: the current tool's
// picture (StampArt, by sprite name) in the swatch colour, turned by `rotation`. The cursor
// node carries one and its child "Shadow" another, which the figure draws under itself, dark
// and offset. The drawing tool
// sets them. Main thread only.

#include "engine/ui/Sprite.hpp"
#include "engine/ui/Widget.hpp"

namespace painting_kit {

class PaintCursor : public engine::ui::Widget {
public:
    explicit PaintCursor(bool shadow = false) : isShadow(shadow) { raycast_target = false; }

    engine::ui::Sprite sprite;
    engine::render::Color color{255, 255, 255, 255};
    bool isShadow;

    void render(engine::render::Canvas& canvas) override;
    std::string_view automation_kind() const override { return "image"; }
    std::optional<std::string> auto_text() const override { return sprite.name; }
};

}  // namespace painting_kit
