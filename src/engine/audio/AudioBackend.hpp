#pragma once
// AudioBackend: what drives a Mixer forward in time. AudioSystem owns exactly one at a time
// and is the only caller; the game thread calls tick() once per frame.

#include <string>

namespace engine::audio {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // True when samples reach a sound card; false when only the channel state moves on.
    virtual bool is_device() const = 0;
    // A short label for diagnostics: "silent" or "sdl:<driver>".
    virtual std::string name() const = 0;
    // Frame duration in seconds. A device keeps its own time and ignores it.
    virtual void tick(double seconds) = 0;
};

}  // namespace engine::audio
