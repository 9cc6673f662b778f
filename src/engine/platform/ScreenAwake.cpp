#include "engine/platform/ScreenAwake.hpp"

#include <SDL.h>

namespace engine::platform {

namespace {
int g_holders = 0;

// Only a running video subsystem has a screen saver to switch.
void Apply(bool awake) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (awake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}
}  // namespace

void ScreenAwake::Acquire() {
    if (g_holders++ == 0) Apply(true);
}

void ScreenAwake::Release() {
    if (g_holders == 0) return;
    if (--g_holders == 0) Apply(false);
}

bool ScreenAwake::Held() { return g_holders > 0; }

}  // namespace engine::platform
