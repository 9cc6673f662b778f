#pragma once
// CommonUtil: the drawing kit's one-shot sound player. It plays a clip once on the app's
// effects channel (the sound owner's click channel) at the given volume; the position is kept
// for the callers' sake (the sound is not placed). Main thread only.

#include "engine/audio/Clip.hpp"
#include "engine/render/Types.hpp"

namespace painting_kit {

class CommonUtil {
public:
    static void PlayOneShotClipAt(const engine::audio::ClipPtr& clip, engine::render::Vec2 position, float volume);
    // Clips played since the process started (tests read it; sound cannot be heard there).
    static inline int playedClips = 0;
};

}  // namespace painting_kit
