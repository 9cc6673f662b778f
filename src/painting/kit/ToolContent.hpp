#pragma once
// ToolContent: a colour swatch of the palette, named after its feeling word. It shows a blob
// of its colour with the word under it, lights up while chosen,; the scene binds its
// click to the drawing tool. Main thread only.

#include <string>

#include "engine/ui/Button.hpp"

namespace painting_kit {

class ToolContent : public engine::ui::Button {
public:
    ToolContent(engine::render::Color color, std::string word)
        : engine::ui::Button("", Look::None), brushColor(color), caption(std::move(word)) {}

    engine::render::Color brushColor;
    bool applyColor = true;
    bool shadow = false;  // the tool's contents shadow
    bool selected = false;
    std::string caption;

    void EnableSelection() { selected = true; }
    void DisableSelection() { selected = false; }

    void render(engine::render::Canvas& canvas) override;
    std::string_view automation_kind() const override { return "button"; }
    std::optional<std::string> auto_text() const override { return caption; }
};

}  // namespace painting_kit
