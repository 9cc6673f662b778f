#pragma once
// The screen the engine draws to: a real SDL2 window or SDL's offscreen driver. The frame
// loop owns one Display; only the main thread touches it. Input arrives through
// poll_events() already converted to design units, so game code never sees window pixels.

#include <memory>
#include <string>
#include <vector>

#include "engine/data/Result.hpp"
#include "engine/render/Types.hpp"

namespace engine::image {
struct Image;
}

namespace engine::render {

class Canvas;

enum class InputKind {
    PointerDown,
    PointerUp,
    PointerMove,
    Wheel,
    TextInput,   // committed text (typing or IME)
    TextEditing, // IME composition in progress
    KeyDown,
    Quit,
    Background,  // the app went to the background (window minimised or focus lost on a phone)
    Foreground,
};

struct InputEvent {
    InputKind kind = InputKind::PointerMove;
    Vec2 position;       // design units
    Vec2 wheel;          // wheel steps
    int button = 1;      // 1 left / touch
    int key = 0;         // SDL keycode for KeyDown
    int modifiers = 0;   // SDL key modifiers
    std::string text;    // TextInput / TextEditing
};

class Display {
public:
    virtual ~Display() = default;

    // Starts a frame and returns the canvas to draw it with (design units, letterboxed).
    virtual Canvas& begin_frame() = 0;
    // Shows the finished frame.
    virtual void end_frame() = 0;
    virtual void poll_events(std::vector<InputEvent>& out) = 0;

    // Reads back a rectangle of the last finished frame, in design units.
    virtual bool capture(RectI design_rect, image::Image& out) = 0;
    // Writes the last finished frame as a PNG file.
    virtual data::Result<void> save_png(const std::string& path) = 0;

    virtual bool is_headless() const = 0;
    virtual void start_text_input() {}
    virtual void stop_text_input() {}
};

}  // namespace engine::render
