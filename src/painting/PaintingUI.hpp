#pragma once
// PaintingUI: one painting card of the painting hall. It holds the painting it shows and, on a
// tap, opens the shared zoom panel with the full picture and a caption strip, unless another
// overlay is up (`isShowingPainting`, process-wide). The hall sets the card's painting and the
// zoom panel's parts; main thread only.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/data/DateTime.hpp"
#include "painting/PaintingInfo.hpp"

namespace engine::core {
class Node;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class PaintingUI : public engine::core::Controller {
public:
    static inline bool isShowingPainting = false;

    engine::core::Node* m_PaintingPanel_Image = nullptr;  // the zoom panel
    engine::ui::Image* m_PaintingZoomedPanel_Image = nullptr;
    engine::ui::Text* m_stripText = nullptr;
    PaintingInfo _mPaintingInfo;

    void SetValues(const PaintingInfo& paintingInfo);
    void OnMouseDown() { OnPaintingClicked(); }
    void OnPaintingClicked();
    void ShowZoomedInPainting();
    void SetStripText();
    std::string WordString() const;

    // The phone's date forms (month/day/year, as an English-language phone writes them):
    // "3/5/2026" and "3/5/2026 6:04:09 PM".
    static std::string ShortDate(const engine::data::DateTime& when);
    static std::string GeneralDateTime(const engine::data::DateTime& when);
};
