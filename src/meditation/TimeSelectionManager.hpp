#pragma once
// TimeSelectionManager: the time chooser of the meditation set-up. Its options are on/off
// controls under the content pane named "index:minutes"; the chosen one is stored in the
// user's meditation record at once. It also holds the three switches of the practice: the
// tips, the turning and the breathing of the mandala, stored in the preferences. It sets
// itself up each time its panel is shown and lets go of the options when hidden. The scene
// sets its fields and binds the switches. Main thread only.

#include <utility>
#include <vector>

#include "engine/core/Controller.hpp"

namespace engine::core {
class Node;
}
namespace engine::ui {
class Toggle;
}

class TimeSelectionManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;
    using Toggle = engine::ui::Toggle;

    Node* _mContentPane_Transform = nullptr;
    Toggle* _mRotateMandala_Toogle = nullptr;
    Toggle* _mScaleMandala_Toggle = nullptr;
    Toggle* _mTipsToggle = nullptr;
    std::vector<Toggle*> _mTimeToggles_List;
    bool displayTips = true;

    void OnTimeValueChanged(Toggle* toggle);
    void OnRotateValueChanged();
    void OnScaleValueChanged();
    void OnShowTipsValueChanged();
    void OnButtonClickedDownState(Node* control);
    void OnButtonClickedUpState(Node* control);

    void on_enable() override;
    void on_disable() override;

private:
    std::vector<std::pair<Toggle*, int>> listeners_;
};
