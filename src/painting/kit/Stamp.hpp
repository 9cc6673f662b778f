#pragma once
// Stamp: one pressed stamp (a star, a heart...). It owns its picture's name, colour, place,
// size and turn, and paints itself. The drawing tool makes it on a press. Main thread only.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/render/Types.hpp"
#include "painting/kit/Layered.hpp"

namespace painting_kit {

class Stamp : public engine::core::Controller, public Layered {
public:
    static constexpr float kSize = 84;

    std::string sprite;  // the picture (StampArt); empty: none
    engine::render::Color color{255, 255, 255, 255};
    engine::render::Vec2 position;  // the centre, in the painting area's units
    float rotation = 0;             // degrees about z
    float size = kSize;
    int sortingOrder = 0;

    bool HasSprite() const { return !sprite.empty(); }
    int SortingOrder() const override { return sortingOrder; }
    void Paint(engine::render::Canvas& canvas) const override;
};

}  // namespace painting_kit
