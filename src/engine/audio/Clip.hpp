#pragma once
// Clip: one immutable sound, float PCM at 48 kHz, mono or interleaved stereo. Anyone may make
// one; once built it is shared read-only (through ClipPtr) between the game thread and the
// audio thread, so it never changes after construction.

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

    // Interleaved samples: frames() * channels() values.
    const std::vector<float>& samples() const { return samples_; }

    // Left and right of one frame; a mono clip gives the same value on both sides.
    float left(std::int64_t frame) const { return samples_[frame * channels_]; }
    float right(std::int64_t frame) const { return samples_[frame * channels_ + channels_ - 1]; }

  private:
    std::string name_;
    int channels_ = 1;
    std::int64_t frames_ = 0;
    std::vector<float> samples_;
};

using ClipPtr = std::shared_ptr<const Clip>;

// Convenience for code that builds a clip and hands it out at once.
ClipPtr make_clip(std::string name, int channels, std::vector<float> samples);

}  // namespace engine::audio
