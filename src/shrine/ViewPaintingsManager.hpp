#pragma once
// ViewPaintingsManager: feeds the painting hall's recycling list: one placeholder entry per
// saved painting, item views made only for the visible part and filled with the painting at
// their index each time they come into view (the picture decoded and scaled to 561 by 305).
// So that a card coming into view does not stall the frame while the wall scrolls, its
// picture is decoded and scaled a band of rows a frame; the card shows `loadingPicture` until
// it is ready. It sits on the list's node; the hall layout sets `list`, the loading picture
// and the zoom panel handed to every card. Main thread only.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/image/Image.hpp"
#include "engine/image/PngRowDecoder.hpp"
#include "engine/ui/Sprite.hpp"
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
    // The work a frame may do on pictures: one band of rows, about 1.5 ms of decoding or 1 ms
    // of scaling for a painting of the canvas's size.
    static constexpr int kDecodeRowsPerFrame = 150;
    static constexpr int kScaleRowsPerFrame = 80;

    engine::ui::RecyclingList* list = nullptr;
    // The item template: builds a new view's children (texts first, picture second).
    std::function<void(engine::core::Node&)> itemTemplate;
    engine::core::Node* zoomPanel = nullptr;
    engine::ui::Image* zoomImage = nullptr;
    engine::ui::Text* zoomCaption = nullptr;
    engine::ui::Sprite loadingPicture;  // a card's picture while its painting is being made
    std::vector<MyListItemModel> Data;
    // Pictures decoded and shown so far, and those still being made, for tests and benchmarks.
    int decodedPictures = 0;
    std::size_t PicturesInProgress() const { return pictures_.size(); }

    void RetrieveDataAndUpdate(int count);
    MyListItemViewsHolder& CreateViewsHolder(engine::core::Node& view, int itemIndex);
    void UpdateViewsHolder(MyListItemViewsHolder& newOrRecycled);
    void AddItemsAt(int index, const std::vector<MyListItemModel>& items);
    void RemoveItemsFrom(int index, int count);
    void SetItems(const std::vector<MyListItemModel>& items);
    void OnDataRetrieved(const std::vector<MyListItemModel>& newItems);

    void start() override;
    void update() override;

private:
    struct PictureJob {
        MyListItemViewsHolder* holder = nullptr;
        std::string file;
        engine::image::PngRowDecoder decoder;
        std::optional<engine::image::Image> decoded;
        engine::image::Image scaled;
        int scaledRows = 0;
    };
    void MakePictures();
    engine::core::Routine FillAfter(double seconds, int count);
    void Changed();
    std::map<engine::core::Node*, MyListItemViewsHolder> holders_;
    std::deque<PictureJob> pictures_;
};
