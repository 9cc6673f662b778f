#pragma once
// MapArt: the world map drawn by code. The landscape (a twilight valley with mountains, a
// river, meadows and the winding path that links the five places) and the picture of each
// place: the Oracle's stone, the forest of the Dojo, the journal, the painting easel and the
// Shrine in its three levels. Pictures are Sprites that draw themselves into any rectangle;
// the places sit at fixed points of the 1920x1080 design so the path meets them. Stateless;
// anyone may draw with it between a display's begin_frame and end_frame.

#include <array>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Sprite.hpp"

class MapArt {
public:
    using Vec2 = engine::render::Vec2;

    // Where each place stands (the foot of its picture), in opening order.
    static constexpr Vec2 kOracleSite{300, 800};
    static constexpr Vec2 kForestSite{640, 560};
    static constexpr Vec2 kJournalSite{990, 790};
    static constexpr Vec2 kPaintingSite{1330, 600};
    static constexpr Vec2 kShrineSite{1640, 440};
    // Where Wisp waits on the map.
    static constexpr Vec2 kWispSpot{560, 968};

    // The whole valley in `area`; `time` (seconds) moves the stars, water and fireflies.
    static void Landscape(engine::render::Canvas& canvas, engine::render::Rect area, float time);
    // The valley in two parts: what never moves (kept in a layer), and what moves with `time`
    // drawn over it: twinkling stars, glints on the river, grass in the wind, fireflies.
    static void LandscapeStill(engine::render::Canvas& canvas, engine::render::Rect area);
    static void LandscapeLive(engine::render::Canvas& canvas, engine::render::Rect area, float time);

    static engine::ui::Sprite OracleStone();
    static engine::ui::Sprite Forest();
    static engine::ui::Sprite Journal();
    static engine::ui::Sprite Easel();
    // level 1 a quiet stone shrine, 2 with its lanterns lit, 3 golden and glowing.
    static engine::ui::Sprite Shrine(int level);
    static std::array<engine::ui::Sprite, 3> ShrineLevels();

    // Small pictures of the map's controls.
    static engine::ui::Sprite Speaker();
    static engine::ui::Sprite MutedMark();
    static engine::ui::Sprite Door();
    static engine::ui::Sprite Gear();
    // A name plate under a place.
    static void Plate(engine::render::Canvas& canvas, engine::render::Rect r);
};
