#pragma once
// MandalaRotator: the mandala of the meditation screen. When its screen opens it shows the
// chosen mandala ("Mandalas/" and the record's index) in the Image on its node, then turns it
// (every 0.01 s, by axisMovement degrees a second) and lets it breathe, its scale gliding
// between two ends, while the user's switches allow. The scene sets the three vectors. Main
// thread only.

#include "engine/core/Controller.hpp"
#include "engine/core/Vec3.hpp"
#include "engine/ui/Sprite.hpp"

class MandalaRotator : public engine::core::Controller {
public:
    using Vec3 = engine::core::Vec3;

    Vec3 axisMovement{0, 0, -6};
    Vec3 originScale{0.85f, 0.85f, 0.85f};
    Vec3 destinationScale{1.15f, 1.15f, 1.15f};
    float speed = 0.1f;
    // The turn so far about x, y and z (degrees); the screen is flat, so z turns the picture.
    Vec3 eulerAngles;

    // The mandala the user chose ("Mandalas/" and the record's index).
    static engine::ui::Sprite ChosenMandala();
    // Loads the chosen mandala into the node's Image.
    void LoadMandala();
    // One turn step by axisMovement times the last frame's duration.
    void Turn();

    void on_enable() override;
    void update() override;

private:
    engine::core::Routine TurnRoutine();
};
