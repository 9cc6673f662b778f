// The nature sounds: a filtered-noise bed for the body of each sound and many small
// synthesised events (drops, bubbles, bird calls) for its detail, each a seamless loop.

#include <vector>

#include "art/sound/Pieces.hpp"
#include "art/sound/SynthKit.hpp"

namespace art::sound {

namespace {

// Independent noise for each side, with a shared part so the bed feels wide but whole.
void noise_bed(Loop& loop, Rng& rng, float shared) {
    // Assigns instead of adding, so this has to run before anything else goes into the loop. The
    // two weights add to one: at shared = 0.7 the common part has a power of 0.49 against 0.09 for
    // a side's own noise, a correlation near 0.85, while 0.4 gives about 0.31.
    for (std::size_t i = 0; i < loop.frames(); ++i) {
        const float c = rng.bipolar() * shared;
        loop.left[i] = c + rng.bipolar() * (1.0f - shared);
        loop.right[i] = c + rng.bipolar() * (1.0f - shared);
    }
}

// Places a mono event, already rendered, into the loop at `start` with a pan.
void place(Loop& loop, std::int64_t start, const std::vector<float>& event, float pan) {
    float gl, gr;
    pan_gains(pan, gl, gr);
    // Both sides get the same samples and differ only in gain. Callers choose `start` without
    // leaving room for the event's length, so a span may run past the loop's end and add_span has
    // to take that.
    loop.add_span(start, event.data(), event.data(), event.size(), gl, gr);
}

// A tone whose pitch moves from `from` to `to` (Hz) over `seconds`, shaped by a sin^2
// envelope, with an optional second harmonic.
std::vector<float> glide(float from, float to, float seconds, float level, float harmonic,
                         float vibrato_hz = 0.0f, float vibrato_depth = 0.0f) {
    const auto n = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> out(n);
    Osc tone(from);
    Osc over(2.0f * from);
    // With no vibrato the oscillator still needs a frequency; 1 Hz is arbitrary, since a depth of
    // zero means it never advances.
    Osc vib(vibrato_hz > 0.0f ? vibrato_hz : 1.0f);
    for (std::size_t j = 0; j < n; ++j) {
        const float u = static_cast<float>(j) / static_cast<float>(n);
        float f = from + (to - from) * u;
        if (vibrato_depth > 0.0f) f *= 1.0f + vibrato_depth * vib.next();
        tone.set_hz(f);
        over.set_hz(2.0f * f);
        // Squaring the half sine gives zero level and zero slope at the start and, to within a
        // frame, at the end, so events need no fade of their own when placed.
        const float e = std::sin(3.14159265f * u);
        out[j] = (tone.next() + harmonic * over.next()) * level * e * e;
    }
    return out;
}

}  // namespace

// The order of the layers matters: the bed is written and filtered in place first, since filtering
// later would also dull the drops; rumble and drops are then added, and the reverb comes last so
// that it covers them all.
engine::audio::ClipPtr make_rain_loop() {
    constexpr double kSeconds = 12.0;
    Rng rng(0x5241494e);
    Loop loop(kSeconds);
    noise_bed(loop, rng, 0.5f);
    LoopLfo intensity(rng, kSeconds, 1, 5, 3);
    for (std::vector<float>* side : {&loop.left, &loop.right}) {
        // Filters are created per side so neither channel inherits the other's state, while the
        // shared `intensity` makes both swell together.
        HighPass hp(350.0f);
        LowPass a(5200.0f);
        LowPass b(7000.0f);
        filter_circular(*side, kFilterWarmup, [&](float x, std::size_t i) {
            const float level = 0.3f * (1.0f + 0.15f * intensity.at(static_cast<std::int64_t>(i)));
            return b.process(a.process(hp.process(x))) * level;
        });
    }
    // The distant roar beneath the patter.
    std::vector<float> rumble(loop.frames());
    for (float& s : rumble) s = rng.bipolar();
    LowPass r1(180.0f);
    LowPass r2(240.0f);
    filter_circular(rumble, kFilterWarmup,
                    [&](float x, std::size_t) { return r2.process(r1.process(x)) * 1.6f; });
    for (std::size_t i = 0; i < loop.frames(); ++i) {
        loop.left[i] += rumble[i];
        loop.right[i] += rumble[i];
    }
    const auto frames = static_cast<std::int64_t>(loop.frames());
    // Light drops: quick high plinks, most of them faint.
    const int light = static_cast<int>(kSeconds * 140);
    for (int d = 0; d < light; ++d) {
        // The exponent spreads pitches evenly by ratio from 1800 to 5400 Hz: 0.5 gives about 3118,
        // not the midpoint 3600.
        const float hz = 1800.0f * std::pow(3.0f, rng.uniform());
        const float tau = rng.range(0.002f, 0.007f);
        const float u = rng.uniform();
        // The cube pushes levels towards the floor: u = 0.5 gives 0.0675, while the top is 0.26.
        const float level = 0.04f + 0.22f * u * u * u;
        // Six time constants bring the drop down to about 0.25 percent of its level, low enough to
        // stop without a fade.
        const auto n = static_cast<std::size_t>(tau * 6.0f * kRate);
        std::vector<float> drop(n);
        Osc osc(hz, rng.uniform());
        // Factor per frame that takes `amp` down to 1/e over tau seconds, with one multiplication
        // instead of an exp call each time.
        const float k = std::exp(-1.0f / (tau * kRate));
        float amp = level;
        for (std::size_t j = 0; j < n; ++j) {
            const float attack = std::min(1.0f, static_cast<float>(j) / 24.0f);
            drop[j] = osc.next() * amp * attack;
            amp *= k;
        }
        place(loop, static_cast<std::int64_t>(rng.uniform() * static_cast<float>(frames)), drop,
              rng.bipolar() * 0.9f);
    }
    // Nearer drops into puddles: a lower note that rises as the bubble closes.
    const int heavy = static_cast<int>(kSeconds * 5);
    for (int d = 0; d < heavy; ++d) {
        const float hz = rng.range(700.0f, 1400.0f);
        const float seconds = rng.range(0.03f, 0.07f);
        std::vector<float> plop =
            glide(hz, hz * rng.range(1.3f, 1.8f), seconds, rng.range(0.15f, 0.35f), 0.0f);
        place(loop, static_cast<std::int64_t>(rng.uniform() * static_cast<float>(frames)), plop,
              rng.bipolar() * 0.7f);
    }
    add_reverb(loop, 1.2f, 0.25f, 4000.0f);
    return finish_stereo("Rain Loop", loop, 0.45f);
}

engine::audio::ClipPtr make_mountain_stream() {
    constexpr double kSeconds = 12.0;
    Rng rng(0x53545245);
    Loop loop(kSeconds);
    noise_bed(loop, rng, 0.4f);
    // Turbulence: the body's loudness flickers a few times a second.
    std::vector<float> flicker(loop.frames());
    for (float& s : flicker) s = rng.bipolar();
    LowPass f1(6.0f);
    LowPass f2(9.0f);
    // Cutoffs of 6 and 9 Hz settle slowly, hence two seconds of warm-up. This has to finish before
    // the bed is filtered, because that pass reads `flicker` by frame.
    filter_circular(flicker, kRate * 2,
                    [&](float x, std::size_t) { return f2.process(f1.process(x)); });
    LoopLfo spray(rng, kSeconds, 2, 6, 3);
    for (std::vector<float>* side : {&loop.left, &loop.right}) {
        BandPass body(850.0f, 0.45f);
        HighPass hiss_hp(2600.0f);
        LowPass hiss_lp(6500.0f);
        filter_circular(*side, kFilterWarmup, [&](float x, std::size_t i) {
            // fabs turns dips into swells, so the flicker can only raise the body above its 0.45
            // floor. Little of the noise survives the two low-passes, hence the factor of 6: a
            // value of -0.1 gives a gain of 1.05.
            const float b = body.process(x) * (0.45f + 6.0f * std::fabs(flicker[i]));
            const float h = hiss_lp.process(hiss_hp.process(x)) *
                            (0.09f + 0.04f * spray.at(static_cast<std::int64_t>(i)));
            return b * 0.5f + h;
        });
    }
    // Bubbles: short rising chirps, the gurgle of water over stones.
    const auto frames = static_cast<std::int64_t>(loop.frames());
    const int bubbles = static_cast<int>(kSeconds * 90);
    for (int d = 0; d < bubbles; ++d) {
        const float hz = 350.0f * std::pow(5.0f, rng.uniform());
        const float u = rng.uniform();
        // Squaring u keeps louder bubbles rare: levels run from 0.03 to 0.19, and u = 0.5 gives
        // 0.07.
        std::vector<float> chirp = glide(hz, hz * rng.range(1.2f, 2.2f), rng.range(0.012f, 0.045f),
                                         0.03f + 0.16f * u * u, 0.0f);
        place(loop, static_cast<std::int64_t>(rng.uniform() * static_cast<float>(frames)), chirp,
              rng.bipolar() * 0.8f);
    }
    add_reverb(loop, 0.8f, 0.2f, 5000.0f);
    return finish_stereo("Mountain Stream", loop, 0.45f);
}

engine::audio::ClipPtr make_forest_birds() {
    constexpr double kSeconds = 20.0;
    Rng rng(0x42495244);
    Loop loop(kSeconds);
    // Wind in the trees: a low, slowly swelling rush with a little leaf rustle on top.
    LoopLfo wind(rng, kSeconds, 1, 4, 3);
    LoopLfo leaves(rng, kSeconds, 2, 8, 3);
    noise_bed(loop, rng, 0.7f);
    for (std::vector<float>* side : {&loop.left, &loop.right}) {
        LowPass w1(320.0f);
        LowPass w2(420.0f);
        HighPass l1(3200.0f);
        filter_circular(*side, kFilterWarmup, [&](float x, std::size_t i) {
            const auto t = static_cast<std::int64_t>(i);
            const float gust = 0.6f + 0.4f * wind.at(t);
            // Cutting off the negative half leaves stretches with no rustle at all, so the leaves
            // come and go.
            const float rustle = std::max(0.0f, leaves.at(t));
            return w2.process(w1.process(x)) * 0.8f * gust + l1.process(x) * 0.04f * rustle;
        });
    }
    const auto frames = static_cast<std::int64_t>(loop.frames());
    const int songs = 14;
    for (int s = 0; s < songs; ++s) {
        const float slot = static_cast<float>(frames) / songs;
        // A slot is about 1.43 s. Starting within its first 70 percent keeps song starts at least
        // 0.43 s apart, though a long song can still run into the next, and the last can run past
        // the loop's end.
        auto t = static_cast<std::int64_t>(slot * (static_cast<float>(s) + rng.range(0.0f, 0.7f)));
        const float pan = rng.bipolar() * 0.85f;
        const float near = rng.range(0.35f, 1.0f);
        switch (rng.below(3)) {
            case 0: {  // a run of quick falling chirps
                const int n = 3 + rng.below(4);
                const float top = rng.range(4200.0f, 5200.0f);
                const float low = rng.range(2800.0f, 3400.0f);
                for (int c = 0; c < n; ++c) {
                    const float dur = rng.range(0.05f, 0.08f);
                    place(loop, t, glide(top, low, dur, 0.3f * near, 0.12f), pan);
                    t += static_cast<std::int64_t>((dur + rng.range(0.05f, 0.09f)) * kRate);
                }
                break;
            }
            case 1: {  // a clear two- or three-note whistle
                const int n = 2 + rng.below(2);
                float f = rng.range(2200.0f, 3200.0f);
                for (int c = 0; c < n; ++c) {
                    const float dur = rng.range(0.2f, 0.35f);
                    const float to = f * rng.range(0.85f, 1.15f);
                    place(loop, t, glide(f, to, dur, 0.28f * near, 0.06f, 6.0f, 0.015f), pan);
                    t += static_cast<std::int64_t>((dur + rng.range(0.06f, 0.15f)) * kRate);
                    // The next note starts relative to where this one ended, from 10 percent below
                    // to 25 percent above, so the phrase wanders instead of repeating a pitch.
                    f = to * rng.range(0.9f, 1.25f);
                }
                break;
            }
            default: {  // a soft trill, the tone pulsing twenty-odd times a second
                const float dur = rng.range(0.5f, 0.9f);
                const float f = rng.range(4500.0f, 5500.0f);
                std::vector<float> trill = glide(f, f * 0.9f, dur, 0.22f * near, 0.05f);
                const float rate = rng.range(20.0f, 28.0f);
                Osc pulse(rate, 0.75f);
                for (float& x : trill) {
                    // Maps a pulse of -1..1 to 0..1, and the squaring below narrows each beat: a
                    // pulse value of 0 leaves 0.25. This multiplies the envelope glide already
                    // applied, so the trill as a whole still swells and fades.
                    const float p = 0.5f + 0.5f * pulse.next();
                    x *= p * p;
                }
                place(loop, t, trill, pan);
                break;
            }
        }
    }
    add_reverb(loop, 1.6f, 0.35f, 6000.0f);
    return finish_stereo("Forest Birds", loop, 0.45f);
}

engine::audio::ClipPtr make_ocean_waves() {
    constexpr double kSeconds = 24.0;
    constexpr int kWaves = 3;
    Rng rng(0x57415645);
    Loop loop(kSeconds);
    const auto frames = static_cast<std::int64_t>(loop.frames());
    // Each wave: a slow rise to the break and a long wash back, summed circularly.
    std::vector<float> env_l(loop.frames(), 0.0f);
    std::vector<float> env_r(loop.frames(), 0.0f);
    for (int w = 0; w < kWaves; ++w) {
        // Waves sit 8 s apart, each shifted by up to 0.48 s, so the first can get a negative
        // start.
        const auto start = static_cast<std::int64_t>(
            (static_cast<double>(w) + rng.range(-0.06f, 0.06f)) * frames / kWaves);
        const float rise = rng.range(2.6f, 3.4f);
        const float fall = rng.range(3.5f, 4.5f);
        const float height = rng.range(0.75f, 1.0f);
        float gl, gr;
        pan_gains(rng.bipolar() * 0.4f, gl, gr);
        // Between 13.1 and 16.9 s: longer than the spacing, so one wave's wash runs under the next
        // one's rise, and shorter than the loop, so a wave never laps itself.
        const auto n = static_cast<std::int64_t>((rise + fall * 3.0f) * kRate);
        for (std::int64_t j = 0; j < n; ++j) {
            const float t = static_cast<float>(j) / kRate;
            float e;
            if (t < rise) {
                const float u = t / rise;
                // Smoothstep: flat at both ends, 0.5 halfway, and reaching 1 just where the decay
                // below takes over from 1.
                e = u * u * (3.0f - 2.0f * u);
            } else {
                e = std::exp(-(t - rise) / fall * 1.6f);
            }
            // The last half-second closes to zero so a wave never ends abruptly.
            const float end = std::min(1.0f, static_cast<float>(n - j) / (0.5f * kRate));
            std::int64_t k = (start + j) % frames;
            // C++ gives a remainder the sign of the dividend: with 100 frames, -3 % 100 is -3,
            // which this turns into 97.
            if (k < 0) k += frames;
            env_l[static_cast<std::size_t>(k)] += e * height * gl * end;
            env_r[static_cast<std::size_t>(k)] += e * height * gr * end;
        }
    }
    noise_bed(loop, rng, 0.7f);
    int side_index = 0;
    for (std::vector<float>* side : {&loop.left, &loop.right}) {
        const std::vector<float>& env = side_index++ == 0 ? env_l : env_r;
        LowPass a(400.0f);
        LowPass b(400.0f);
        HighPass foam_hp(3000.0f);
        filter_circular(*side, kFilterWarmup, [&](float x, std::size_t i) {
            const float e = env[i];
            // Cutoffs are reset every 32 frames rather than on each one, which is enough for
            // envelopes that move over seconds. As e goes from 0 to 1, the first cutoff climbs
            // from 250 to 2850 Hz.
            if (i % 32 == 0) {
                // The water brightens as the wave breaks.
                a.set(250.0f + 2600.0f * e);
                b.set(300.0f + 3000.0f * e);
            }
            const float body = b.process(a.process(x)) * (0.12f + e);
            // Cubing ties the foam to the crest: at e = 0.5 its gain is 0.031 against 0.25 at e =
            // 1, while the body has 0.62 and 1.12.
            const float foam = foam_hp.process(x) * 0.25f * e * e * e;
            return body + foam;
        });
    }
    add_reverb(loop, 1.5f, 0.3f, 4500.0f);
    return finish_stereo("Ocean Waves", loop, 0.45f);
}

}  // namespace art::sound
