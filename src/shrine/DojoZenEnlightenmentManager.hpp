#pragma once
// DojoZenEnlightenmentManager: the zen display of the hall of enlightenment. When the hall
// starts it walks its boards in order through ZenLevel with each board's tier, then shows the
// statue and lamps of the zen level and the label of the last tier processed. Fields are set
// when the hall is laid out; main thread only.

#include <array>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/render/Types.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
class StatisticsManager;

class DojoZenEnlightenmentManager : public engine::core::Controller {
public:
    std::vector<StatisticsManager*> boards;
    std::array<engine::ui::Sprite, 3> statuePictures, lampPictures;  // index: zen level - 1
    engine::ui::Image* m_statueImage = nullptr;
    std::vector<engine::ui::Image*> m_lampImages;
    engine::ui::Text* m_zenLabel = nullptr;
    engine::render::Vec2 labelPosition{0, 0};  // the label's anchored position
    int m_ZenLevel = 1;
    int apprenticeSubLevel = 0;
    int masterSubLevel = 0;

    void ZenLevel(int level);
    void start() override;
};
