#pragma once
// The calm backdrop of a scene whose screens are not built yet: a night-sky gradient with a few
// soft lights, the scene's name and a line saying what comes there.

#include <string>

#include "engine/core/Automation.hpp"
#include "engine/core/Controller.hpp"

namespace app {

class PlaceholderView : public engine::core::Controller, public engine::core::Automatable {
public:
    PlaceholderView(std::string title, std::string subtitle)
        : title_(std::move(title)), subtitle_(std::move(subtitle)) {}

    void render(engine::render::Canvas& canvas) override;

    std::string_view automation_kind() const override { return "text"; }
    std::optional<std::string> auto_text() const override { return title_; }

private:
    std::string title_;
    std::string subtitle_;
};

}  // namespace app
