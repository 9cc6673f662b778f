// The music: slow pads of overlapping chords, a few soft bell notes and a long reverb.
// Every piece is one seamless loop (see SynthKit.hpp for how the seam is closed).

#include <array>
#include <vector>

#include "art/sound/Pieces.hpp"
#include "art/sound/SynthKit.hpp"

namespace art::sound {

namespace {

struct Bells {
    int count = 0;
    std::vector<int> scale;  // MIDI notes to pick from
    float decay = 1.0f;      // seconds for the fundamental to fall by 1/e
    float level = 0.3f;
    float width = 0.6f;  // how far apart in the stereo field
};

struct PieceSpec {
    const char* name;
    std::uint64_t seed;
    double seconds;
    std::vector<std::vector<int>> chords;  // evenly spaced over the loop
    float overlap;                         // seconds of cross-fade between chords
    std::array<float, 4> partials;         // harmonic levels of the pad
    float detune;                          // relative detune between left and right
    float cutoff;                          // pad brightness
    float cutoff_wobble;                   // 0..1, a slow tide on the brightness
    float air = 0.0f;                      // level of breathy noise
    Bells bells;
    float rt60 = 4.0f;
    float wet = 0.6f;
};

// One chord: every note a handful of harmonics, left and right detuned against each other
// so the pad shimmers slowly, under a sin^2 rise and cos^2 fall that sum to one with the
// neighbouring chords'.
void render_chord(Loop& loop, const PieceSpec& spec, const std::vector<int>& chord,
                  std::int64_t start, std::int64_t window, std::int64_t fade, Rng& rng) {
    std::vector<float> env(static_cast<std::size_t>(window));
    for (std::int64_t j = 0; j < window; ++j) {
        float e = 1.0f;
        if (j < fade) {
            e = std::sin(0.5f * 3.14159265f * static_cast<float>(j) / static_cast<float>(fade));
            e *= e;
        } else if (j >= window - fade) {
            e = std::cos(0.5f * 3.14159265f * static_cast<float>(j - (window - fade)) /
                         static_cast<float>(fade));
            e *= e;
        }
        env[static_cast<std::size_t>(j)] = e;
    }
    std::vector<float> l(static_cast<std::size_t>(window), 0.0f);
    std::vector<float> r(static_cast<std::size_t>(window), 0.0f);
    float note_level = 1.0f;
    for (int note : chord) {
        const float hz = midi_to_hz(static_cast<float>(note));
        // All partials of a note are harmonics, so one table holds the whole stack (keeping
        // only what lies below 9 kHz), and each side costs one lookup per frame.
        std::vector<float> levels;
        std::vector<float> phases;
        for (std::size_t p = 0; p < spec.partials.size(); ++p) {
            if (hz * static_cast<float>(p + 1) > 9000.0f) break;
            levels.push_back(spec.partials[p] * note_level);
            phases.push_back(rng.uniform());
        }
        const Wavetable wave(levels, phases);
        Osc ol(wave, hz * (1.0f - spec.detune), rng.uniform());
        Osc orr(wave, hz * (1.0f + spec.detune), rng.uniform());
        for (std::size_t j = 0; j < l.size(); ++j) {
            l[j] += ol.next() * env[j];
            r[j] += orr.next() * env[j];
        }
        // Upper notes sit a little further back than the root.
        note_level *= 0.8f;
    }
    loop.add_span(start, l.data(), r.data(), l.size());
}

void render_bells(Loop& loop, const Bells& bells, Rng& rng) {
    if (bells.count <= 0 || bells.scale.empty()) return;
    static constexpr std::array<float, 4> kRatios = {1.0f, 2.0f, 3.01f, 4.17f};
    static constexpr std::array<float, 4> kLevels = {1.0f, 0.35f, 0.12f, 0.05f};
    const auto frames = static_cast<std::int64_t>(loop.frames());
    for (int b = 0; b < bells.count; ++b) {
        // Even spacing with jitter keeps the bells sparse and never bunched.
        const float slot = static_cast<float>(frames) / static_cast<float>(bells.count);
        const auto start =
            static_cast<std::int64_t>(slot * (static_cast<float>(b) + rng.range(0.1f, 0.9f)));
        const int note =
            bells.scale[static_cast<std::size_t>(rng.below(static_cast<int>(bells.scale.size())))];
        const float hz = midi_to_hz(static_cast<float>(note));
        const float level = bells.level * rng.range(0.6f, 1.0f);
        float gl, gr;
        pan_gains(rng.bipolar() * bells.width, gl, gr);
        const float decay = bells.decay * rng.range(0.8f, 1.2f);
        // Five decay times: the bell is below 1% when its tail is faded off.
        const auto length = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(decay * 5.0f * kRate), frames));
        std::vector<float> tone(length, 0.0f);
        for (std::size_t p = 0; p < kRatios.size(); ++p) {
            const float f = hz * kRatios[p];
            if (f > 12000.0f) continue;
            Osc osc(f, rng.uniform());
            // Higher partials die sooner, as on a struck bar, so they need fewer samples.
            const float partial_decay = decay / static_cast<float>(p + 1);
            const float k = std::exp(-1.0f / (partial_decay * kRate));
            const std::size_t n =
                std::min(length, static_cast<std::size_t>(partial_decay * 7.0f * kRate));
            float amp = kLevels[p];
            for (std::size_t j = 0; j < n; ++j) {
                tone[j] += osc.next() * amp;
                amp *= k;
            }
        }
        const std::size_t attack = kRate / 200;
        const std::size_t tail = length / 10;
        for (std::size_t j = 0; j < length; ++j) {
            float g = level;
            if (j < attack) g *= static_cast<float>(j) / static_cast<float>(attack);
            // The last tenth fades to nothing so the cut-off tail cannot click.
            if (j > length - tail) g *= static_cast<float>(length - j) / static_cast<float>(tail);
            tone[j] *= g;
        }
        loop.add_span(start, tone.data(), tone.data(), length, gl, gr);
    }
}

