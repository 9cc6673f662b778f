#pragma once
// DamageRegion: the parts of the render target that must be drawn again this frame, as a few
// rectangles in target pixels. A rectangle joins an existing one when their union covers less
// than the two would apart; one that overlaps another without being worth joining adds only
// its part outside the other (so a moving strip and a glow it touches are not painted as their
// whole bounding box). Past kMaxRects the two that join with least waste become one, until the
// cap holds again; when the rectangles cover more than kWholeTenths of the target, the whole
// target is damaged instead. A value type owned by the canvas, which fills it once a frame on the main thread; controllers
// that change pixels behind the canvas's back report through Canvas::add_damage.

#include <SDL.h>

#include <vector>

namespace engine::render {

class DamageRegion {
public:
    static constexpr std::size_t kMaxRects = 16;
    static constexpr long long kWholeTenths = 6;

    void reset(SDL_Rect bounds) {
        bounds_ = bounds;
        rects_.clear();
        full_ = false;
    }
    void clear() { reset(bounds_); }
    // Damages `r` (clipped to the target).
    void add(const SDL_Rect& r);
    // The same, so that one rectangle holds all of `r` (for what is painted in one piece).
    void add_whole(const SDL_Rect& r);
    void add_all();

    bool empty() const { return rects_.empty(); }
    bool full() const { return full_; }
    const std::vector<SDL_Rect>& rects() const { return rects_; }
    const SDL_Rect& bounds() const { return bounds_; }
    bool intersects(const SDL_Rect& r) const;
    // True when one damaged rectangle alone holds all of `r`.
    bool within_one(const SDL_Rect& r) const;

private:
    void add(const SDL_Rect& r, bool whole);
    void squeeze();

    SDL_Rect bounds_{0, 0, 0, 0};
    std::vector<SDL_Rect> rects_;
    bool full_ = false;
};

}  // namespace engine::render
