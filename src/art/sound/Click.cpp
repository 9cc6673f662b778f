// The button click: a short, soft wooden "tock" rather than a sharp tick.

#include <vector>

#include "art/sound/Pieces.hpp"
#include "art/sound/SynthKit.hpp"

namespace art::sound {

engine::audio::ClipPtr make_soft_click() {
    const auto n = static_cast<std::size_t>(0.08 * kRate);
    std::vector<float> out(n);
    Rng rng(0x434c4943);
    Osc knock;
    Osc body(480.0f);
    BandPass tap(3200.0f, 1.2f);
    for (std::size_t j = 0; j < n; ++j) {
        const float t = static_cast<float>(j) / kRate;
        // The pitch drops quickly, which the ear hears as a knock on something hollow.
        knock.set_hz(900.0f + 600.0f * std::exp(-t / 0.006f));
        const float attack = std::min(1.0f, t / 0.0008f);
        const float main = knock.next() * std::exp(-t / 0.011f);
        const float low = body.next() * 0.35f * std::exp(-t / 0.02f);
        const float noise = tap.process(rng.bipolar()) * 0.5f * std::exp(-t / 0.0015f);
        float s = (main + low + noise) * attack;
        // The last 10 ms close to silence so the click ends on zero.
        const float tail = static_cast<float>(n - j) / (0.01f * kRate);
        if (tail < 1.0f) s *= tail;
        out[j] = s;
    }
    return finish_mono("Click", out, 0.5f);
}

}  // namespace art::sound
