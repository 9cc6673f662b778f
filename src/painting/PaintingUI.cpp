/*
 * A tap decodes the card's PNG bytes into the zoomed image, turns the panel on and writes a
 * one-line caption of brush, words and date. The flag set by the tap is shared by all cards and
 * nothing in these methods clears it, so taps on any card are ignored until it is set back to
 * false.
 */
#include "painting/PaintingUI.hpp"

#include <cstdio>

#include "engine/core/Node.hpp"
#include "engine/image/Png.hpp"
#include "engine/render/ImageHandle.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

void PaintingUI::SetValues(const PaintingInfo& paintingInfo) { _mPaintingInfo = paintingInfo; }

void PaintingUI::OnPaintingClicked() {
    if (isShowingPainting) return;
    isShowingPainting = true;
    ShowZoomedInPainting();
}

void PaintingUI::ShowZoomedInPainting() {
    if (m_PaintingZoomedPanel_Image) {
        auto decoded = engine::image::decode_png(_mPaintingInfo.bytes);
        // A failed decode sets an empty sprite, so the picture of an earlier card does not stay
        // above this card's caption.
        m_PaintingZoomedPanel_Image->set_sprite(
            decoded ? engine::ui::Sprite{_mPaintingInfo.file, engine::render::ImageHandle(std::move(*decoded)), {}}
                    : engine::ui::Sprite{});
    }
    if (m_PaintingPanel_Image) m_PaintingPanel_Image->set_active(true);
    SetStripText();
}

void PaintingUI::SetStripText() {
    if (!m_stripText) return;
    char line[256];
    const std::string brush = "Brush: " + _mPaintingInfo.brush.value_or("");
    const std::string words = "Words: " + WordString();
    // The widths are minimums: shorter fields are padded, longer ones push the rest along, and the
    // whole line is cut at 255 characters.
    std::snprintf(line, sizeof line, "%-20s %30s %20s", brush.c_str(), words.c_str(),
                  ShortDate(_mPaintingInfo.created_at).c_str());
    m_stripText->set_text(line);
}

std::string PaintingUI::WordString() const {
    std::string out;
    for (const auto& w : _mPaintingInfo.user_painting_words) {
        if (!out.empty()) out += ", ";
        if (w) out += w->text;
    }
    return out;
}

std::string PaintingUI::ShortDate(const engine::data::DateTime& when) {
    return std::to_string(when.Month()) + "/" + std::to_string(when.Day()) + "/" + std::to_string(when.Year());
}

std::string PaintingUI::GeneralDateTime(const engine::data::DateTime& when) {
    char time[32];
    // Hours 0 and 12 both print as 12 and 18 prints as 6; AM or PM comes from the 24-hour value.
    const int hour = when.Hour() % 12 == 0 ? 12 : when.Hour() % 12;
    std::snprintf(time, sizeof time, " %d:%02d:%02d %s", hour, when.Minute(), when.Second(),
                  when.Hour() < 12 ? "AM" : "PM");
    return ShortDate(when) + time;
}
