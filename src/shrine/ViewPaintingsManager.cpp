#include "shrine/ViewPaintingsManager.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/image/Resize.hpp"
#include "engine/render/ImageHandle.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RecyclingList.hpp"
#include "engine/ui/Text.hpp"
#include "painting/PaintingUI.hpp"
#include "shrine/CardLayer.hpp"

using engine::core::Node;

void MyListItemViewsHolder::CollectViews() {
    if (!root) return;
    paintingUI = root->get<PaintingUI>();
    if (Node* texts = root->find("Texts")) {
        if (Node* n = texts->find("TitleText")) titleText = n->get<engine::ui::Text>();
        if (Node* n = texts->find("WordsText")) wordsText = n->get<engine::ui::Text>();
        if (Node* n = texts->find("DateText")) dateText = n->get<engine::ui::Text>();
    }
    if (Node* n = root->find("Picture/BackgroundImage")) backgroundImage = n->get<engine::ui::Image>();
}

std::uint64_t MyListItemViewsHolder::ContentKey() const {
    std::uint64_t key = 0;
    auto mix = [&key](std::uint64_t v) { key = (key ^ v) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull; };
    for (const engine::ui::Text* text : {titleText, wordsText, dateText})
        if (text) mix(std::hash<std::string>{}(text->text()));
    if (backgroundImage) {
        const engine::ui::Sprite& shown = backgroundImage->sprite();
        mix(std::hash<std::string>{}(shown.name));
        mix(shown.image.id());
        mix(shown.image.version());
        mix(static_cast<bool>(shown.draw));
    }
    return key;
}

void ViewPaintingsManager::start() {
    Data.clear();
    if (!list) list = node().get<engine::ui::RecyclingList>();
    if (list) {
        list->create = [this](engine::core::Node& view, int index) { CreateViewsHolder(view, index); };
        list->update = [this](engine::core::Node& view, int index) {
            auto it = holders_.find(&view);
            if (it == holders_.end()) return;
            it->second.itemIndex = index;
            UpdateViewsHolder(it->second);
        };
    }
    RetrieveDataAndUpdate(static_cast<int>(UserData::User().painting.saved.size()));
}

void ViewPaintingsManager::update() { MakePictures(); }

// One band a frame, for the oldest picture waiting: rows decoded, or rows scaled once it is.
void ViewPaintingsManager::MakePictures() {
    if (pictures_.empty()) return;
    PictureJob& job = pictures_.front();
    if (!job.decoded) {
        auto finished = job.decoder.decode_rows(kDecodeRowsPerFrame);
        if (!finished) {  // a broken file: the card keeps the template's look
            pictures_.pop_front();
            return;
        }
        if (!*finished) return;
        job.decoded = job.decoder.take();
        job.scaled = engine::image::Image(kPictureWidth, kPictureHeight);
        return;
    }
    const int end = std::min(job.scaledRows + kScaleRowsPerFrame, kPictureHeight);
    engine::image::resize_bilinear_rows(*job.decoded, job.scaled, job.scaledRows, end);
    job.scaledRows = end;
    if (end < kPictureHeight) return;
    ++decodedPictures;
    job.holder->backgroundImage->preserve_aspect = false;
    job.holder->backgroundImage->set_sprite({job.file, engine::render::ImageHandle(std::move(job.scaled)), {}});
    pictures_.pop_front();
}

void ViewPaintingsManager::RetrieveDataAndUpdate(int count) {
    if (list) list->drag_enabled = count > 3;
    start_routine(FillAfter(0.5, count));
}

engine::core::Routine ViewPaintingsManager::FillAfter(double seconds, int count) {
    co_await engine::core::wait(seconds);
    OnDataRetrieved(std::vector<MyListItemModel>(std::max(0, count)));
}

MyListItemViewsHolder& ViewPaintingsManager::CreateViewsHolder(engine::core::Node& view, int itemIndex) {
    MyListItemViewsHolder& holder = holders_[&view];
    holder.root = &view;
    holder.itemIndex = itemIndex;
    view.set_active(true);
    if (itemTemplate) itemTemplate(view);
    holder.CollectViews();
    if (auto* layer = view.get<CardLayer>()) layer->key = [&holder] { return holder.ContentKey(); };
    if (holder.paintingUI) {
        holder.paintingUI->m_PaintingPanel_Image = zoomPanel;
        holder.paintingUI->m_PaintingZoomedPanel_Image = zoomImage;
        holder.paintingUI->m_stripText = zoomCaption;
    }
    return holder;
}

void ViewPaintingsManager::UpdateViewsHolder(MyListItemViewsHolder& holder) {
    if (!holder.root) return;
    holder.root->set_name(std::to_string(holder.itemIndex));
    if (!AppUtility::hasSomePaintingToShow) return;
    auto& saved = UserData::User().painting.saved;
    if (holder.itemIndex < 0 || holder.itemIndex >= static_cast<int>(saved.size())) {
        if (holder.backgroundImage) holder.backgroundImage->set_sprite({});
        return;
    }
    const PaintingInfo& painting = saved[holder.itemIndex];
    if (painting.bytes.empty()) return;
    if (holder.paintingUI) holder.paintingUI->SetValues(painting);
    if (holder.backgroundImage) {
        // A recycled view may still be making the picture of the painting it showed before.
        MyListItemViewsHolder* self = &holder;
        std::erase_if(pictures_, [self](const PictureJob& job) { return job.holder == self; });
        if (auto decoder = engine::image::PngRowDecoder::open(painting.bytes)) {
            holder.backgroundImage->set_sprite(loadingPicture);
            pictures_.push_back({self, painting.file, std::move(*decoder), std::nullopt, {}, 0});
        }
    }
    std::string words;
    for (const auto& w : painting.user_painting_words) {
        if (!words.empty()) words += ", ";
        if (w) words += w->text;
    }
    if (holder.titleText) holder.titleText->set_text(painting.brush.value_or(""));
    if (holder.wordsText) holder.wordsText->set_text(words);
    if (holder.dateText) holder.dateText->set_text(PaintingUI::GeneralDateTime(painting.created_at));
}

void ViewPaintingsManager::Changed() {
    if (list) list->set_count(static_cast<int>(Data.size()));
}

void ViewPaintingsManager::AddItemsAt(int index, const std::vector<MyListItemModel>& items) {
    index = std::clamp(index, 0, static_cast<int>(Data.size()));
    Data.insert(Data.begin() + index, items.begin(), items.end());
    Changed();
}

void ViewPaintingsManager::RemoveItemsFrom(int index, int count) {
    index = std::clamp(index, 0, static_cast<int>(Data.size()));
    count = std::clamp(count, 0, static_cast<int>(Data.size()) - index);
    Data.erase(Data.begin() + index, Data.begin() + index + count);
    Changed();
}

void ViewPaintingsManager::SetItems(const std::vector<MyListItemModel>& items) {
    Data = items;
    Changed();
}

void ViewPaintingsManager::OnDataRetrieved(const std::vector<MyListItemModel>& newItems) {
    AddItemsAt(static_cast<int>(Data.size()), newItems);
}
