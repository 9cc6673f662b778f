#pragma once
// The colours Wisp is painted in. Two moods: night (cool moonlit blue, a cyan aura) and dawn
// (warm cream, a golden aura). Plain values; anyone may read or make one.

#include "engine/render/Types.hpp"

namespace art {

struct WispPalette {
    engine::render::Color body_light, body_deep;  // top and bottom of the body gradient
    engine::render::Color fluff;                  // chest, muzzle and tail tip
    engine::render::Color shade;                  // far legs and far ear
    engine::render::Color inner_ear;
    engine::render::Color eye, eye_shine;
    engine::render::Color blush;
    engine::render::Color aura, core_glow;        // the luminous halo and the body's inner light
    engine::render::Color mark;                   // the little star on the brow
    engine::render::Color shadow;

    static WispPalette night();
    static WispPalette dawn();
};

}  // namespace art
