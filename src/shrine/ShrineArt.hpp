#pragma once
// ShrineArt: the Shrine's pictures, drawn by code: the night room with its pillars, lanterns
// and high windows, the sliding doors, the fox statue, the two halls, the flames, pots and
// fires of the hall of enlightenment, the zen statue and lamps, and the mist texture that
// drifts over the floor. Pure drawing; main thread only (it draws on the canvas).

#include "engine/image/Image.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Sprite.hpp"

class ShrineArt {
public:
    using Canvas = engine::render::Canvas;
    using Rect = engine::render::Rect;
    using Vec2 = engine::render::Vec2;

    // Room units to screen: screen x = kCentreX - (x - cameraX) * kScale.
    static constexpr float kScale = 1500;
    static constexpr float kCentreX = 960;
    static constexpr float kFloorY = 850;
    static float ScreenX(float roomX, float cameraX) { return kCentreX - (roomX - cameraX) * kScale; }

    // The room behind everything, seen from a camera at `cameraX`.
    static void Room(Canvas& canvas, float cameraX, float time);
    // A doorway centred at `centreX` standing on the floor; `open` (0 shut .. 1 open) lets the
    // warm light through; `leftShift` and `rightShift` slide the leaves (design units).
    static void Doorway(Canvas& canvas, float centreX, float width, float height, float leftShift,
                        float rightShift, bool doubleLeaf, float glow, float time);
    static void FoxStatue(Canvas& canvas, Vec2 feet, float scale);
    static void Sign(Canvas& canvas, Rect r);

    // The painting hall and the hall of enlightenment backdrops.
    // The painting hall comes in two parts: what never changes, and its lanterns' light.
    static void PaintingHallStill(Canvas& canvas, Rect area);
    static void PaintingHallLanterns(Canvas& canvas, Rect area, float time);
    static void EnlightenmentHall(Canvas& canvas, Rect area, float turn, float time);
    // A hall door leaf in its frame: `shift` is how far it has slid (design units).
    static void HallDoor(Canvas& canvas, Rect frame, float shift);

    static engine::ui::Sprite Flame(bool lit);
    static engine::ui::Sprite Pot(bool active);
    static engine::ui::Sprite Fire(int level);
    static engine::ui::Sprite Statue(int zenLevel);
    static engine::ui::Sprite Lamp(int zenLevel);
    static engine::ui::Sprite Frame();

    static engine::image::Image MistTexture();
};
