/*
 * Runs frames and input over SDL. Opening creates the SDL objects one by one, and the destructor
 * releases whatever got that far. A frame begins by matching the target texture to the window and
 * recomputing the letterbox; the canvas then draws, and ending the frame presents it and makes
 * capture possible. The same letterbox arithmetic turns captured rectangles into pixels and
 * pointer positions into design units. SDL events become InputEvents appended to the caller's
 * list, with the last pointer position and the background state carried over between polls.
 */
#include "engine/render/SdlDisplay.hpp"

#include <string_view>

#include <algorithm>
#include <cstring>

#include "engine/image/Png.hpp"
#include "engine/image/Resize.hpp"

namespace engine::render {
namespace {

// Reads SDL's last error, so call it straight after the failing call, before another SDL call can
// overwrite the message.
data::Error sdl_error(const std::string& what) { return data::Error::failed(what + ": " + SDL_GetError()); }

}  // namespace

data::Result<std::unique_ptr<SdlDisplay>> SdlDisplay::create(Mode mode) {
    std::unique_ptr<SdlDisplay> display(new SdlDisplay(mode));
    // When open fails halfway, the unique_ptr destroys the display, and the destructor frees only
    // the members that were set.
    if (auto opened = display->open(); !opened) return opened.full_error();
    return display;
}

bool SdlDisplay::shows_nothing() const {
    if (mode_ == Mode::Offscreen) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL gives a null driver name when video is not initialised; a display in Window mode then
    // counts as visible.
    return driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
}

data::Result<void> SdlDisplay::open() {
    if (mode_ == Mode::Offscreen) {
        // Override priority makes this win over a driver chosen through the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        // Without any video driver the software renderer still works; only events are needed.
        subsystems_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? SDL_INIT_VIDEO : 0;
        if (!subsystems_) {
            if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return sdl_error("SDL events");
            // Records what was really started, because the destructor must quit exactly that
            // subsystem.
            subsystems_ = SDL_INIT_EVENTS;
        }
        // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which lets capture
        // copy rows straight into an image. The size equals the design area, so here one design
        // unit is one pixel.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) return sdl_error("offscreen surface");
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) return sdl_error("software renderer");
        target_w_ = kDesignWidth, target_h_ = kDesignHeight;
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return sdl_error("SDL video");
        subsystems_ = SDL_INIT_VIDEO;
        window_ = SDL_CreateWindow("Wisp", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return sdl_error("window");
        SDL_SetWindowMinimumSize(window_, 480, 270);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                        SDL_RENDERER_TARGETTEXTURE);
        // Falls back to software rendering when no accelerated renderer can be made. Target
        // textures are still requested, since the frame is drawn into one.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) return sdl_error("renderer");
        // The canvas does not exist yet at this point, which is why ensure_target checks for it
        // before invalidating.
        if (!ensure_target()) return sdl_error("frame texture");
    }
    // Text input stays off until a field asks for it, so typing does not reach the game unasked.
    SDL_StopTextInput();
    canvas_ = std::make_unique<Canvas>(renderer_);
    if (surface_) canvas_->set_software_target(surface_);
    letterbox_ = Letterbox::fit(target_w_, target_h_);
    return {};
}

// The order matters: textures go before their renderer, the renderer before the surface or window
// it draws to, and the subsystem last.
SdlDisplay::~SdlDisplay() {
    canvas_.reset();  // its textures belong to the renderer
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

// Makes target_ match the renderer's output size in pixels and returns whether there is something
// to draw into. Offscreen that is the surface, so nothing needs doing.
bool SdlDisplay::ensure_target() {
    if (mode_ == Mode::Offscreen) return true;
    int w = 0, h = 0;
    // When the size cannot be read or is zero, an existing target is kept and drawing goes on at
    // its old size.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return target_ != nullptr;
    if (target_ && w == target_w_ && h == target_h_) return true;
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) return false;
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
    target_w_ = w, target_h_ = h;
    // The new texture holds no finished frame, so capture must refuse until the next end_frame.
    has_frame_ = false;
    if (canvas_) canvas_->invalidate();  // a new target starts empty
    return true;
}

