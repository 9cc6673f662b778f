/*
 * Plays a clip once on a fixed channel; the count rises for each non-null clip, even when no sound
 * manager exists to play it.
 */
#include "painting/kit/CommonUtil.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "scenery/SoundManager.hpp"

namespace painting_kit {

void CommonUtil::PlayOneShotClipAt(const engine::audio::ClipPtr& clip, engine::render::Vec2, float volume) {
    if (!clip) return;
    ++playedClips;
    if (!SoundManager::Instance()) return;
    if (auto channel = SoundManager::Audio().channel(3)) channel.play_one_shot(clip, volume);
}

}  // namespace painting_kit
