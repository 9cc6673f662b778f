/*
 * Fills a clipped rectangle with each material's repeating texture, in list order, so later
 * materials lie over earlier ones.
 */
#include "scenery/MaterialRenderer.hpp"

#include <cmath>

#include "engine/core/Node.hpp"

engine::render::Vec2 MaterialRenderer::Material::GetTextureOffset(const std::string& name) const {
    auto it = textureOffsets.find(name);
    return it == textureOffsets.end() ? engine::render::Vec2{} : it->second;
}

void MaterialRenderer::render(engine::render::Canvas& canvas) {
    const auto origin = node().world_position();
    const engine::render::Rect area{rect.x + origin.x, rect.y + origin.y, rect.w, rect.h};
    canvas.push_clip(area);
    for (const auto& m : materials) {
        // A tile size of zero or less would keep the loops below from ever advancing.
        if (!m.texture || m.tile.x <= 0 || m.tile.y <= 0) continue;
        const auto off = m.GetTextureOffset("_MainTex");
        // Only the fractional part matters: the texture repeats.
        const float fx = (off.x - std::floor(off.x)) * m.tile.x;
        const float fy = (off.y - std::floor(off.y)) * m.tile.y;
        // Starts up to one tile before the edge, and the clip trims the overhang. With 256-unit
        // tiles, an offset of 2.25 shifts by 64 and -0.25 by 192, since floor rounds down.
        for (float y = area.y - fy; y < area.y + area.h; y += m.tile.y)
            for (float x = area.x - fx; x < area.x + area.w; x += m.tile.x)
                canvas.draw_image(m.texture, {x, y, m.tile.x, m.tile.y}, {.alpha = m.alpha});
    }
    canvas.pop_clip();
}
