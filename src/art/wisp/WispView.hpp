#pragma once
// WispView: draws Wisp at its node's world position in the pose of the Animator on the same
// node (Wisp at rest when there is none). Scenes add it together with an Animator set up by
// WispClips::install; WispAnimator turns it to face where it walks. Main thread only.

#include "art/wisp/WispPainter.hpp"
#include "engine/core/Controller.hpp"

namespace art {

class WispView : public engine::core::Controller {
public:
    explicit WispView(float scale = 1, WispPalette palette = WispPalette::night())
        : scale(scale), palette(palette) {}

    float scale;
    WispPalette palette;
    float facing = 1;  // 1 right, -1 left

    WispPose current_pose() const;
    WispLook current_look() const;
    void render(engine::render::Canvas& canvas) override;
};

}  // namespace art
