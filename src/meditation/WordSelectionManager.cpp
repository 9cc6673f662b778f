/*
 * Runs the picking of three feeling words. Each toggle change lands in OnWordValueChanged, which
 * keeps the picked list, the counter, the slider, the labels and the Done button in step. The
 * counter equals the length of the picked list between calls. Hiding the board removes the
 * listeners and then resets the toggles, so the next showing finds them off; Done copies the list
 * into the current painting.
 */
#include "meditation/WordSelectionManager.hpp"

#include <algorithm>

#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/data/Console.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "meditation/MandalaRotator.hpp"
#include "meditation/SetupOption.hpp"

void WordSelectionManager::on_enable() {
    if (_mMandala_Image) {
        _mMandala_Image->set_sprite(MandalaRotator::ChosenMandala());
        _mMandala_Image->node().set_active(true);
    }
    _mCounter = 0;
    if (_mDone_Button) _mDone_Button->set_interactable(false);
    // Only the records are emptied here; the toggles themselves were put back by on_disable.
    _mSelectedWords_List.clear();
    _mSelectedWords_List.reserve(MAX_WORDS_TO_SELECT);
    _mWordToggles_List.clear();
    listeners_.clear();
    if (_mContentPane_Transform)
        for (const auto& child : _mContentPane_Transform->children())
            if (auto* toggle = child->get<Toggle>()) {
                listeners_.emplace_back(toggle, toggle->on_value_changed.add([this, toggle](bool) { OnWordValueChanged(toggle); }));
                _mWordToggles_List.push_back(toggle);
            }
    if (_mProgress_Slider) _mProgress_Slider->set_value(0);
    SetDone(false);
}

void WordSelectionManager::on_disable() {
    // The listeners go first, so the reset that follows is driven by its own direct calls alone.
    for (auto& [toggle, id] : listeners_) toggle->on_value_changed.remove(id);
    listeners_.clear();
    ResetWordSelectionUI();
}

bool WordSelectionManager::Picked(const std::string& word) const {
    return std::find(_mSelectedWords_List.begin(), _mSelectedWords_List.end(), word) != _mSelectedWords_List.end();
}

void WordSelectionManager::SetLabel(Toggle* toggle, bool white) {
    if (auto* label = SetupOption::Label(*toggle)) label->style.color = white ? SetupOption::kWhite : _mBrown_Colour;
}

void WordSelectionManager::SetDone(bool ready) {
    if (!_mDone_Button) return;
    _mDone_Button->set_interactable(ready);
    const auto& children = _mDone_Button->node().children();
    // The picture sits on the button's first child. With fewer than two pictures it is left as it
    // is, and only the button's state changes.
    if (!children.empty() && DoneImages.size() >= 2)
        if (auto* image = children[0]->get<engine::ui::Image>()) image->set_sprite(DoneImages[ready ? 1 : 0]);
}

void WordSelectionManager::OnWordValueChanged(Toggle* toggle) {
    if (!toggle) return;
    const std::string& word = toggle->node().name();
    if (toggle->is_on()) {
        // Turning on a word that is already picked falls through both branches, so it is never
        // counted twice.
        if (_mCounter < MAX_WORDS_TO_SELECT && !Picked(word)) {
            ++_mCounter;
            if (_mProgress_Slider) _mProgress_Slider->set_value(static_cast<float>(_mCounter));
            _mSelectedWords_List.push_back(word);
            SetLabel(toggle, true);
            if (_mCounter == MAX_WORDS_TO_SELECT)
                for (Toggle* other : _mWordToggles_List)
                    if (!Picked(other->node().name())) {
                        // The third pick locks the words that are left. The picked ones stay
                        // interactable, so the user can still change their mind.
                        other->set_interactable(false);
                        SetLabel(other, true);
                    }
            SetDone(_mCounter == MAX_WORDS_TO_SELECT);
        } else if (!Picked(word)) {
            // A fourth word is switched back off without notice; a notified change would call this
            // method again from within itself.
            toggle->set_is_on_without_notify(false);
            SetLabel(toggle, false);
            engine::data::Console::log(std::to_string(_mCounter) + " Words already selected");
        }
        return;
    }
    // A word that was never picked must not lower the counter. ResetWordSelectionUI relies on
    // this, as it calls here for every toggle.
    if (!Picked(word)) return;
    // The remaining words keep their order: dropping the second of "Calm", "Sad", "Safe" leaves
    // "Calm", "Safe", and a new pick goes to the end.
    std::erase(_mSelectedWords_List, word);
    SetLabel(toggle, false);
    --_mCounter;
    if (_mProgress_Slider) _mProgress_Slider->set_value(static_cast<float>(_mCounter));
    SetDone(false);
    // Going from three picks to two unlocks the whole board, and the labels whitened by the lock
    // return to brown unless their word is picked.
    for (Toggle* other : _mWordToggles_List) {
        other->set_interactable(true);
        SetLabel(other, Picked(other->node().name()));
    }
}

void WordSelectionManager::OnDoneButtonClicked() {
    Painting& painting = UserData::User().painting;
    // The words are stored in the order they were picked.
    painting.words = _mSelectedWords_List;
    (void)UserData::SaveUser();
    AppUtility::isSomethingInProgress = false;
}

void WordSelectionManager::ResetWordSelectionUI() {
    for (Toggle* toggle : _mWordToggles_List) {
        toggle->set_is_on_without_notify(false);
        toggle->set_interactable(true);
        // The toggle is already off, so this call takes the unpicking path. With three words
        // picked the counter steps 3, 2, 1, 0, and the other toggles return early.
        OnWordValueChanged(toggle);
    }
    _mSelectedWords_List.clear();
    _mCounter = 0;
    // Covers the toggles that returned early above, so the labels end up brown even when nothing
    // was picked.
    for (Toggle* toggle : _mWordToggles_List) SetLabel(toggle, false);
    if (_mProgress_Slider) _mProgress_Slider->set_value_without_notify(0);
    SetDone(false);
}
