#pragma once
// ViewPaintingsManager: feeds the painting hall's recycling list: one placeholder entry per
// saved painting, item views made only for the visible part and filled with the painting at
// their index each time they come into view (the picture decoded and scaled to 561 by 305).
// So that a card coming into view does not stall the frame while the wall scrolls, its
// picture is made on a worker thread (engine::image::PictureMaker) and shown in the first frame
// after it is ready; the card shows `loadingPicture` until then. A view that is recycled drops
// the picture it was waiting for, so nothing is held per painting, only per view. Headless, a
// picture is shown at a frame fixed in advance (as many frames as the work would take at a band
// of rows a frame, one picture after another), waiting for the worker if need be, so that runs
// repeat exactly. It sits on the list's node; the hall layout sets `list`, the loading picture
// and the zoom panel handed to every card. Main thread only.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/image/Image.hpp"
#include "engine/image/PictureMaker.hpp"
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
    // The headless schedule: a picture takes a frame for each band of this many rows decoded,
    // then one for each band scaled.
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
    // Whether a picture is shown as soon as it is made (a window) or at its frame fixed in
    // advance (headless, the default there).
    std::optional<bool> showWhenMade;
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
        std::uint64_t ticket = 0;
        long long frame = 0;  // headless: the frame it is shown in
        std::optional<engine::image::PictureMaker::Made> made;
    };
    void MakePictures();
    engine::core::Routine FillAfter(double seconds, int count);
    void Changed();
    std::map<engine::core::Node*, MyListItemViewsHolder> holders_;
    std::deque<PictureJob> pictures_;
    engine::image::PictureMaker maker_;
    long long frame_ = 0;  // frames that MakePictures ran in
};
