#pragma once
// LoadingManager: the loading screen that shows progress text. Its first child is a spinning
// graphic with a Rotator; the Text of its second child, when there is one, is the progress
// label. Showing the screen clears the label and starts the Rotator; hiding it stops it.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/ui/Text.hpp"

class Rotator;

class LoadingManager : public engine::core::Controller {
public:
    void SetText(const std::string& message);

    void awake() override;
    void on_enable() override;
    void on_disable() override;

    Rotator* rotator() const { return rotator_; }
    engine::ui::Text* progressLabel() const { return label_; }

private:
    Rotator* rotator_ = nullptr;
    engine::ui::Text* label_ = nullptr;
};
