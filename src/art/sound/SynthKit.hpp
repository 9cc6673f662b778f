#pragma once
// SynthKit: the small building blocks the sound art is made of (random numbers, a table
// oscillator, filters, a reverb, loop buffers). Only code under art/sound uses them.
//
// Every loop is made seamless the same way: events are written into the loop buffer
// circularly (a note that runs past the end continues at the start), and every filter or
// reverb first runs over the tail of its input to warm up, so its state on entering sample 0
// is the state it has on leaving the last sample. The buffer is then exactly one period.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Clip.hpp"

namespace art::sound {

constexpr int kRate = engine::audio::Clip::kSampleRate;
constexpr float kTwoPi = 6.28318530717958647692f;

// SplitMix64: the same numbers on every platform, unlike the standard distributions.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float uniform() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    float bipolar() { return 2.0f * uniform() - 1.0f; }
    int below(int n) { return static_cast<int>(uniform() * static_cast<float>(n)); }

  private:
    std::uint64_t state_;
};

float midi_to_hz(float note);

// One cycle of a waveform, sampled for table lookup. The default is a sine; a table built
// from harmonics lets one lookup stand for a whole stack of partials.
class Wavetable {
  public:
    static constexpr int kBits = 12;
    static constexpr int kSize = 1 << kBits;

    // Harmonic n+1 at level levels[n] and phase phases[n] (in turns).
    Wavetable(const std::vector<float>& levels, const std::vector<float>& phases);
    static const Wavetable& sine();

    // One extra entry at the end so interpolation at the last index needs no wrap.
    const float* data() const { return samples_.data(); }
    // The waveform at a phase in turns (any real number).
    float at(float turns) const {
        const float p = (turns - std::floor(turns)) * kSize;
        const auto i = static_cast<int>(p);
        const float frac = p - static_cast<float>(i);
        return samples_[i] + (samples_[i + 1] - samples_[i]) * frac;
    }

  private:
    std::vector<float> samples_;
};

// A table oscillator with a 32-bit phase: several times cheaper than std::sin, which
// matters with hundreds of voices over half a minute of stereo.
class Osc {
  public:
    Osc() : table_(Wavetable::sine().data()) {}
    Osc(float hz, float phase01 = 0.0f) : Osc(Wavetable::sine(), hz, phase01) {}
    Osc(const Wavetable& wave, float hz, float phase01 = 0.0f) : table_(wave.data()) {
        set(hz, phase01);
    }
    void set(float hz, float phase01 = 0.0f);
    void set_hz(float hz);
    float next() {
        const std::uint32_t i = phase_ >> kFracBits;
        const float frac = static_cast<float>(phase_ & kFracMask) * (1.0f / (kFracMask + 1.0f));
        const float a = table_[i];
        const float b = table_[i + 1];
        phase_ += inc_;
        return a + (b - a) * frac;
    }

  private:
    static constexpr int kFracBits = 32 - Wavetable::kBits;
    static constexpr std::uint32_t kFracMask = (1u << kFracBits) - 1;
    const float* table_;
    std::uint32_t phase_ = 0;
    std::uint32_t inc_ = 0;
};

// One-pole low-pass; cutoff may move per sample.
class LowPass {
  public:
    explicit LowPass(float hz = 1000.0f) { set(hz); }
    void set(float hz) { a_ = 1.0f - std::exp(-kTwoPi * hz / kRate); }
    float process(float x) { return y_ += a_ * (x - y_); }

  private:
    float a_ = 0.0f;
    float y_ = 0.0f;
};

// One-pole high-pass (the input minus its low-passed self).
class HighPass {
  public:
    explicit HighPass(float hz = 100.0f) : lp_(hz) {}
    float process(float x) { return x - lp_.process(x); }

  private:
    LowPass lp_;
};

// Resonant band-pass (RBJ biquad, constant peak gain).
class BandPass {
  public:
    BandPass(float hz, float q);
    float process(float x) {
        const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    float b0_, b2_, a1_, a2_;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A stereo loop under construction: two channels of exactly `frames` samples.
struct Loop {
    explicit Loop(double seconds);
    std::size_t frames() const { return left.size(); }
    // Adds n frames of l and r (r may equal l for a centred mono event) from frame `start`
    // on, wrapping around the loop, scaled by gl and gr.
    void add_span(std::int64_t start, const float* l, const float* r, std::size_t n,
                  float gl = 1.0f, float gr = 1.0f);
    std::vector<float> left;
    std::vector<float> right;
};

// Runs `process(sample, frame)` over x as one period of an endless signal: first over the
// last `warmup` samples (output dropped) so the filter state is what it will be at the seam,
// then over the whole buffer in place.
template <class Process>
void filter_circular(std::vector<float>& x, std::size_t warmup, Process&& process) {
    const std::size_t n = x.size();
    if (n == 0) return;
    warmup = std::min(warmup, n);
    for (std::size_t i = n - warmup; i < n; ++i) process(x[i], i);
    for (std::size_t i = 0; i < n; ++i) x[i] = process(x[i], i);
}

// Half a second of warm-up is ample for the one- and two-pole filters used here.
constexpr std::size_t kFilterWarmup = kRate / 2;

// A smooth periodic wobble for slow swells: a few sines whose periods divide the loop.
class LoopLfo {
  public:
    LoopLfo(Rng& rng, double loop_seconds, int lowest_cycle, int highest_cycle, int terms);
    // Value in about [-1, 1] at frame i.
    float at(std::int64_t i) const;

  private:
    struct Term {
        float cycles, phase, amp;  // phase in turns
    };
    std::vector<Term> terms_;
    float frames_;
};

// A small feedback-delay-network reverb. Each channel of `loop` receives the wet signal of
// the whole loop, computed circularly so the tail of the end rings on into the start.
void add_reverb(Loop& loop, float seconds_rt60, float wet, float damping_hz);

// Panning with constant power: pan -1 is hard left, +1 hard right.
inline void pan_gains(float pan, float& l, float& r) {
    const float a = (pan + 1.0f) * 0.25f * 3.14159265f;
    l = std::cos(a);
    r = std::sin(a);
}

// Scales to the given peak, interleaves, and wraps as a clip.
engine::audio::ClipPtr finish_stereo(std::string name, Loop& loop, float peak);
engine::audio::ClipPtr finish_mono(std::string name, std::vector<float>& samples, float peak);

}  // namespace art::sound
