/*
 * Keeps the meditation's length and its switches in step with what is stored. Showing the panel
 * loads the stored values into the controls and listens to the time options; after that a change
 * goes the other way, from control to user record or preferences. SetupOption reads the options'
 * names and colours the labels. The listeners last from on_enable to on_disable, so the two must
 * come in pairs.
 */
#include "meditation/TimeSelectionManager.hpp"

#include "core/state/PlayerPrefManager.hpp"
#include "core/state/PressFeedback.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Toggle.hpp"
#include "meditation/SetupOption.hpp"

void TimeSelectionManager::on_enable() {
    _mTimeToggles_List.clear();
    // Both lists are rebuilt from the pane's children at each showing, so options added to or
    // removed from the pane meanwhile are picked up.
    listeners_.clear();
    if (_mContentPane_Transform)
        for (const auto& child : _mContentPane_Transform->children())
            if (auto* toggle = child->get<Toggle>()) {
                // The returned id is kept beside its toggle because on_disable needs both to take
                // the listener off again.
                listeners_.emplace_back(toggle, toggle->on_value_changed.add([this, toggle](bool) { OnTimeValueChanged(toggle); }));
                _mTimeToggles_List.push_back(toggle);
            }
    const int index = UserData::User().meditation.timeIndex;
    // The stored index is used as a position among the pane's toggles, so the number in an
    // option's name has to equal its place, counted from 0. An index out of range selects nothing
    // here.
    if (index >= 0 && index < static_cast<int>(_mTimeToggles_List.size())) _mTimeToggles_List[index]->set_is_on(true);
    // Every label shows its option's state, whether or not a change ran for it.
    for (Toggle* toggle : _mTimeToggles_List) SetupOption::Colour(*toggle, toggle->is_on());

    if (_mRotateMandala_Toogle) _mRotateMandala_Toogle->set_is_on(PlayerPrefManager::MeditationRotateMandala());
    if (_mScaleMandala_Toggle) _mScaleMandala_Toggle->set_is_on(PlayerPrefManager::MeditationScaleMandala());
    displayTips = PlayerPrefManager::DisplayMeditationTips();
    if (_mTipsToggle) _mTipsToggle->set_is_on(displayTips);
    // The switches' labels follow their state even when setting them changed nothing.
    for (Toggle* sw : {_mRotateMandala_Toogle, _mScaleMandala_Toggle})
        if (sw) SetupOption::Colour(*sw, sw->is_on());
}

void TimeSelectionManager::on_disable() {
    // The listeners capture this object. Left in place, they would pile up with each showing and
    // one change would be handled several times.
    for (auto& [toggle, id] : listeners_) toggle->on_value_changed.remove(id);
    listeners_.clear();
}

void TimeSelectionManager::OnTimeValueChanged(Toggle* toggle) {
    if (!toggle) return;
    // An option going off only loses its colour. The stored time stays until another option goes
    // on, so switching between two options never stores an empty choice.
    if (!toggle->is_on()) {
        SetupOption::Colour(*toggle, false);
        return;
    }
    // A control named "2:10" gives timeIndex 2 and selectedTime 10.
    const auto parts = SetupOption::Read(*toggle, 0);
    const auto minutes = parts ? SetupOption::Number(parts->second) : std::nullopt;
    if (!parts || !minutes) return;  // a malformed option cannot be stored
    SetupOption::Colour(*toggle, true);
    Meditation& meditation = UserData::User().meditation;
    meditation.timeIndex = *SetupOption::Number(parts->first);
    meditation.selectedTime = static_cast<float>(*minutes);
    (void)UserData::SaveUser();
}

void TimeSelectionManager::OnRotateValueChanged() {
    if (!_mRotateMandala_Toogle) return;
    PlayerPrefManager::MeditationRotateMandala(_mRotateMandala_Toogle->is_on());
    SetupOption::Colour(*_mRotateMandala_Toogle, _mRotateMandala_Toogle->is_on());
}

void TimeSelectionManager::OnScaleValueChanged() {
    if (!_mScaleMandala_Toggle) return;
    PlayerPrefManager::MeditationScaleMandala(_mScaleMandala_Toggle->is_on());
    SetupOption::Colour(*_mScaleMandala_Toggle, _mScaleMandala_Toggle->is_on());
}

void TimeSelectionManager::OnShowTipsValueChanged() {
    if (!_mTipsToggle) return;
    displayTips = _mTipsToggle->is_on();
    PlayerPrefManager::DisplayMeditationTips(displayTips);
}

void TimeSelectionManager::OnButtonClickedDownState(Node* control) {
    // A toggle that is not interactable gives no press feedback. A control without a Toggle is not
    // held back by this test.
    if (auto* toggle = control ? control->get<Toggle>() : nullptr; toggle && !toggle->interactable()) return;
    PressFeedback::Down(control, PressFeedback::kStep);
}

void TimeSelectionManager::OnButtonClickedUpState(Node* control) {
    if (auto* toggle = control ? control->get<Toggle>() : nullptr; toggle && !toggle->interactable()) return;
    PressFeedback::Up(control, PressFeedback::kStep);
}
