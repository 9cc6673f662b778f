#pragma once
// History: the undo and redo history of one shape's drawing contents. An element records an
// added mark (type 0: the mark's node) or a fill (type 1: the part's node, the colour and
// sorting order given and the ones it replaced). The history keeps at most kCapacity elements;
// the oldest fall off (their marks stay, they can no longer be undone). Undone marks are only
// hidden, so a redo brings them back; a new action drops the redo side and its hidden marks.
// The drawing tool calls it; the undo and redo buttons follow it. Main thread only.

#include <deque>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Types.hpp"

namespace engine::ui {
class Button;
}

namespace painting_kit {

struct HistoryElement {
    enum Type { Added = 0, Filled = 1 };
    engine::core::Ref<engine::core::Node> object;
    int type = Added;
    engine::render::Color color;
    int sortingOrder = 0;
    engine::render::Color previousColor;
    int previousSortingOrder = 0;
    int previousLastPartSortingOrder = 0;
};

class History : public engine::core::Controller {
public:
    static constexpr std::size_t kCapacity = 200;

    // The tool bar's buttons, shared by every history of the scene.
    static inline engine::core::Ref<engine::ui::Button> undoButton;
    static inline engine::core::Ref<engine::ui::Button> redoButton;

    void AddToPool(HistoryElement element);
    HistoryElement* GetLastElement();
    void RemoveLastElement();
    void CleanPool();
    void CheckUnDoRedoButtonsStatus() const;

    // Moves the last element to the redo side and gives it; false when there is none.
    bool TakeForUndo(HistoryElement& out);
    // Moves the last undone element back and gives it; false when there is none.
    bool TakeForRedo(HistoryElement& out);

    std::size_t Count() const { return pool_.size(); }
    std::size_t RedoCount() const { return redo_.size(); }

private:
    void DropRedo();
    std::deque<HistoryElement> pool_;
    std::vector<HistoryElement> redo_;
};

}  // namespace painting_kit
