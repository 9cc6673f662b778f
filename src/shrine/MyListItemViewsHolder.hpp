#pragma once
// MyListItemViewsHolder: one item view of the painting hall's list, the views of an item the
// list made or reused: its root (with the card's PaintingUI), the first child's three texts
// (brush, words, date) and the second child's picture. Held by ViewPaintingsManager; main
// thread only.

#include <cstdint>

namespace engine::core {
class Node;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
class PaintingUI;

struct MyListItemViewsHolder {
    int itemIndex = -1;
    engine::core::Node* root = nullptr;
    engine::ui::Text* titleText = nullptr;         // "TitleText": the brush
    engine::ui::Image* backgroundImage = nullptr;  // "BackgroundImage": the picture
    engine::ui::Text* wordsText = nullptr;
    engine::ui::Text* dateText = nullptr;
    PaintingUI* paintingUI = nullptr;

    // Finds the views under `root` by their paths.
    void CollectViews();
    // What the card shows (its texts and picture), as the key of the card's layer.
    std::uint64_t ContentKey() const;
};
