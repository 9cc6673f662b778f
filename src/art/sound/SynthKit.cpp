/*
 * Builds the pieces that sound generators combine into seamless loops: wave tables and
 * oscillators, a band-pass, circular mixing, periodic modulation and a reverb. Events are mixed
 * into a Loop first, the reverb then runs over the finished dry buffer, and a finish function
 * comes last, because it scales by the peak it finds. Results depend only on the arguments and the
 * caller's Rng. The one shared object is the sine table, built on first use and only read
 * afterwards.
 */
#include "art/sound/SynthKit.hpp"

#include <array>
#include <utility>

namespace art::sound {

// Each 12 notes double the frequency around note 69 at 440 Hz, so 81 gives 880 and 57 gives 220.
float midi_to_hz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

Wavetable::Wavetable(const std::vector<float>& levels, const std::vector<float>& phases)
    : samples_(kSize + 1, 0.0f) {
    for (std::size_t n = 0; n < levels.size(); ++n) {
        const double phase = n < phases.size() ? phases[n] : 0.0;
        // Runs up to and including kSize: there harmonic n+1 has made n+1 whole turns, so the
        // extra entry matches entry 0 and interpolation joins up across the wrap.
        for (int i = 0; i <= kSize; ++i) {
            const double turns = static_cast<double>(n + 1) * i / kSize + phase;
            samples_[static_cast<std::size_t>(i)] +=
                levels[n] * static_cast<float>(std::sin(2.0 * M_PI * turns));
        }
    }
}

const Wavetable& Wavetable::sine() {
    // Never destroyed: a clip made on a background thread may still be playing this table
    // while the program's exit runs the static destructors.
    static const Wavetable& table = *new Wavetable({1.0f}, {0.0f});
    return table;
}

void Osc::set(float hz, float phase01) {
    set_hz(hz);
    // Keeps only the fraction, so -0.25 becomes 0.75. A full turn is 2^32, which lets next() wrap
    // the phase by plain unsigned overflow.
    const double p = phase01 - std::floor(phase01);
    phase_ = static_cast<std::uint32_t>(p * 4294967296.0);
}

void Osc::set_hz(float hz) {
    const double cycles = static_cast<double>(hz) / kRate;
    // Going through a signed 64-bit value turns a negative frequency into a step that runs the
    // phase backwards. phase_ is left alone, so the pitch can change mid-note without a jump.
    inc_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(cycles * 4294967296.0));
}

BandPass::BandPass(float hz, float q) {
    const float w = kTwoPi * hz / kRate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    // Dividing by a0 here spares process() the division. The x1 coefficient is zero in this
    // filter, so it has no member.
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0f * std::cos(w) / a0;
    a2_ = (1.0f - alpha) / a0;
}

Loop::Loop(double seconds)
    : left(static_cast<std::size_t>(seconds * kRate)),
      right(static_cast<std::size_t>(seconds * kRate)) {}

void Loop::add_span(std::int64_t start, const float* l, const float* r, std::size_t n, float gl,
                    float gr) {
    const auto size = static_cast<std::int64_t>(left.size());
    if (size == 0) return;
    std::int64_t at = start % size;
    // The remainder keeps the sign of start: -3 in a 10-frame loop stays -3 and becomes 7 here.
    // Five frames then land on 7..9 and 0..1.
    if (at < 0) at += size;
    std::size_t done = 0;
    // At most a few runs: up to the end of the loop, then again from its start.
    while (done < n) {
        const auto run = std::min<std::size_t>(n - done, static_cast<std::size_t>(size - at));
        float* dl = left.data() + at;
        float* dr = right.data() + at;
        for (std::size_t j = 0; j < run; ++j) {
            dl[j] += l[done + j] * gl;
            dr[j] += r[done + j] * gr;
        }
        done += run;
        at = 0;
    }
}

LoopLfo::LoopLfo(Rng& rng, double loop_seconds, int lowest_cycle, int highest_cycle, int terms)
    : frames_(static_cast<float>(loop_seconds * kRate)) {
    float total = 0.0f;
    for (int k = 0; k < terms; ++k) {
        // Whole cycles per loop make the end meet the start; the +1 makes highest_cycle reachable.
        const int cycles = lowest_cycle + rng.below(highest_cycle - lowest_cycle + 1);
        // The order of the draws (cycles, amplitude, phase) is part of the result: swapping them
        // changes every sound made from the same seed.
        const float amp = rng.range(0.5f, 1.0f);
        terms_.push_back({static_cast<float>(cycles), rng.uniform(), amp});
        total += amp;
    }
    for (Term& t : terms_) t.amp /= total;
}

