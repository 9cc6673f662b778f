#include "engine/platform/ScreenAwake.hpp"

#include <SDL.h>

namespace engine::platform {

namespace {
int g_holders = 0;

// Only a running video subsystem has a screen saver to switch.
void apply(bool awake) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (awake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}
}  // namespace

void ScreenAwake::acquire() {
    if (g_holders++ == 0) apply(true);
}

void ScreenAwake::release() {
    if (g_holders == 0) return;
    if (--g_holders == 0) apply(false);
}

bool ScreenAwake::held() { return g_holders > 0; }

}  // namespace engine::platform
