/*
 * Fills WispPalette with two fixed moods, a cool one and a warm one. Each function builds a fresh
 * value from constants, so a caller may alter its copy without touching another Wisp.
 */
#include "art/wisp/WispPalette.hpp"

namespace art {

WispPalette WispPalette::night() {
    // Designated initializers must follow the order in which WispPalette declares its members, so
    // a reordering there has to be repeated in both moods.
    return {
        .body_light = {236, 248, 255, 255},
        .body_deep = {150, 196, 246, 255},
        .fluff = {255, 255, 255, 255},
        .shade = {120, 160, 222, 255},
        .inner_ear = {196, 170, 240, 255},
        .eye = {30, 36, 82, 255},
        .eye_shine = {255, 255, 255, 255},
        .blush = {255, 150, 200, 150},
        .aura = {110, 206, 255, 120},
        .core_glow = {220, 246, 255, 150},
        .mark = {150, 236, 255, 255},
        .shadow = {6, 10, 30, 110},
    };
}

WispPalette WispPalette::dawn() {
    return {
        .body_light = {255, 249, 236, 255},
        .body_deep = {255, 190, 138, 255},
        .fluff = {255, 255, 250, 255},
        .shade = {232, 156, 112, 255},
        .inner_ear = {255, 150, 140, 255},
        .eye = {70, 38, 52, 255},
        .eye_shine = {255, 255, 255, 255},
        .blush = {255, 120, 120, 150},
        .aura = {255, 200, 120, 120},
        .core_glow = {255, 244, 214, 150},
        .mark = {255, 214, 120, 255},
        .shadow = {80, 40, 50, 90},
    };
}

}  // namespace art
