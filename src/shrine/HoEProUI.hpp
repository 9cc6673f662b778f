#pragma once
// HoEProUI: a board of the hall of enlightenment driven by three integer preferences named
// after its activity (" tier", " activity", " pace"): every frame it reads them and shows the
// rank, the counter and the lit fires of the tier; its canvas shows while the player stands at
// it (`inDaZone`). Fields are set when the hall is laid out; main thread only.

#include <string>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::core {
class Node;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class HoEProUI : public engine::core::Controller {
public:
    std::string activityName, activityTitle, activityCount;
    engine::core::Node* canvas = nullptr;
    engine::ui::Sprite Flame1, Flame0;  // lit, unlit
    engine::ui::Text *Header = nullptr, *Rank = nullptr, *Counter = nullptr, *Title1 = nullptr, *Title2 = nullptr;
    std::vector<engine::ui::Image*> noviceFires;      // three
    std::vector<engine::ui::Image*> apprenticeFires;  // six
    bool inDaZone = false;
    int freshPing = 0, freshActivity = 0, freshPace = 0;

    void start() override;
    void update() override;
};
