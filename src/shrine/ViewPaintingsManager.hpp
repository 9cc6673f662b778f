#pragma once
// ViewPaintingsManager: feeds the painting hall's recycling list: one placeholder entry per
// saved painting, item views made only for the visible part and filled with the painting at
// their index each time they come into view (the picture decoded and scaled to 561 by 305).
// It sits on the list's node; the hall layout sets `list` and the zoom panel handed to every
// card. Main thread only.

#include <functional>
#include <map>
#include <vector>

#include "engine/core/Controller.hpp"
#include "shrine/MyListItemModel.hpp"
#include "shrine/MyListItemViewsHolder.hpp"

namespace engine::ui {
class Image;
class RecyclingList;
class Text;
}  // namespace engine::ui

class ViewPaintingsManager : public engine::core::Controller {
public:
    static constexpr int kPictureWidth = 561;
    static constexpr int kPictureHeight = 305;

    engine::ui::RecyclingList* list = nullptr;
    // The item template: builds a new view's children (texts first, picture second).
    std::function<void(engine::core::Node&)> itemTemplate;
    engine::core::Node* zoomPanel = nullptr;
    engine::ui::Image* zoomImage = nullptr;
    engine::ui::Text* zoomCaption = nullptr;
    std::vector<MyListItemModel> Data;
    // Pictures decoded so far, for tests and benchmarks.
    int decodedPictures = 0;

    void RetrieveDataAndUpdate(int count);
    MyListItemViewsHolder& CreateViewsHolder(engine::core::Node& view, int itemIndex);
    void UpdateViewsHolder(MyListItemViewsHolder& newOrRecycled);
    void AddItemsAt(int index, const std::vector<MyListItemModel>& items);
    void RemoveItemsFrom(int index, int count);
    void SetItems(const std::vector<MyListItemModel>& items);
    void OnDataRetrieved(const std::vector<MyListItemModel>& newItems);

    void start() override;

private:
    engine::core::Routine FillAfter(double seconds, int count);
    void Changed();
    std::map<engine::core::Node*, MyListItemViewsHolder> holders_;
};
