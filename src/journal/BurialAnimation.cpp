#include "journal/BurialAnimation.hpp"

#include <algorithm>
#include <cmath>

#include "art/wisp/WispPainter.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/Canvas.hpp"
#include "journal/JournalAnimationManager.hpp"

using engine::render::Canvas;
using engine::render::Color;
using engine::render::Paint;
using engine::render::Rect;
using engine::render::Vec2;

namespace {

// Where `t` lies between a and b, eased at both ends.
float Phase(double t, double a, double b) {
    const float u = static_cast<float>(std::clamp((t - a) / (b - a), 0.0, 1.0));
    return u * u * (3 - 2 * u);
}

constexpr float kGround = 820;

}  // namespace

void BurialAnimation::update() {
    elapsed_ += engine().clock().delta_time();
    if (!finished_ && elapsed_ >= kLength) {
        finished_ = true;
        if (animationManager) animationManager->ChangeScene();
    }
}

void BurialAnimation::render(Canvas& c) {
    const double t = elapsed_;
    const float fall = Phase(t, 0.3, 2.2);    // the note drifts into the box
    const float lid = Phase(t, 2.2, 3.0);     // the lid closes
    const float sink = Phase(t, 3.2, 5.0);    // the box goes into the ground
    const float sprout = Phase(t, 5.0, 6.6);  // a sprout comes up

    art::WispLook look;
    look.feet = {560, kGround + 10};
    look.scale = 1.2f;
    look.time = static_cast<float>(t);
    art::WispPainter::draw(c, look, art::WispPose{});

    // The box, sinking into its hole.
    const float boxW = 300, boxH = 180;
    const float boxX = 1100, boxTop = kGround - boxH + sink * (boxH + 30);
    c.fill_ellipse({boxX - 40, kGround - 24, boxW + 80, 60}, Color{46, 30, 28, 255});
    c.push_clip({0, 0, 1920, kGround + 6});
    const Rect box{boxX, boxTop, boxW, boxH};
    c.fill_rounded_rect(box, 10,
                        Paint::vertical(Color{168, 112, 72, 255}, Color{120, 76, 52, 255}));
    for (int i = 1; i < 3; ++i)
        c.fill_rect({box.x, box.y + i * boxH / 3, boxW, 3}, Color{96, 60, 44, 160});

    // The note: a folded sheet with a few written lines, falling and turning a little.
    if (lid < 1) {
        const float nx =
            boxX + boxW / 2 - 70 + std::sin(static_cast<float>(t) * 2.4f) * 40 * (1 - fall);
        const float ny = 220 + fall * (boxTop + 20 - 220);
        c.push_clip({0, 0, 1920, boxTop + 40});
        c.fill_rounded_rect({nx, ny, 140, 100}, 6,
                            Paint::vertical(Color{252, 244, 228, 255}, Color{236, 222, 198, 255}));
        for (int i = 0; i < 3; ++i)
            c.fill_rect({nx + 18, ny + 26 + i * 22.0f, 104 - i * 18.0f, 3},
                        Color{150, 160, 200, 160});
        c.pop_clip();
    }
    // The lid swings down from upright.
    const float lidH = 30;
    const float open = 1 - lid;
    const Vec2 hinge{boxX + boxW, boxTop};
    const float angle = open * 1.9f;
    const Vec2 far{hinge.x - std::cos(angle) * (boxW + 10),
                   hinge.y - std::sin(angle) * (boxW + 10)};
    c.draw_line({hinge.x, hinge.y - lidH / 2}, {far.x, far.y - lidH / 2}, lidH,
                Color{186, 126, 82, 255});
    c.pop_clip();

    // Soil over the hole once the box is down, and the sprout.
    if (sink > 0.6f)
        c.fill_ellipse({boxX - 20, kGround - 30, boxW + 40, 50 * sink}, Color{84, 58, 44, 255});
    if (sprout > 0) {
        const Vec2 base{boxX + boxW / 2, kGround - 12};
        const float h = 90 * sprout;
        c.draw_line(base, {base.x, base.y - h}, 6, Color{110, 190, 120, 255});
        const float leaf = 34 * sprout;
        c.fill_ellipse({base.x - leaf * 1.6f, base.y - h - leaf * 0.3f, leaf * 1.6f, leaf * 0.8f},
                       Color{130, 214, 140, 255});
        c.fill_ellipse({base.x, base.y - h - leaf * 0.6f, leaf * 1.6f, leaf * 0.8f},
                       Color{130, 214, 140, 255});
        c.draw_glow({base.x, base.y - h}, 110 * sprout, Color{200, 255, 190, 50},
                    engine::render::Blend::Additive);
    }
}
