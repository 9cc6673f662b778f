#pragma once
// Checks a real scene's frames, painted through its still layers and only where they changed
// on every painting thread there is, against the same moments painted whole without layers on
// one thread. For scene tests on an offscreen display.

#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "engine/image/Image.hpp"
#include "engine/render/BandPool.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/SdlDisplay.hpp"

namespace render_test {

// Runs `frames` frames of the engine (each settled by `frame`); after each, the same moment is
// painted again whole (a frame of no time) and must be the same bytes. The layers must not be
// painted again on the way.
template <class Frame>
void ExpectFramesEqualWholeRedraws(engine::core::Engine& engine, engine::render::SdlDisplay& display, int frames,
                                   Frame frame) {
    engine.set_draw_policy(engine::core::DrawPolicy::EveryFrame);
    engine::render::Canvas& canvas = display.canvas();
    frame();
    frame();
    const int layerRenders = canvas.stats().layer_renders;
    for (int i = 0; i < frames; ++i) {
        frame();
        engine::image::Image damaged, whole;
        ASSERT_TRUE(display.capture({0, 0, engine::render::kDesignWidth, engine::render::kDesignHeight}, damaged));
        auto& pool = engine::render::BandPool::shared();
        canvas.set_damage_tracking(false);
        canvas.set_layers_enabled(false);
        pool.set_threads(1);
        engine.run_frame(0);
        pool.set_threads(engine::render::BandPool::hardware_threads());
        canvas.set_damage_tracking(true);
        canvas.set_layers_enabled(true);
        ASSERT_TRUE(display.capture({0, 0, engine::render::kDesignWidth, engine::render::kDesignHeight}, whole));
        ASSERT_EQ(damaged.rgba, whole.rgba) << "frame " << i;
    }
    EXPECT_EQ(canvas.stats().layer_renders, layerRenders);
    engine.set_draw_policy(engine::core::DrawPolicy::OnRequest);
}

}  // namespace render_test
