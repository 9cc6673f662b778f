#include "engine/render/DamageRegion.hpp"

namespace engine::render {
namespace {

long long area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

SDL_Rect join(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

}  // namespace

void DamageRegion::add(const SDL_Rect& rect) {
    if (full_) return;
    SDL_Rect r;
    if (!SDL_IntersectRect(&rect, &bounds_, &r)) return;
    // Joining may make the grown rectangle worth joining with another: keep going until none is.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            const SDL_Rect u = join(rects_[i], r);
            if (SDL_HasIntersection(&rects_[i], &r) || area(u) <= area(rects_[i]) + area(r)) {
                r = u;
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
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
        add(u);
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
        if (SDL_HasIntersection(&d, &r)) return true;
    return false;
}

bool DamageRegion::within_one(const SDL_Rect& r) const {
    for (const SDL_Rect& d : rects_) {
        SDL_Rect i;
        if (SDL_IntersectRect(&d, &r, &i) && i.x == r.x && i.y == r.y && i.w == r.w && i.h == r.h) return true;
    }
    return false;
}

}  // namespace engine::render
