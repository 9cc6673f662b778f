/*
 * Keeps two stacks: undo moves the newest element from the pool to the redo side, redo moves it
 * back, and each public change ends by refreshing the buttons.
 */
#include "painting/kit/History.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"

namespace painting_kit {

// An Added element here holds a hidden mark that nothing could bring back after the clear, so its
// node goes too; a Filled element points at a part of the shape, which must stay.
void History::DropRedo() {
    for (auto& e : redo_)
        if (e.type == HistoryElement::Added)
            if (auto* n = e.object.get()) n->destroy();
    redo_.clear();
}

void History::AddToPool(HistoryElement element) {
    DropRedo();
    pool_.push_back(std::move(element));
    while (pool_.size() > kCapacity) pool_.pop_front();
    CheckUnDoRedoButtonsStatus();
}

HistoryElement* History::GetLastElement() { return pool_.empty() ? nullptr : &pool_.back(); }

void History::RemoveLastElement() {
    if (!pool_.empty()) pool_.pop_back();
    CheckUnDoRedoButtonsStatus();
}

void History::CleanPool() {
    pool_.clear();
    DropRedo();
    CheckUnDoRedoButtonsStatus();
}

bool History::TakeForUndo(HistoryElement& out) {
    if (pool_.empty()) return false;
    out = pool_.back();
    pool_.pop_back();
    redo_.push_back(out);
    CheckUnDoRedoButtonsStatus();
    return true;
}

bool History::TakeForRedo(HistoryElement& out) {
    if (redo_.empty()) return false;
    out = redo_.back();
    redo_.pop_back();
    // Pushed directly, because AddToPool would drop the remaining redo elements.
    pool_.push_back(out);
    CheckUnDoRedoButtonsStatus();
    return true;
}

void History::CheckUnDoRedoButtonsStatus() const {
    if (auto* b = undoButton.get()) b->set_interactable(!pool_.empty());
    if (auto* b = redoButton.get()) b->set_interactable(!redo_.empty());
}

}  // namespace painting_kit
