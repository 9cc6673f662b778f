/*
 * Draws the two password icons as vector shapes, scaled to the rectangle they are given and
 * coloured from the current theme. Both build on Lid: the open eye uses two mirrored curves, the
 * closed one a single lower curve with lashes.
 */
#include "account/CredentialsArt.hpp"

#include <cmath>
#include <vector>

#include "engine/ui/Theme.hpp"

using engine::render::Canvas;
using engine::render::Rect;
using engine::render::Vec2;

namespace {

constexpr float kPi = 3.14159265f;

// The upper (sign -1) or lower (sign 1) lid of an eye centred in r, as a polyline.
std::vector<Vec2> Lid(Rect r, float sign, float open) {
    std::vector<Vec2> pts;
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    // In a 100 by 100 rectangle with open at 1, the lid runs from x 8 to 92 and rises or falls 30
    // from the middle.
    const float half = r.w * 0.42f, lift = r.h * 0.30f * open;
    for (int i = 0; i <= 16; ++i) {
        const float t = static_cast<float>(i) / 16.0f;
        const float x = cx - half + 2 * half * t;
        // The sine is zero at both ends, so the two lids meet in the corners.
        pts.push_back({x, cy + sign * lift * std::sin(t * kPi)});
    }
    return pts;
}

}  // namespace

engine::ui::Sprite CredentialsArt::PasswordShown() {
    engine::ui::Sprite s;
    s.name = "PasswordShown";
    s.draw = [](Canvas& c, Rect r, double) {
        const auto& t = engine::ui::theme();
        // Keeps the line at least 2 thick: a width of 20 would give only 1.2.
        const float w = std::max(2.0f, r.w * 0.06f);
        c.stroke_polyline(Lid(r, -1, 1), w, t.accent_soft);
        c.stroke_polyline(Lid(r, 1, 1), w, t.accent_soft);
        const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        c.fill_circle(centre, r.h * 0.17f, t.accent);
        c.fill_circle({centre.x + r.h * 0.05f, centre.y - r.h * 0.05f}, r.h * 0.05f, t.text);
    };
    return s;
}

engine::ui::Sprite CredentialsArt::PasswordHidden() {
    engine::ui::Sprite s;
    s.name = "PasswordHidden";
    s.draw = [](Canvas& c, Rect r, double) {
        const auto& t = engine::ui::theme();
        const float w = std::max(2.0f, r.w * 0.06f);
        const auto colour = engine::ui::with_alpha(t.text_muted, 0.9f);
        auto lid = Lid(r, 1, 0.8f);
        c.stroke_polyline(lid, w, colour);
        // Three lashes hanging from the closed lid.
        for (int i : {4, 8, 12}) {
            const Vec2 a = lid[static_cast<std::size_t>(i)];
            // Outer lashes lean outwards: at width 100, point 4 shifts by -4.8, point 8 by 0.
            const float dx = (i - 8) * r.w * 0.012f;
            c.draw_line(a, {a.x + dx, a.y + r.h * 0.16f}, w * 0.8f, colour);
        }
    };
    return s;
}
