/*
 * Runs a short timed scene: the string's end is held until kHoldSeconds, then let go, and the
 * scene changes once the balloon has risen past kGoneAbove or the time is up. The flags gripped_,
 * released_ and finished_ carry the progress from frame to frame. Drawing takes its positions from
 * the bodies, back to front: figure, string, balloon.
 */
#include "journal/BalloonFlight.hpp"

#include <vector>

#include "art/wisp/WispPainter.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/Canvas.hpp"
#include "journal/BalloonString.hpp"
#include "journal/JournalAnimationManager.hpp"

using engine::render::Canvas;
using engine::render::Color;
using engine::render::Paint;
using engine::render::Vec2;

void BalloonFlight::update() {
    elapsed_ += engine().clock().delta_time();
    // Tried again each frame until the string has segments and Connect succeeds; the last segment
    // is the held end.
    if (!gripped_ && grip && string && !string->Segments().empty()) {
        gripped_ = grip->Connect(*string->Segments().back());
    }
    if (!released_ && elapsed_ >= kHoldSeconds) {
        released_ = true;
        if (grip) grip->Break();
        // A little breeze as it is let go.
        if (balloon) balloon->set_velocity(40, -60);
    }
    if (!finished_ && released_ && balloon &&
        (balloon->y() < kGoneAbove || elapsed_ > kLongestFlight)) {
        finished_ = true;
        if (animationManager) animationManager->ChangeScene();
    }
}

void BalloonFlight::render(Canvas& c) {
    const float t = static_cast<float>(engine().clock().time());
    // Wisp stands below, its hand where the string's end was held.
    art::WispLook look;
    look.feet = {760, 930};
    look.scale = 1.25f;
    look.time = t;
    art::WispPainter::draw(c, look, art::WispPose{});

    std::vector<Vec2> line;
    // The line starts 70 below the centre, just inside the balloon's lower edge at 72, so the
    // balloon and knot drawn later cover the join.
    if (balloon) line.push_back({balloon->x(), balloon->y() + 70});
    if (string)
        for (auto* s : string->Segments()) line.push_back({s->x(), s->y()});
    if (line.size() > 1) c.stroke_polyline(line, 3, Color{250, 246, 236, 230});

    if (!balloon) return;
    const Vec2 centre{balloon->x(), balloon->y()};
    c.draw_glow(centre, 150, Color{255, 150, 150, 50}, engine::render::Blend::Additive);
    c.fill_ellipse({centre.x - 62, centre.y - 78, 124, 150},
                   Paint::vertical(Color{255, 132, 138, 255}, Color{214, 70, 96, 255}));
    c.fill_ellipse({centre.x - 36, centre.y - 56, 30, 44}, Color{255, 220, 220, 150});
    const Vec2 knot[] = {
        {centre.x - 10, centre.y + 80}, {centre.x + 10, centre.y + 80}, {centre.x, centre.y + 68}};
    c.fill_polygon(knot, Color{214, 70, 96, 255});
}
