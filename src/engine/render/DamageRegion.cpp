#include "engine/render/DamageRegion.hpp"

#include <algorithm>

namespace engine::render {
namespace {

long long area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

// The union's box; the region holds no empty rectangle.
SDL_Rect join(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// SDL_IntersectRect and SDL_HasIntersection, inline: the region is asked them very often.
bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    if (empty(a) || empty(b)) {
        out.w = out.h = 0;
        return false;
    }
    out.x = std::max(a.x, b.x), out.y = std::max(a.y, b.y);
    out.w = std::min(a.x + a.w, b.x + b.w) - out.x, out.h = std::min(a.y + a.h, b.y + b.h) - out.y;
    return !empty(out);
}

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect unused;
    return intersect(a, b, unused);
}

}  // namespace

void DamageRegion::add(const SDL_Rect& rect) { add(rect, false); }

void DamageRegion::add_whole(const SDL_Rect& rect) { add(rect, true); }

void DamageRegion::add(const SDL_Rect& rect, bool whole) {
    if (full_) return;
    SDL_Rect r;
    if (!intersect(rect, bounds_, r)) return;
    // Joining may make the grown rectangle worth joining with another: keep going until none is.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            const SDL_Rect e = rects_[i], u = join(e, r);
            const bool overlap = overlaps(e, r);
            if (area(u) <= area(e) + area(r) || (overlap && whole)) {
                r = u;
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
            if (!overlap) continue;
            // Joined, they would take in much that neither holds: only what lies outside the
            // other is added, in up to four pieces.
            const int top = std::max(r.y, e.y), bottom = std::min(r.y + r.h, e.y + e.h);
            const SDL_Rect pieces[4] = {{r.x, r.y, r.w, e.y - r.y},
                                        {r.x, e.y + e.h, r.w, r.y + r.h - (e.y + e.h)},
                                        {r.x, top, e.x - r.x, bottom - top},
                                        {e.x + e.w, top, r.x + r.w - (e.x + e.w), bottom - top}};
            for (const SDL_Rect& piece : pieces)
                if (piece.w > 0 && piece.h > 0) add(piece, false);
            return;
        }
    }
    rects_.push_back(r);
    if (rects_.size() > kMaxRects) squeeze();
}

// Past the cap the two rectangles whose union wastes least become one, until the cap holds;
// once they cover most of the target, the whole of it is cheaper.
void DamageRegion::squeeze() {
    while (rects_.size() > kMaxRects) {
        std::size_t best_i = 0, best_j = 1;
        long long best = -1;
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                const long long waste = area(join(rects_[i], rects_[j])) - area(rects_[i]) - area(rects_[j]);
                if (best < 0 || waste < best) best = waste, best_i = i, best_j = j;
            }
        const SDL_Rect u = join(rects_[best_i], rects_[best_j]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best_j));
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best_i));
        add(u, true);
    }
    long long covered = 0;
    for (const SDL_Rect& d : rects_) covered += area(d);
    if (covered * 10 > area(bounds_) * kWholeTenths) add_all();
}

void DamageRegion::add_all() {
    rects_.assign(1, bounds_);
    full_ = true;
}

bool DamageRegion::intersects(const SDL_Rect& r) const {
    for (const SDL_Rect& d : rects_)
        if (overlaps(d, r)) return true;
    return false;
}

bool DamageRegion::within_one(const SDL_Rect& r) const {
    for (const SDL_Rect& d : rects_) {
        SDL_Rect i;
        if (intersect(d, r, i) && i.x == r.x && i.y == r.y && i.w == r.w && i.h == r.h) return true;
    }
    return false;
}

}  // namespace engine::render
