#pragma once
// ThicknessSize: a thickness button of the tool bar. It shows a dot of its size and lights up
// while chosen; the scene binds its click to the drawing tool. Main thread only.


#include "engine/ui/Button.hpp"

namespace painting_kit {

class ThicknessSize : public engine::ui::Button {
public:
    explicit ThicknessSize(float v) : engine::ui::Button("", Look::None), value(v) {}

    float value;
    bool selected = false;

    void EnableSelection() { selected = true; }
    void DisableSelection() { selected = false; }

    void render(engine::render::Canvas& canvas) override;
    std::string_view automation_kind() const override { return "button"; }
};

}  // namespace painting_kit
