#pragma once
// Wisp's animation clips and the state machine that picks them. The integer parameter "State"
// selects one clip per state of the guide (0 idle with blinking, 1 breathing, 2 moving the
// tail, 3 standing, 4 walking, 5 sitting, 6 a tail swish); the boolean "Walk" also selects
// walking, and the boolean "Breathe" (on by default) gives every clip its breathing. Anyone
// may set an animator up with these; main thread only.

#include "engine/anim/AnimClip.hpp"
#include "engine/anim/Animator.hpp"

namespace art {

enum class WispClip : int { Blink = 0, Breathe, MoveTail, Stand, Walk, Sit, TailSwish, Count };

class WispClips {
public:
    static constexpr const char* kStateParameter = "State";
    static constexpr const char* kWalkParameter = "Walk";
    static constexpr const char* kBreatheParameter = "Breathe";
    static constexpr float kFade = 0.3f;

    static engine::anim::AnimClip make(WispClip clip);
    // Adds the seven clips as states 0..6 (so a state's index is its "State" value) and their
    // transitions; "Breathe" starts on.
    static void install(engine::anim::Animator& animator);
};

}  // namespace art
