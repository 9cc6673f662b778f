#pragma once
// SdlDisplay: the Display over SDL2. Window mode opens a resizable "Wisp" window with an
// accelerated, vsynced renderer and letterboxes the design area into it; offscreen mode draws
// with the software renderer into a 1920x1080 surface and needs no display server (SDL's
// "offscreen" video driver). It owns the SDL window, renderer, frame target and the Canvas.
// Main thread only; the frame loop calls begin_frame/end_frame and poll_events once a frame.

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/Canvas.hpp"
#include "engine/render/Display.hpp"
#include "engine/render/Letterbox.hpp"

namespace engine::render {

class SdlDisplay final : public Display {
public:
    enum class Mode { Window, Offscreen };

    // Fails with the reason when SDL cannot give us a screen.
    static data::Result<std::unique_ptr<SdlDisplay>> create(Mode mode);
    ~SdlDisplay() override;

    Canvas& begin_frame() override;
    void end_frame() override;
    void poll_events(std::vector<InputEvent>& out) override;
    bool capture(RectI design_rect, image::Image& out) override;
    data::Result<void> save_png(const std::string& path) override;
    bool is_headless() const override { return mode_ == Mode::Offscreen; }
    void start_text_input() override;
    void stop_text_input() override;

    Mode mode() const { return mode_; }
    // Whether nobody can see what it draws: offscreen, or a window on a video driver that
    // draws nowhere (SDL's "offscreen" or "dummy").
    bool shows_nothing() const;
    Canvas& canvas() { return *canvas_; }
    const Letterbox& letterbox() const { return letterbox_; }
    SDL_Window* window() const { return window_; }

    // Maps a point in window coordinates to design units, given the window's size in
    // coordinates and its render target in pixels (they differ on high-density screens).
    static Vec2 window_to_design(Vec2 window_point, int window_w, int window_h, int target_w, int target_h);

private:
    explicit SdlDisplay(Mode mode) : mode_(mode) {}
    data::Result<void> open();
    bool ensure_target();
    Vec2 to_design(float window_x, float window_y) const;
    void push_background(std::vector<InputEvent>& out, bool background);

    Mode mode_;
    Uint32 subsystems_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen frame
    SDL_Texture* target_ = nullptr;   // window-mode frame, kept for capture after present
    int target_w_ = 0, target_h_ = 0;
    Letterbox letterbox_;
    std::unique_ptr<Canvas> canvas_;
    bool in_frame_ = false;
    bool has_frame_ = false;
    bool background_ = false;
    Vec2 last_pointer_;
};

}  // namespace engine::render
