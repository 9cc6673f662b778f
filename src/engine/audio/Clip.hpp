#pragma once
// Clip: one immutable sound at 48 kHz, mono or interleaved stereo, kept as 16-bit samples (made
// from float samples, rounded as a WAV file would hold them: half the memory of floats). Anyone
// may make one; once built it is shared read-only (through ClipPtr) between the game thread
// and the audio thread, so it never changes after construction.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

class Clip {
  public:
    static constexpr int kSampleRate = 48000;

    // A channel count other than 1 or 2, or a sample count that is not a whole number of
    // frames, leaves an empty clip rather than one that would read past its end.
    Clip(std::string name, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    std::int64_t frames() const { return frames_; }
    double duration() const { return static_cast<double>(frames_) / kSampleRate; }
    bool empty() const { return frames_ == 0; }

    static constexpr float kScale = 32767.0f;

    // Interleaved samples as floats, a copy: frames() * channels() values.
    std::vector<float> samples() const;
    // The 16-bit samples themselves.
    const std::vector<std::int16_t>& pcm() const { return pcm_; }

    // Left and right of one frame; a mono clip gives the same value on both sides.
    float left(std::int64_t frame) const { return pcm_[frame * channels_] * (1.0f / kScale); }
    float right(std::int64_t frame) const { return pcm_[frame * channels_ + channels_ - 1] * (1.0f / kScale); }

  private:
    std::string name_;
    int channels_ = 1;
    std::int64_t frames_ = 0;
    std::vector<std::int16_t> pcm_;
};

using ClipPtr = std::shared_ptr<const Clip>;

// Convenience for code that builds a clip and hands it out at once.
ClipPtr make_clip(std::string name, int channels, std::vector<float> samples);

}  // namespace engine::audio
