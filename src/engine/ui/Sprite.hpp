#pragma once
// Sprite: a picture an Image can show, either pixels (an ImageHandle) or code that draws it
// into a rectangle with the canvas (the game's procedural art). The name identifies it in
// tests and in the automation dump. A value type.

#include <functional>
#include <string>

#include "engine/render/Canvas.hpp"
#include "engine/render/ImageHandle.hpp"

namespace engine::ui {

struct Sprite {
    using Draw = std::function<void(render::Canvas&, render::Rect, double time)>;
    std::string name;
    render::ImageHandle image;
    Draw draw;

    explicit operator bool() const { return static_cast<bool>(image) || static_cast<bool>(draw); }
    bool operator==(const Sprite& o) const { return name == o.name && image == o.image; }
};

}  // namespace engine::ui