void render_air(Loop& loop, float level, Rng& rng, double seconds) {
    if (level <= 0.0f) return;
    LoopLfo swell(rng, seconds, 1, 4, 3);
    for (std::vector<float>* side : {&loop.left, &loop.right}) {
        std::vector<float> noise(side->size());
        for (float& s : noise) s = rng.bipolar();
        BandPass band(2400.0f, 0.6f);
        LowPass soft(5000.0f);
        filter_circular(noise, kFilterWarmup,
                        [&](float x, std::size_t) { return soft.process(band.process(x)); });
        for (std::size_t i = 0; i < side->size(); ++i) {
            const float s = 0.5f + 0.5f * swell.at(static_cast<std::int64_t>(i));
            (*side)[i] += noise[i] * level * s * s;
        }
    }
}

engine::audio::ClipPtr make_piece(const PieceSpec& spec) {
    Rng rng(spec.seed);
    Loop loop(spec.seconds);
    const auto frames = static_cast<std::int64_t>(loop.frames());
    const auto count = static_cast<std::int64_t>(spec.chords.size());
    const std::int64_t slot = frames / count;
    const auto fade = static_cast<std::int64_t>(spec.overlap * kRate);
    for (std::int64_t k = 0; k < count; ++k) {
        // Each window starts half a fade early, so chord k is at full strength over its slot.
        const std::int64_t start = k * slot - fade / 2;
        const std::int64_t window = (k == count - 1 ? frames - k * slot : slot) + fade;
        render_chord(loop, spec, spec.chords[static_cast<std::size_t>(k)], start, window, fade,
                     rng);
    }
    // A gentle low-pass whose cutoff breathes with a slow tide.
    LoopLfo tide(rng, spec.seconds, 1, 3, 2);
    for (std::vector<float>* side : {&loop.left, &loop.right}) {
        LowPass a(spec.cutoff);
        LowPass b(spec.cutoff);
        filter_circular(*side, kFilterWarmup, [&](float x, std::size_t i) {
            if (i % 64 == 0) {
                const float c = spec.cutoff *
                                (1.0f + spec.cutoff_wobble * tide.at(static_cast<std::int64_t>(i)));
                a.set(c);
                b.set(c);
            }
            return b.process(a.process(x));
        });
    }
    render_air(loop, spec.air, rng, spec.seconds);
    render_bells(loop, spec.bells, rng);
    add_reverb(loop, spec.rt60, spec.wet, 3500.0f);
    return finish_stereo(spec.name, loop, 0.5f);
}

}  // namespace

engine::audio::ClipPtr make_wisp_theme() {
    PieceSpec s{
        "Wisp Theme",
        0x57150001,
        24.0,
        {{41, 48, 57, 64, 67}, {38, 45, 53, 60, 64}, {34, 41, 50, 57, 60}, {36, 43, 50, 55, 57}},
        3.0f,
        {1.0f, 0.45f, 0.2f, 0.08f},
        0.0009f,
        2200.0f,
        0.2f};
    s.bells = {9, {77, 79, 81, 84, 86, 89}, 1.2f, 0.35f, 0.6f};
    s.rt60 = 4.5f;
    s.wet = 0.6f;
    return make_piece(s);
}

engine::audio::ClipPtr make_deep_water() {
    PieceSpec s{
        "Deep Water",
        0x57150002,
        24.0,
        {{38, 45, 52, 53, 57}, {34, 41, 45, 50, 53}, {31, 38, 46, 53, 57}, {33, 40, 45, 50, 52}},
        4.0f,
        {1.0f, 0.3f, 0.1f, 0.04f},
        0.0012f,
        900.0f,
        0.35f};
    s.bells = {6, {62, 65, 67, 69, 72, 74}, 2.0f, 0.25f, 0.5f};
    s.rt60 = 6.0f;
    s.wet = 0.8f;
    return make_piece(s);
}

engine::audio::ClipPtr make_morning_mist() {
    PieceSpec s{
        "Morning Mist",
        0x57150003,
        24.0,
        {{40, 47, 56, 63, 66}, {37, 44, 52, 59, 63}, {33, 40, 49, 56, 59}, {35, 42, 49, 52, 54}},
        3.5f,
        {1.0f, 0.5f, 0.28f, 0.14f},
        0.0008f,
        3200.0f,
        0.25f};
    s.air = 0.12f;
    s.bells = {7, {76, 78, 80, 83, 85, 88}, 0.9f, 0.25f, 0.7f};
    s.rt60 = 5.0f;
    s.wet = 0.7f;
    return make_piece(s);
}

engine::audio::ClipPtr make_starlight() {
    PieceSpec s{
        "Starlight",
        0x57150004,
        24.0,
        {{45, 52, 56, 61}, {42, 49, 52, 56, 57}, {38, 45, 54, 61, 64}, {40, 47, 49, 54, 59}},
        3.0f,
        {1.0f, 0.4f, 0.18f, 0.08f},
        0.001f,
        2600.0f,
        0.2f};
    s.bells = {28, {81, 83, 85, 88, 90, 93, 95, 97}, 0.5f, 0.2f, 0.9f};
    s.rt60 = 5.5f;
    s.wet = 0.75f;
    return make_piece(s);
}

}  // namespace art::sound
