#include "painting/PaintingUI.hpp"

#include "engine/core/Node.hpp"
#include "engine/image/Png.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "painting/PaintingManager.hpp"

void PaintingUI::OnPaintingClicked() {
    if (isShowingPainting) return;
    isShowingPainting = true;
    ShowZoomedInPainting();
}

void PaintingUI::ShowZoomedInPainting() {
    if (m_PaintingZoomedPanel_Image) {
        auto image = engine::image::decode_png(_mPaintingInfo.bytes);
        if (image) m_PaintingZoomedPanel_Image->set_sprite({_mPaintingInfo.file, engine::render::ImageHandle(std::move(image.value())), {}});
        if (auto* rt = engine::ui::RectTransform::of(m_PaintingZoomedPanel_Image->node())) rt->pivot = {0.5f, 0.5f};
    }
    if (m_PaintingPanel_Image) m_PaintingPanel_Image->node().set_active(true);
    SetStripText();
}

std::string PaintingUI::WordString() const {
    std::string out;
    for (const auto& w : _mPaintingInfo.user_painting_words) {
        if (!out.empty()) out += ", ";
        if (w) out += w->text;
    }
    return out;
}

void PaintingUI::SetStripText() {
    if (!m_caption) return;
    m_caption->set_text(PaintingManager::StripText(_mPaintingInfo.brush.value_or(""), WordString(),
                                                   PaintingManager::ShortDate(_mPaintingInfo.created_at)));
}
