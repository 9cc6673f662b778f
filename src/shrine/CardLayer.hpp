#pragma once
// CardLayer: draws one card of the painting hall's wall (its node and everything below it)
// through a moving layer, so that a scrolling wall copies each card's finished picture to its
// new place instead of painting its frame, picture and caption again. `key` says what the card
// shows; the layer is painted again when it changes (and when the canvas needs it, see
// Canvas::begin_moving_layer). It goes on the card's root node, after its RectTransform, and
// lives and is recycled with the card view, so there is one layer per view, never one per
// painting. Main thread only.

#include <cstdint>
#include <functional>

#include "engine/core/Controller.hpp"
#include "engine/render/Layer.hpp"

class CardLayer : public engine::core::Controller {
public:
    std::function<std::uint64_t()> key;

    void render(engine::render::Canvas& canvas) override;
    void render_late(engine::render::Canvas& canvas) override;

private:
    engine::render::Layer layer_;
    bool open_ = false;
};