float LoopLfo::at(std::int64_t i) const {
    const float where = static_cast<float>(i) / frames_;
    const Wavetable& sine = Wavetable::sine();
    float v = 0.0f;
    for (const Term& t : terms_) v += t.amp * sine.at(t.cycles * where + t.phase);
    return v;
}

namespace {

class Fdn {
  public:
    Fdn(float rt60, float damping_hz) {
        // The lengths are distinct primes, so the echoes of different lines seldom coincide and
        // the tail stays dense.
        static constexpr std::array<int, 8> kLengths = {1291, 1559, 1801, 2089,
                                                        2339, 2617, 2909, 3203};
        for (std::size_t i = 0; i < kLengths.size(); ++i) {
            lines_[i].assign(static_cast<std::size_t>(kLengths[i]), 0.0f);
            // The loss for one trip through line i. In rt60 seconds a signal makes rt60 * kRate /
            // length trips, which multiply to 10^-3, or -60 dB, whatever the length.
            gains_[i] = std::pow(10.0f, -3.0f * kLengths[i] / (rt60 * kRate));
            damp_[i].set(damping_hz);
        }
    }
    void process(float in, float& out_l, float& out_r) {
        std::array<float, 8> taps;
        float sum = 0.0f;
        for (std::size_t i = 0; i < 8; ++i) {
            // The cell at pos_ holds the oldest sample, written one full line length ago; it must
            // be read before the loop below overwrites it. Left and right use different lines,
            // which gives a mono input stereo width.
            taps[i] = lines_[i][pos_[i]];
            sum += taps[i];
        }
        out_l = taps[0] - taps[2] + taps[4] - taps[6];
        out_r = taps[1] - taps[3] + taps[5] - taps[7];
        // Householder feedback mixes every line into every other without changing energy.
        const float mix = sum * (2.0f / 8.0f);
        for (std::size_t i = 0; i < 8; ++i) {
            const float fb = (taps[i] - mix) * gains_[i];
            const float input = (i & 1) ? -in : in;
            lines_[i][pos_[i]] = damp_[i].process(fb) + input;
            if (++pos_[i] == lines_[i].size()) pos_[i] = 0;
        }
    }

  private:
    std::array<std::vector<float>, 8> lines_;
    std::array<std::size_t, 8> pos_{};
    std::array<float, 8> gains_{};
    std::array<LowPass, 8> damp_;
};

}  // namespace

void add_reverb(Loop& loop, float seconds_rt60, float wet, float damping_hz) {
    const std::size_t n = loop.frames();
    if (n == 0) return;
    Fdn fdn(seconds_rt60, damping_hz);
    float l = 0.0f;
    float r = 0.0f;
    // One decay time leaves what rang before the warm-up 60 dB down: at the seam that is a
    // step far below hearing.
    const std::size_t warmup = std::min(n, static_cast<std::size_t>(seconds_rt60 * kRate));
    for (std::size_t i = n - warmup; i < n; ++i) {
        fdn.process(0.5f * (loop.left[i] + loop.right[i]), l, r);
    }
    const float scale = wet * 0.25f;
    for (std::size_t i = 0; i < n; ++i) {
        fdn.process(0.5f * (loop.left[i] + loop.right[i]), l, r);
        // Working in place holds up because the warm-up has already read the dry tail, and each
        // frame is fed to the network before its wet signal is added.
        loop.left[i] += l * scale;
        loop.right[i] += r * scale;
    }
}

namespace {

float peak_of(const std::vector<float>& v) {
    float p = 0.0f;
    for (float s : v) p = std::max(p, std::fabs(s));
    return p;
}

}  // namespace

engine::audio::ClipPtr finish_stereo(std::string name, Loop& loop, float peak) {
    const float p = std::max(peak_of(loop.left), peak_of(loop.right));
    // One scale for both channels keeps the stereo balance: peaks of 0.5 and 2 with a target of
    // 0.8 give 0.4, so 0.2 and 0.8. Silence stays silent instead of dividing by zero.
    const float scale = p > 0.0f ? peak / p : 0.0f;
    std::vector<float> out(loop.frames() * 2);
    for (std::size_t i = 0; i < loop.frames(); ++i) {
        out[2 * i] = loop.left[i] * scale;
        out[2 * i + 1] = loop.right[i] * scale;
    }
    return engine::audio::make_clip(std::move(name), 2, std::move(out));
}

engine::audio::ClipPtr finish_mono(std::string name, std::vector<float>& samples, float peak) {
    const float p = peak_of(samples);
    const float scale = p > 0.0f ? peak / p : 0.0f;
    std::vector<float> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) out[i] = samples[i] * scale;
    return engine::audio::make_clip(std::move(name), 1, std::move(out));
}

}  // namespace art::sound
