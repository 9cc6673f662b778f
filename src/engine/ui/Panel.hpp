#pragma once
// Panel: the theme's raised surface (soft shadow, gentle gradient, light edge) that forms
// cards, boxes and bars. An Image underneath, so it takes a sprite and a draw hook too, and it
// stops the pointer from reaching what lies behind it.

#include "engine/ui/Image.hpp"

namespace engine::ui {

class Panel : public Image {
public:
    Panel();
    Panel(render::Color top, render::Color bottom, float radius);

    render::Color top, bottom;
    bool raised = true;  // with a shadow

    void render(render::Canvas& canvas) override;
    std::string_view automation_kind() const override { return "panel"; }
};

}  // namespace engine::ui
