#pragma once
// WebPrint: the tool bar's screenshot. PrintScreen() captures the painting area of the screen
// into the bottom-left corner of a screen-sized picture, flashes, writes the picture into the
// app's data directory as "_" + the local time + ".png" and shows the captured part. Drawing
// pauses while it runs (`isRunning`, about a second). Main thread only.

#include <string>

#include "engine/audio/Clip.hpp"
#include "engine/core/Controller.hpp"

namespace engine::anim {
class Animator;
}
namespace engine::ui {
class Image;
}

class WebPrint : public engine::core::Controller {
public:
    static inline bool isRunning = false;

    engine::core::Node* paintingArea = nullptr;       // the image whose corners are captured
    engine::anim::Animator* flashAnimator = nullptr;  // its trigger "Run" flashes
    engine::audio::ClipPtr flashSound;
    engine::ui::Image* creatingPainting = nullptr;    // shows the captured part
    engine::core::Node* PaintingDisplayContainer = nullptr;
    std::string lastFile;  // the file the last screenshot was written to

    void PrintScreen();

    void on_destroy() override { isRunning = false; }

private:
    engine::core::Routine Capture();
};
