#pragma once
// SharedArt: the pictures of the shared widgets, drawn by code with the canvas: the three
// message-box icons (success, warning, error, in IconType order), the spinner of the busy
// indicator and a small spark. Each is a Sprite that draws itself into any rectangle.

#include <array>

#include "engine/ui/Sprite.hpp"

class SharedArt {
public:
    static engine::ui::Sprite SuccessIcon();
    static engine::ui::Sprite WarningIcon();
    static engine::ui::Sprite ErrorIcon();
    static std::array<engine::ui::Sprite, 3> StatusIcons();
    // A comet of soft dots round a ring; it turns with its node.
    static engine::ui::Sprite Spinner();
};
