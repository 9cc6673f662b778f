/*
 * Turns and scales the chosen mandala's node. A routine started on enable does the turning, while
 * update does the scaling; each checks its own user switch at every step, so a changed switch
 * takes effect at once.
 */
#include "meditation/MandalaRotator.hpp"

#include <cmath>
#include <utility>
#include <string>

#include "core/state/PlayerPrefManager.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/SpriteStore.hpp"
#include "meditation/SetupOption.hpp"

using engine::core::Vec3;

namespace {

float Distance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

engine::ui::Sprite MandalaRotator::ChosenMandala() {
    // An unreadable choice shows the first mandala rather than nothing.
    const int index = SetupOption::Number(UserData::User().meditation.selectedmandalaName).value_or(0);
    return engine::ui::SpriteStore::load("Mandalas/" + std::to_string(index));
}

void MandalaRotator::LoadMandala() {
    if (auto* image = node().get<engine::ui::Image>()) image->set_sprite(ChosenMandala());
}

void MandalaRotator::on_enable() {
    LoadMandala();
    start_routine(TurnRoutine());
}

engine::core::Routine MandalaRotator::TurnRoutine() {
    // The loop goes on while turning is switched off; Turn then just returns, and the picture
    // later resumes from the same angle.
    for (;;) {
        Turn();
        co_await engine::core::wait(0.01);
    }
}

void MandalaRotator::Turn() {
    if (!PlayerPrefManager::MeditationRotateMandala()) return;
    const float dt = engine().clock().delta_time();
    // fmod keeps the sign, so a backward turn stays between -360 and 0: -360.5 becomes -0.5.
    eulerAngles.x = std::fmod(eulerAngles.x + axisMovement.x * dt, 360.0f);
    eulerAngles.y = std::fmod(eulerAngles.y + axisMovement.y * dt, 360.0f);
    eulerAngles.z = std::fmod(eulerAngles.z + axisMovement.z * dt, 360.0f);
    node().local_rotation = eulerAngles.z;
}

void MandalaRotator::update() {
    if (!PlayerPrefManager::MeditationScaleMandala()) return;
    // Each frame covers a fraction of the gap that is left, so the glide slows down and never
    // quite arrives.
    const float t = engine().clock().delta_time() * speed;
    Vec3& scale = node().local_scale;
    scale = {scale.x + (destinationScale.x - scale.x) * t, scale.y + (destinationScale.y - scale.y) * t,
             scale.z + (destinationScale.z - scale.z) * t};
    // Hence this margin. With ends of 0.85 and 1.15, a distance of 0.1 over three axes is about
    // 0.058 on each, so the scale turns round near 1.09 and near 0.91. The ends must lie further
    // apart than 0.1, or they would swap every frame.
    if (Distance(scale, destinationScale) < 0.1f) {
        // The two ends trade places, so the mandala swells and shrinks between the same two
        // sizes for as long as the meditation lasts.
        std::swap(originScale, destinationScale);
    }
}
