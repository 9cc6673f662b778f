/*
 * Carries Wisp's pose to and from the engine's named channels. Reading and writing both go through
 * one visitor, so a value written under a name is read back under the same name.
 */
#include "art/wisp/WispPose.hpp"

namespace art {

namespace {
// One table of names keeps reading and writing in step.
template <class Pose, class Visit>
void each(Pose& p, Visit visit) {
    // A new field needs a line here, or it stays 0 after from and is left out by write.
    visit("breath", p.breath);
    visit("bob", p.bob);
    visit("blink", p.blink);
    visit("calm", p.calm);
    visit("tail", p.tail);
    visit("tail_wave_s", p.tail_wave_s);
    visit("tail_wave_c", p.tail_wave_c);
    visit("step_s", p.step_s);
    visit("step_c", p.step_c);
    visit("sit", p.sit);
    visit("head_tilt", p.head_tilt);
    visit("ear", p.ear);
    visit("glow", p.glow);
    visit("look", p.look);
}
}  // namespace

WispPose WispPose::from(const engine::anim::Pose& pose) {
    WispPose w;
    each(w, [&](const char* name, float& v) { v = pose.get(name, 0); });
    return w;
}

void WispPose::write(engine::anim::Pose& pose) const {
    each(*this, [&](const char* name, const float& v) { pose.set(name, v); });
}

}  // namespace art
