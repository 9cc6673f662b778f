#pragma once
// WordSelectionManager: the board of feeling words. Each word is an on/off control under the
// content pane, named by its text; the user picks exactly three, in order, and Done stores
// them as the words of the current painting. With three picked the other words rest and Done
// wakes; unpicking one wakes them all again. The board starts empty each time it is shown.
// The scene sets its fields and binds Done (before the flow that sends the words). Main
// thread only.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/render/Types.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::core {
class Node;
}
namespace engine::ui {
class Button;
class Image;
class Slider;
class Toggle;
}  // namespace engine::ui

class WordSelectionManager : public engine::core::Controller {
public:
    using Toggle = engine::ui::Toggle;

    engine::core::Node* _mContentPane_Transform = nullptr;
    engine::ui::Image* _mMandala_Image = nullptr;
    engine::ui::Button* _mDone_Button = nullptr;
    engine::ui::Slider* _mProgress_Slider = nullptr;
    int _mCounter = 0;
    std::vector<std::string> _mSelectedWords_List;
    std::vector<Toggle*> _mWordToggles_List;
    engine::render::Color _mBrown_Colour{161, 79, 26, 255};
    std::vector<engine::ui::Sprite> DoneImages;  // 0: not ready, 1: ready
    static constexpr int MAX_WORDS_TO_SELECT = 3;

    void OnWordValueChanged(Toggle* toggle);
    void OnDoneButtonClicked();
    void ResetWordSelectionUI();

    void on_enable() override;
    void on_disable() override;

private:
    void SetDone(bool ready);
    void SetLabel(Toggle* toggle, bool white);
    bool Picked(const std::string& word) const;
    std::vector<std::pair<Toggle*, int>> listeners_;
};
