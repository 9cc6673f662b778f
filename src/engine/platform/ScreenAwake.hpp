#pragma once
// Keeping the screen awake: while a screen asks for it, the display does not dim or sleep
// (SDL's screen-saver switch on the desktop; the window flag on a phone). Requests nest, so
// two screens asking at once both have to let go. Main thread only.

namespace engine::platform {

class ScreenAwake {
public:
    static void acquire();
    static void release();
    // Whether the screen is being kept awake now.
    static bool held();
};

}  // namespace engine::platform
