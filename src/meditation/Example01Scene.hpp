#pragma once
// Example01Scene: the mandala chooser's screen. The first time it is shown it fills the
// carousel with the nine mandalas (names from mandalaNames, a tap bringing the cell to the
// centre); every time it is shown the carousel scrolls to the chosen mandala. The scene sets
// its fields. Main thread only.

#include <string>
#include <vector>

#include "engine/core/Controller.hpp"

class Example01ScrollView;

class Example01Scene : public engine::core::Controller {
public:
    Example01ScrollView* scrollView = nullptr;
    std::vector<std::string> mandalaNames;

    void on_enable() override;

private:
    bool built_ = false;
};
