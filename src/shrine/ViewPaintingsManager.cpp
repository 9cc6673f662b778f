/*
 * Fills the cards of the paintings list and brings in their pictures without decoding them on the
 * main thread. After a short delay Data receives one placeholder per saved painting, and the list
 * then asks for views through the two callbacks set in start(). Each update of a view writes its
 * texts and queues a picture job with the worker; MakePictures() collects the results every frame
 * and puts them on the cards. Jobs point at entries of holders_, so those entries must stay in
 * place while a job is pending.
 */
#include "shrine/ViewPaintingsManager.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/image/PngRowDecoder.hpp"
#include "engine/render/ImageHandle.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RecyclingList.hpp"
#include "engine/ui/Text.hpp"
#include "painting/PaintingUI.hpp"
#include "shrine/CardLayer.hpp"

using engine::core::Node;

// Looks the parts up by the names the item template gives them, so it has to run after the
// template. A part that is not found leaves its pointer as it was, and the users of these pointers
// check for null.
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

// Combines all that the card shows into one number, which CardLayer gets as its key. Each value is
// mixed into the result so far, so the order of the parts counts as well. Whatever a card newly
// displays has to be mixed in here, or the key will not reflect its changes.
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
        // The callbacks are in place before any count is set, since RetrieveDataAndUpdate() fills
        // Data only after its delay.
        list->create = [this](engine::core::Node& view, int index) { CreateViewsHolder(view, index); };
        list->update = [this](engine::core::Node& view, int index) {
            auto it = holders_.find(&view);
            if (it == holders_.end()) return;
            // Stored first, because UpdateViewsHolder() takes the painting's index from the
            // holder.
            it->second.itemIndex = index;
            UpdateViewsHolder(it->second);
        };
    }
    RetrieveDataAndUpdate(static_cast<int>(UserData::User().painting.saved.size()));
}

void ViewPaintingsManager::update() { MakePictures(); }

// The pictures made since the last frame are shown, in the order they were asked for; headless,
// each at its frame.
void ViewPaintingsManager::MakePictures() {
    ++frame_;
    if (pictures_.empty()) return;
    // Results are matched by ticket; one whose job was dropped in the meantime finds no partner
    // and is discarded.
    for (auto& made : maker_.take())
        for (PictureJob& job : pictures_)
            if (job.ticket == made.ticket) job.made = std::move(made);
    const bool whenMade = showWhenMade.value_or(!engine().headless());
    auto show = [this](PictureJob& job) {
        // A failed picture leaves the card's sprite alone and is not counted, but its job is still
        // removed by the caller.
        if (!job.made || !job.made->ok) return;  // nothing came of it: the card keeps the template look
        ++decodedPictures;
        job.holder->backgroundImage->preserve_aspect = false;
        // The picture is moved out of the job, so a job can be shown only once; both callers drop
        // it right afterwards. backgroundImage needs no check, as jobs are queued only for holders
        // that have one.
        job.holder->backgroundImage->set_sprite({job.file, engine::render::ImageHandle(std::move(job.made->picture)), {}});
    };
    if (whenMade) {
        // Goes through all jobs, so a slow picture does not hold back later ones that are ready.
        std::erase_if(pictures_, [&show](PictureJob& job) {
            if (job.made) show(job);
            return job.made.has_value();
        });
        return;
    }
    // Frames rise along the queue, so the loop can stop at the first job that is not yet due. A
    // due picture that is not ready is waited for here, which keeps the frame it appears in fixed.
    while (!pictures_.empty() && pictures_.front().frame <= frame_) {
        PictureJob& job = pictures_.front();
        if (!job.made) job.made = maker_.wait(job.ticket);
        show(job);
        pictures_.pop_front();
    }
}

void ViewPaintingsManager::RetrieveDataAndUpdate(int count) {
    // Up to three cards the list cannot be dragged.
    if (list) list->drag_enabled = count > 3;
    start_routine(FillAfter(0.5, count));
}

engine::core::Routine ViewPaintingsManager::FillAfter(double seconds, int count) {
    co_await engine::core::wait(seconds);
    // The lower limit of 0 matters: a negative count would turn into a huge vector size.
    OnDataRetrieved(std::vector<MyListItemModel>(std::max(0, count)));
}

