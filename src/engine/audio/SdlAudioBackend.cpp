#include "engine/audio/SdlAudioBackend.hpp"

#include <cstring>

namespace engine::audio {

using engine::data::Error;
using engine::data::Result;

Result<std::unique_ptr<SdlAudioBackend>> SdlAudioBackend::open(Mixer& mixer) {
    // The subsystem is reference-counted by SDL, so this pairs with the destructor's quit
    // whatever else in the program has initialised SDL.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return Error::failed(std::string("no audio subsystem: ") + SDL_GetError());
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(mixer));
    SDL_AudioSpec want{};
    want.freq = Clip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // About 21 ms: short enough that a click follows its button press closely.
    want.samples = 1024;
    want.callback = &SdlAudioBackend::callback;
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (backend->device_ == 0) {
        std::string reason = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Error::failed(std::move(reason));
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->driver_ = driver ? driver : "unknown";
    backend->buffer_frames_ = have.samples;
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SDLCALL SdlAudioBackend::callback(void* self, Uint8* stream, int len) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    const int frames = len / static_cast<int>(2 * sizeof(float));
    backend->mixer_.render(reinterpret_cast<float*>(stream), frames);
    // A length that is not whole frames would leave garbage in the remainder.
    const int used = frames * static_cast<int>(2 * sizeof(float));
    if (used < len) std::memset(stream + used, 0, static_cast<std::size_t>(len - used));
}

}  // namespace engine::audio
