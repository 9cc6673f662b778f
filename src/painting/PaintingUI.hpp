#pragma once
// PaintingUI: one painting card of the painting hall. A touch on it opens the zoom panel with
// the painting and its caption, unless a zoomed painting (or another overlay) is already open
// (`isShowingPainting`, which the hall clears when the panel closes). The hall sets each
// card's painting with SetValues. Main thread only.

#include <string>

#include "engine/core/Controller.hpp"
#include "painting/PaintingInfo.hpp"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class PaintingUI : public engine::core::Controller {
public:
    static inline bool isShowingPainting = false;

    engine::ui::Image* m_PaintingPanel_Image = nullptr;        // the zoom panel
    engine::ui::Image* m_PaintingZoomedPanel_Image = nullptr;  // the zoomed painting
    engine::ui::Text* m_caption = nullptr;
    PaintingInfo _mPaintingInfo;

    void SetValues(const PaintingInfo& paintingInfo) { _mPaintingInfo = paintingInfo; }
    void OnMouseDown() { OnPaintingClicked(); }
    void OnPaintingClicked();
    void ShowZoomedInPainting();
    void SetStripText();
    std::string WordString() const;
};