MyListItemViewsHolder& ViewPaintingsManager::CreateViewsHolder(engine::core::Node& view, int itemIndex) {
    // References to map entries stay valid while others are added. The key callback and the
    // picture jobs rely on that, so a container that moves its elements would leave them dangling.
    MyListItemViewsHolder& holder = holders_[&view];
    holder.root = &view;
    holder.itemIndex = itemIndex;
    view.set_active(true);
    if (itemTemplate) itemTemplate(view);
    holder.CollectViews();
    if (auto* layer = view.get<CardLayer>()) layer->key = [&holder] { return holder.ContentKey(); };
    if (holder.paintingUI) {
        // All cards share the one zoom panel, its image and its caption.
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
    // The count was taken when the list started, so an index may no longer have a painting; its
    // card then gets an empty picture.
    if (holder.itemIndex < 0 || holder.itemIndex >= static_cast<int>(saved.size())) {
        if (holder.backgroundImage) holder.backgroundImage->set_sprite({});
        return;
    }
    const PaintingInfo& painting = saved[holder.itemIndex];
    if (painting.bytes.empty()) return;
    if (holder.paintingUI) holder.paintingUI->SetValues(painting);
    if (holder.backgroundImage) {
        // A recycled view may still be waiting for the picture of the painting it showed before.
        MyListItemViewsHolder* self = &holder;
        // This also keeps the queue at one job per holder. Without it, the earlier painting's
        // picture could arrive late and cover the new one.
        std::erase_if(pictures_, [this, self](const PictureJob& job) {
            if (job.holder == self) maker_.cancel(job.ticket);
            return job.holder == self;
        });
        if (auto size = engine::image::PngRowDecoder::size_of(painting.bytes)) {
            holder.backgroundImage->set_sprite(loadingPicture);
            // Headless, after the one before it, at a band of rows a frame.
            const long long start = std::max(frame_, pictures_.empty() ? 0 : pictures_.back().frame) + 1;
            // Rounds up to whole bands, at least one. A PNG 1000 rows high takes 7 frames to
            // decode and 305 rows take 4 to scale, 11 in all. Asked for in frame 20 with an empty
            // queue, it starts in 21 and is shown in 21 + 11 - 1 = 31; a second one like it starts
            // in 32 and is shown in 42.
            const auto bands = [](int rows, int band) { return static_cast<long long>((std::max(rows, 1) + band - 1) / band); };
            const long long frames = bands(size->height, kDecodeRowsPerFrame) + bands(kPictureHeight, kScaleRowsPerFrame);
            const std::uint64_t ticket = maker_.ask(painting.bytes, kPictureWidth, kPictureHeight);
            pictures_.push_back({self, painting.file, ticket, start + frames - 1, std::nullopt});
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

// Every method that alters Data ends here, because the list learns its length only through this
// call.
void ViewPaintingsManager::Changed() {
    if (list) list->set_count(static_cast<int>(Data.size()));
}

void ViewPaintingsManager::AddItemsAt(int index, const std::vector<MyListItemModel>& items) {
    // An index outside the range is moved to the nearest end: 10 in a list of 4 appends.
    index = std::clamp(index, 0, static_cast<int>(Data.size()));
    Data.insert(Data.begin() + index, items.begin(), items.end());
    Changed();
}

void ViewPaintingsManager::RemoveItemsFrom(int index, int count) {
    index = std::clamp(index, 0, static_cast<int>(Data.size()));
    // Limited after the index, since it depends on what remains behind it: with 5 entries, index 3
    // and count 9 remove the last 2.
    count = std::clamp(count, 0, static_cast<int>(Data.size()) - index);
    Data.erase(Data.begin() + index, Data.begin() + index + count);
    Changed();
}

void ViewPaintingsManager::SetItems(const std::vector<MyListItemModel>& items) {
    Data = items;
    Changed();
}

// Appends to what is there and replaces nothing; start() empties Data first, so the first fill
// begins at index 0.
void ViewPaintingsManager::OnDataRetrieved(const std::vector<MyListItemModel>& newItems) {
    AddItemsAt(static_cast<int>(Data.size()), newItems);
}