Canvas& SdlDisplay::begin_frame() {
    ensure_target();
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    letterbox_ = Letterbox::fit(target_w_, target_h_);
    // A clip rectangle left on the renderer would cut off parts of the new frame.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The canvas paints the backdrop and the letterbox bars where the frame changed.
    canvas_->set_retained(target_ != nullptr || surface_ != nullptr);
    canvas_->begin_frame(target_w_, target_h_);
    in_frame_ = true;
    return *canvas_;
}

void SdlDisplay::end_frame() {
    if (!in_frame_) return;
    canvas_->end_frame();
    in_frame_ = false;
    // has_frame_ is tested so that the first frame goes through even when nothing was painted;
    // otherwise capture would keep refusing.
    if (surface_ && !canvas_->frame_painted() && has_frame_) return;  // nothing to show anew
    if (target_) {
        // The frame lives on in target_, so capture() can read it after it has been shown.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
    in_frame_ = false;
    has_frame_ = true;
}

// Takes a rectangle in design units and clips it to the design area, so out can be smaller than
// asked: x = -10 with w = 50 gives 40 columns. Returns false when nothing is left or no frame has
// been finished.
bool SdlDisplay::capture(RectI r, image::Image& out) {
    if (!has_frame_) return false;
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, kDesignWidth), y1 = std::min(r.y + r.h, kDesignHeight);
    if (x1 <= x0 || y1 <= y0) return false;
    if (surface_) {
        // SDL may queue draw commands; flushing makes them reach the surface before its memory is
        // read.
        SDL_RenderFlush(renderer_);
        // Reuses the caller's buffer: a full frame is 8 MB, and capture may run every frame.
        out.width = x1 - x0, out.height = y1 - y0;
        out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
        const auto* pixels = static_cast<const std::uint8_t*>(surface_->pixels);
        for (int y = y0; y < y1; ++y) {
            // Rows are copied one at a time because the surface's pitch may be larger than its
            // width in bytes.
            std::memcpy(out.pixel(0, y - y0), pixels + static_cast<std::size_t>(y) * surface_->pitch + x0 * 4,
                        static_cast<std::size_t>(out.width) * 4);
        }
    } else {
        // Read the matching pixels of the letterboxed frame, then bring them to design size.
        const Vec2 p0 = letterbox_.to_target({static_cast<float>(x0), static_cast<float>(y0)});
        const Vec2 p1 = letterbox_.to_target({static_cast<float>(x1), static_cast<float>(y1)});
        SDL_Rect src{static_cast<int>(p0.x), static_cast<int>(p0.y), std::max(1, static_cast<int>(p1.x - p0.x)),
                     std::max(1, static_cast<int>(p1.y - p0.y))};
        image::Image raw(src.w, src.h);
        // Reading works on the current render target, so ours is set for the read and the earlier
        // one put back, even on failure, to keep later drawing where it was going.
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, target_);
        const int rc = SDL_RenderReadPixels(renderer_, &src, SDL_PIXELFORMAT_RGBA32, raw.rgba.data(), src.w * 4);
        SDL_SetRenderTarget(renderer_, previous);
        if (rc != 0) return false;
        out = image::resize_bilinear(raw, x1 - x0, y1 - y0);
    }
    // The screen is opaque whatever alpha the drawing left in the frame.
    const std::uint8_t opaque_bytes[4] = {0, 0, 0, 255};
    std::uint32_t opaque;
    // Building the mask from bytes puts the 255 on the fourth byte, alpha, whatever the machine's
    // byte order.
    std::memcpy(&opaque, opaque_bytes, 4);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
        std::uint32_t px;
        std::memcpy(&px, out.rgba.data() + i, 4);
        px |= opaque;
        std::memcpy(out.rgba.data() + i, &px, 4);
    }
    return true;
}

data::Result<void> SdlDisplay::save_png(const std::string& path) {
    image::Image frame;
    if (!capture({0, 0, kDesignWidth, kDesignHeight}, frame))
        return data::Error::failed("save_png: no finished frame to save");
    return image::write_png_file(path, frame, {.compression_level = 1});
}

