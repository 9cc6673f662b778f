#pragma once
// MaterialRenderer: draws a textured view: a rectangle filled with each of its materials'
// main texture, tiled and shifted by the texture's offset (offsets wrap, so they may grow
// without bound). Scenes set it up; MaterialScroller moves the offsets. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/ImageHandle.hpp"

class MaterialRenderer : public engine::core::Controller {
public:
    struct Material {
        engine::render::ImageHandle texture;  // drawn as "_MainTex"
        engine::render::Vec2 tile{256, 256};  // size of one repeat, design units
        float alpha = 1;
        std::map<std::string, engine::render::Vec2> textureOffsets;  // in texture widths

        engine::render::Vec2 GetTextureOffset(const std::string& name) const;
        void SetTextureOffset(const std::string& name, engine::render::Vec2 offset) { textureOffsets[name] = offset; }
    };

    engine::render::Rect rect;  // where the view draws, relative to the node's position
    std::vector<Material> materials;

    void render(engine::render::Canvas& canvas) override;
};
