#pragma once
// Layer: a still picture the canvas keeps between frames (a texture, the rectangle it covers
// and a content key), so what does not change is painted once and copied after that. Whoever
// draws the still part owns the Layer; the canvas owns its pixels and frees them once the
// Layer is gone. Main thread only. The pattern:
//
//     if (canvas.begin_layer(still_, area, key)) {  // key: size, theme, level...
//         paint_still_part(canvas);
//         canvas.end_layer();
//     }
//     canvas.draw_layer(still_);
//
// begin_layer says whether the content must be painted again: on first use, when the key or
// the rectangle changed, and when the render target was recreated or reset. A layer starts
// from the frame's black backdrop and is copied, not blended, onto the target: it holds what
// lies at the bottom of a frame, where a copy gives the same bytes as painting in place.
//
// A moving layer (Canvas::begin_moving_layer) holds a piece that moves about over the rest,
// like a card of a scrolling list: it keeps the coverage of what it holds and is blended
// wherever it is drawn, so moving it costs a copy of its pixels instead of painting it again.
//
// A live layer (Canvas::begin_live_layer) holds the bottom of a frame that changes here and
// there, like a hall whose lanterns flicker: its content is drawn every frame and painted into
// its pixels only where it changed, so a frame that paints much of what lies over it (a wall
// of cards scrolling by) copies the rest instead of painting it again.

#include <cstdint>
#include <memory>

namespace engine::render {

class Layer {
public:
    // How many times its content has been painted (tests use it to see the cache at work).
    int renders() const { return state_ ? state_->renders : 0; }

private:
    friend class Canvas;
    struct State {
        std::uint64_t id = 0;
        std::uint64_t key = 0;
        std::uint64_t generation = 0;
        int x = 0, y = 0, w = 0, h = 0;  // target pixels
        bool painted = false;
        bool moving = false;  // a moving layer, placed at x, y this frame
        bool shown = false;   // a moving layer held in pixels this frame (not painted in place)
        bool live = false;    // a live layer
        int renders = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine::render