void SdlDisplay::start_text_input() { SDL_StartTextInput(); }
void SdlDisplay::stop_text_input() { SDL_StopTextInput(); }

// Scales window coordinates to target pixels, then undoes the letterbox. For a 960x600 window with
// a 1920x1200 target, (480, 300) becomes pixel (960, 600); the scale is 1 and the offset (0, 60),
// so the result is (960, 540). Points on the bars are not clamped: y = 0 gives -60.
Vec2 SdlDisplay::window_to_design(Vec2 p, int window_w, int window_h, int target_w, int target_h) {
    const float sx = window_w > 0 ? static_cast<float>(target_w) / window_w : 1.0f;
    const float sy = window_h > 0 ? static_cast<float>(target_h) / window_h : 1.0f;
    return Letterbox::fit(target_w, target_h).to_design({p.x * sx, p.y * sy});
}

Vec2 SdlDisplay::to_design(float x, float y) const {
    // Without a window there is no letterbox to undo, so the point passes through as design units.
    if (!window_) return {x, y};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return window_to_design({x, y}, ww, wh, target_w_, target_h_);
}

void SdlDisplay::push_background(std::vector<InputEvent>& out, bool background) {
    // Minimising also takes the focus away; the game hears about it once.
    if (background == background_) return;
    background_ = background;
    InputEvent e;
    e.kind = background ? InputKind::Background : InputKind::Foreground;
    out.push_back(e);
}

// Drains SDL's queue and appends to out without clearing it. Event types not handled here are
// dropped.
void SdlDisplay::poll_events(std::vector<InputEvent>& out) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT:
                e.kind = InputKind::Quit;
                out.push_back(e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;  // the finger event says it already
                e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputKind::PointerDown : InputKind::PointerUp;
                e.position = last_pointer_ = to_design(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                e.button = ev.button.button;
                out.push_back(e);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                e.kind = InputKind::PointerMove;
                e.position = last_pointer_ = to_design(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                // For moves, button tells whether the left button is held: 1 while dragging, 0
                // while hovering.
                e.button = (ev.motion.state & SDL_BUTTON_LMASK) ? 1 : 0;
                out.push_back(e);
                break;
            case SDL_MOUSEWHEEL:
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
                e.kind = InputKind::Wheel;
                // The wheel event is given the last known pointer position, so each pointer case
                // has to keep last_pointer_ up to date.
                e.position = last_pointer_;
                e.wheel = {ev.wheel.preciseX, ev.wheel.preciseY};
                // SDL reports flipped (natural) scrolling with the signs reversed; this gives
                // callers one direction convention.
                if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) e.wheel = e.wheel * -1.0f;
                out.push_back(e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                e.kind = ev.type == SDL_FINGERDOWN ? InputKind::PointerDown
                         : ev.type == SDL_FINGERUP ? InputKind::PointerUp
                                                   : InputKind::PointerMove;
                // Finger positions are fractions of the window.
                int ww = kDesignWidth, wh = kDesignHeight;
                if (window_) SDL_GetWindowSize(window_, &ww, &wh);
                e.position = last_pointer_ = to_design(ev.tfinger.x * ww, ev.tfinger.y * wh);
                e.button = 1;
                out.push_back(e);
                break;
            }
            case SDL_TEXTINPUT:
                e.kind = InputKind::TextInput;
                e.text = ev.text.text;
                out.push_back(e);
                break;
            case SDL_TEXTEDITING:
                e.kind = InputKind::TextEditing;
                e.text = ev.edit.text;
                out.push_back(e);
                break;
            // SDL also sends this event for auto-repeat, so a held key yields several KeyDown
            // events; key releases are not reported.
            case SDL_KEYDOWN:
                e.kind = InputKind::KeyDown;
                e.key = ev.key.keysym.sym;
                e.modifiers = ev.key.keysym.mod;
                out.push_back(e);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                canvas_->invalidate();  // the frame and the layers lost their pixels
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                push_background(out, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                push_background(out, false);
                break;
            case SDL_WINDOWEVENT:
                // Minimising and losing focus often come as a pair, as do restoring and regaining
                // focus; push_background lets only the first of each pair through.
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        push_background(out, true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        push_background(out, false);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace engine::render
