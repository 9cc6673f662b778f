/*
 * Collects the pointer's path as sparse points and smooths a copy of them on each paint, so the
 * stored points stay as they were entered.
 */
#include "painting/kit/Line.hpp"

#include <cmath>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Theme.hpp"

namespace painting_kit {

void Line::AddPoint(Vec2 point) {
    if (!createPaintLines) return;
    if (!points_.empty()) {
        const Vec2 d = point - points_.back();
        if (std::hypot(d.x, d.y) < kMinStep) return;
    }
    points_.push_back(point);
}

std::vector<Line::Vec2> Line::Smooth(const std::vector<Vec2>& points) {
    std::vector<Vec2> pts = points;
    // Each round doubles the count, so 3 points become 6 and then 12; one or two points have no
    // corner to cut and pass unchanged.
    for (int round = 0; round < 2 && pts.size() > 2; ++round) {
        std::vector<Vec2> next{pts.front()};
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            next.push_back(pts[i] * 0.75f + pts[i + 1] * 0.25f);
            next.push_back(pts[i] * 0.25f + pts[i + 1] * 0.75f);
        }
        next.push_back(pts.back());
        pts = std::move(next);
    }
    return pts;
}

void Line::Paint(engine::render::Canvas& canvas) const {
    if (points_.empty()) return;
    const auto pts = Smooth(points_);
    const float w = Width();
    auto stroke = [&](float width, engine::render::Color c) {
        if (pts.size() > 1) canvas.stroke_polyline(pts, width, c);
        // A single point has no length to stroke, so it is painted as a dot even without round
        // caps.
        if (roundedCaps || pts.size() == 1) {
            canvas.fill_circle(pts.front(), width / 2, c);
            canvas.fill_circle(pts.back(), width / 2, c);
        }
    };
    // The rim goes first and wider, 10.8 for a width of 8, so the full-colour stroke covers its
    // middle.
    if (material_ == LineMaterial::Soft) stroke(w * 1.35f, engine::ui::with_alpha(color_, 0.35f));
    stroke(w, color_);
}

}  // namespace painting_kit
