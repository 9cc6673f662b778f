#pragma once
// Tool: a tool of the tool bar (a pencil, the bucket, a stamp). It holds what the drawing tool
// needs to work with it (feature, line settings, picture, sound), shows its icon on a round
// button, lights up while chosen; the scene binds its click to the drawing tool.
// Main thread only.

#include <string>

#include "engine/audio/Clip.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Sprite.hpp"
#include "painting/kit/Line.hpp"

namespace painting_kit {

class Tool : public engine::ui::Button {
public:
    enum Feature { Line = 0, Fill = 1, Stamp = 2 };

    Tool() : engine::ui::Button("", Look::None) {}

    Feature feature = Line;
    bool useAsCursor = false;  // the cursor keeps its own picture (not the tool's)
    bool createPaintLines = true;
    bool roundedEdges = true;  // a tap leaves a dot
    bool enableContentsShadow = false;
    bool repeatedTexture = false;
    LineMaterial drawMaterial = LineMaterial::Ink;
    float lineThicknessFactor = 1;
    LineTextureMode lineTextureMode = LineTextureMode::Stretch;
    float cursorRotation = 0;
    engine::ui::Sprite brushSprite;
    engine::audio::ClipPtr audioClip;
    std::string title;  // shown under the icon
    bool selected = false;

    void EnableSelection() { selected = true; }
    void DisableSelection() { selected = false; }

    void render(engine::render::Canvas& canvas) override;
    std::string_view automation_kind() const override { return "button"; }
};

}  // namespace painting_kit
