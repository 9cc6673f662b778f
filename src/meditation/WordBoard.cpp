/*
 * Lays out the feeling-word board by code and wires its parts into a WordSelectionManager, which
 * then runs the picking. The widgets are created as nodes under the given panel, and the manager's
 * fields are pointed at them as they are made. Names and child order matter here, since the
 * manager finds words by node name and the Done picture by position. The caller gets references to
 * the manager, card and button and still has to bind the button's click.
 */
#include "meditation/WordBoard.hpp"

#include <vector>

#include "art/mandala/MandalaArt.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "map/SharedWidgets.hpp"
#include "meditation/DojoArt.hpp"
#include "meditation/DojoLayout.hpp"
#include "meditation/WordSelectionManager.hpp"

using engine::render::FontWeight;
using engine::render::HAlign;
using namespace engine::ui;
using L = DojoLayout;

const std::vector<std::string>& WordBoard::Words() {
    // Built on the first call and handed out by reference from then on. The order here is the
    // order on the board, row by row.
    static const std::vector<std::string> words = {
        "Calm",  "Peaceful", "Hopeful", "Grateful", "Content",     "Joyful",     "Loved",    "Relaxed",
        "Curious", "Proud",  "Energetic", "Inspired", "Tired",     "Anxious",    "Sad",      "Lonely",
        "Worried", "Overwhelmed", "Frustrated", "Restless", "Confused", "Numb", "Safe", "Brave"};
    return words;
}

WordBoard::Parts WordBoard::Build(Node& panel, const std::string& title, PressHandler down, PressHandler up) {
    const Theme& t = theme();
    // The mandala pictures are made by code; the board shows the one chosen for the meditation.
    art::MandalaArt::Publish();
    Node& card = L::Card(panel, "Card", {230, 20}, {1400, 900});
    L::Title(card, title, {0, 80}, 1200);
    L::Body(card, "Pick three words. They become the colours of your painting.", {0, 140}, {1200, 50});
    // The manager goes on the panel rather than the card, so it is the panel's showing and hiding
    // that starts and resets the picking.
    auto& words = panel.add<WordSelectionManager>();

    Node& mandala = L::Place(card, "_mMandala_Image", {0, 0}, {130, 125}, {170, 170});
    auto& image = mandala.add<Image>();
    image.raycast_target = false;
    words._mMandala_Image = &image;

    Node& pane = L::Place(card, "_mContentPane_Transform", {0.5f, 0}, {0, 440}, {1260, 420});
    const auto& list = Words();
    // Six chips to a row, so 24 words fill four rows. Word 13, "Anxious", has column 1 and row 2
    // and lands at x 315, y 262. Steps of 210 and 106 leave gaps of 16 and 22 between chips of 194
    // by 84.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const float col = static_cast<float>(i % 6), row = static_cast<float>(i / 6);
        // The longest words take a smaller size so they keep clear of the chip's edge.
        const float fontSize = list[i].size() > 10 ? 25.0f : 28.0f;
        // The word is both the chip's name and its label; the name is what gets stored as the
        // picked word.
        L::Chip(pane, list[i], list[i], {0, 0}, {105.0f + col * 210, 50.0f + row * 106}, {194, 84}, fontSize);
    }
    words._mContentPane_Transform = &pane;

    Node& slider = L::Place(card, "_mProgress_Slider", {0.5f, 1}, {-170, -100}, {420, 40});
    // The range ends at 3 to match MAX_WORDS_TO_SELECT and has to change with it. The slider only
    // displays progress, so the user cannot move it.
    auto& progress = slider.add<Slider>(0, 3, 0);
    progress.whole_numbers = true;
    progress.set_interactable(false);
    words._mProgress_Slider = &progress;

    Node& done = L::Place(card, "OnDoneButtonClicked", {0.5f, 1}, {300, -100}, {320, 92});
    auto& button = done.add<Button>("", Button::Look::None);
    // The face must stay the first child of the button's node, before the caption, because SetDone
    // swaps the picture on child 0.
    Node& face = L::Stretch(done, "Face");
    auto& faceImage = face.add<Image>();
    faceImage.raycast_target = false;
    faceImage.preserve_aspect = false;
    Node& caption = L::Stretch(done, "Label");
    caption.add<Text>("Done", text_style(t.font_button, t.text_on_accent, FontWeight::Bold, HAlign::Center));
    const auto doneImages = DojoArt::DoneImages();
    words.DoneImages.assign(doneImages.begin(), doneImages.end());
    faceImage.set_sprite(doneImages[0]);
    words._mDone_Button = &button;
    SharedWidgets::BindPressFeedback(button, std::move(down), std::move(up));
    return {words, card, button};
}
