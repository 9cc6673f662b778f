/*
 * Turns the time since the guide was enabled into a ring size and a matching instruction. update
 * adds up the clock's steps, and render passes the same elapsed time to Words and Openness, so
 * text and ring change direction together. Enabling the guide again restarts it at a closed ring
 * and "Breathe in".
 */
#include "journal/BreathingGuide.hpp"

#include <cmath>

#include "art/wisp/WispPainter.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Theme.hpp"

using engine::render::Canvas;
using engine::render::Color;

std::string BreathingGuide::Words(double seconds) {
    return static_cast<long>(seconds / kHalfBreath) % 2 == 0 ? "Breathe in" : "Breathe out";
}

// Folds time into a triangle from 0 to 1 and back, then eases it with a cosine so the ring slows
// at both ends. At 6 seconds phase is 1.5, u is 0.5 and the result 0.5; at 4 seconds it is fully
// open.
float BreathingGuide::Openness(double seconds) {
    const double phase = std::fmod(seconds, 2 * kHalfBreath) / kHalfBreath;  // 0..2
    const double u = phase < 1 ? phase : 2 - phase;
    return static_cast<float>(0.5 - 0.5 * std::cos(u * 3.14159265));
}

void BreathingGuide::on_enable() {
    elapsed_ = 0;
}

void BreathingGuide::update() {
    elapsed_ += engine().clock().delta_time();
}

void BreathingGuide::render(Canvas& c) {
    const engine::ui::Theme& t = engine::ui::theme();
    const float open = Openness(elapsed_);
    const engine::render::Vec2 centre{960, 560};
    // The radius runs from 190 when closed to 320 when open.
    const float radius = 190 + 130 * open;
    c.draw_glow(centre, radius * 1.5f,
                Color{255, 214, 150, static_cast<std::uint8_t>(40 + 50 * open)},
                engine::render::Blend::Additive);
    c.stroke_circle(centre, radius, 5, engine::ui::with_alpha(t.accent_soft, 0.8f));
    c.stroke_circle(centre, radius * 0.82f, 2, engine::ui::with_alpha(t.accent_soft, 0.35f));
    art::WispLook look;
    look.feet = {centre.x, centre.y + 150};
    look.scale = 1.2f + 0.06f * open;
    look.time = static_cast<float>(elapsed_);
    art::WispPainter::draw(c, look, art::WispPose{});
    c.draw_text(Words(elapsed_),
                engine::ui::text_style(t.font_heading, t.text, engine::render::FontWeight::Bold,
                                       engine::render::HAlign::Center),
                {460, 920, 1000, 90});
}
