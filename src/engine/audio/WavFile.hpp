#pragma once
// write_wav: saves a Clip as a 16-bit PCM WAV file, for listening to generated sound outside
// the game. Anyone may call it; it is not used on the game's normal path.

#include <string>

#include "engine/audio/Clip.hpp"
#include "engine/data/Result.hpp"

namespace engine::audio {

engine::data::Result<void> write_wav(const Clip& clip, const std::string& path);

}  // namespace engine::audio
