#pragma once
// AudioSource: puts one channel of the app's audio system on a node, so the sound owner's
// children each carry their channel and its fader finds it on the same node. Plain holder;
// main thread only.

#include "engine/audio/AudioChannel.hpp"
#include "engine/core/Controller.hpp"

class AudioSource : public engine::core::Controller {
public:
    explicit AudioSource(engine::audio::AudioChannel channel = {}) : channel(channel) {}
    engine::audio::AudioChannel channel;
};
