#include "shrine/PaintingHallScene.hpp"

#include <algorithm>

#include "core/net/Internet.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RecyclingList.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Theme.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/SharedWidgets.hpp"
#include "painting/PaintingUI.hpp"
#include "shrine/CardLayer.hpp"
#include "shrine/ShrineArt.hpp"
#include "shrine/ShrineLayout.hpp"
#include "shrine/ShrineMeditationUIManager.hpp"
#include "shrine/ViewPaintingsManager.hpp"

using engine::core::Node;
using engine::render::Canvas;
using engine::render::FontWeight;
using engine::render::HAlign;
using namespace engine::ui;
using namespace ShrineLayout;

namespace {

constexpr Rect kDoorFrame{1660, 300, 200, 480};
constexpr float kDoorUnits = 200 / 0.3f;  // design units per door unit: 0.3 slides the leaf its width

// The hall, its still part painted once into a layer, its lanterns and its door as the door
// node's position says: all of it the lit backdrop, a live layer painted again only where a
// lantern's glow or the door changes, so that the wall of cards scrolling over it copies it.
class PaintingHallView : public engine::core::Controller {
public:
    Node* door = nullptr;
    void render(Canvas& c) override {
        const float time = static_cast<float>(engine().clock().time());
        const engine::render::Rect area{0, 0, 1920, 1080};
        c.begin_live_layer(lit_, area);
        if (c.begin_layer(still_, area, 1)) {
            ShrineArt::PaintingHallStill(c, area);
            c.end_layer();
        }
        c.draw_layer(still_);
        ShrineArt::PaintingHallLanterns(c, area, time);
        ShrineArt::HallDoor(c, kDoorFrame, door ? -door->local_position.x * kDoorUnits : 0);
        c.end_layer();
        c.draw_layer(lit_);
    }

private:
    engine::render::Layer still_, lit_;
};

std::vector<std::string> BrushNames() {
    std::vector<std::string> names;
    const auto& modules = UserData::User().modulesData;
    if (modules && modules->data)
        for (const auto& m : modules->data->modules)
            if (m.name == "Oracle")
                for (const auto& b : m.child) names.push_back(b.name);
    return names;
}

// The wooden frame of a card with its shadow and mat. The 561x305 picture covers the middle,
// so that is left out unless the card has no picture.
void DrawCardFrame(Canvas& c, Rect r, bool withMiddle) {
    constexpr float kWood = 16, kMat = 4;
    const Color shadow{8, 6, 18, 120}, top{128, 84, 58, 255}, bottom{86, 54, 40, 255}, mat{236, 224, 204, 255};
    // The shadow shows to the right and below.
    c.fill_rect({r.x + r.w, r.y + 10, 6, r.h}, shadow);
    c.fill_rect({r.x + 6, r.y + r.h, r.w - 6, 10}, shadow);
    // The wood: its gradient runs over the whole height, strip by strip.
    const auto at = [&](float y) { return mix(top, bottom, (y - r.y) / r.h); };
    c.fill_rect({r.x, r.y, r.w, kWood}, engine::render::Paint::vertical(top, at(r.y + kWood)));
    c.fill_rect({r.x, r.y + r.h - kWood, r.w, kWood}, engine::render::Paint::vertical(at(r.y + r.h - kWood), bottom));
    const Rect side{r.x, r.y + kWood, kWood, r.h - 2 * kWood};
    const auto sidePaint = engine::render::Paint::vertical(at(side.y), at(side.y + side.h));
    c.fill_rect(side, sidePaint);
    c.fill_rect({r.x + r.w - kWood, side.y, kWood, side.h}, sidePaint);
    const Rect inner{r.x + kWood, r.y + kWood, r.w - 2 * kWood, r.h - 2 * kWood};
    if (withMiddle) {
        c.fill_rect(inner, mat);
        return;
    }
    c.fill_rect({inner.x, inner.y, inner.w, kMat}, mat);
    c.fill_rect({inner.x, inner.y + inner.h - kMat, inner.w, kMat}, mat);
    c.fill_rect({inner.x, inner.y + kMat, kMat, inner.h - 2 * kMat}, mat);
    c.fill_rect({inner.x + inner.w - kMat, inner.y + kMat, kMat, inner.h - 2 * kMat}, mat);
}

// One card of the wall: the caption texts first, the framed picture second, all of it drawn
// through the card's layer.
void BuildCard(Node& view) {
    const Theme& t = theme();
    view.add<CardLayer>();
    Node& texts = Place(view, "Texts", {0.5f, 1}, {0, -10}, {600, 130});
    Label(texts, "TitleText", "", {0.5f, 0}, {0, 0}, {580, 44}, t.font_body, t.accent_soft, FontWeight::Bold);
    Label(texts, "WordsText", "", {0.5f, 0}, {0, 44}, {580, 40}, t.font_caption, t.text);
    Label(texts, "DateText", "", {0.5f, 0}, {0, 84}, {580, 36}, t.font_caption, t.text_muted);
    Node& picture = Place(view, "Picture", {0.5f, 0}, {0, 30}, {601, 345});
    auto& frame = picture.add<Image>();
    frame.raycast_target = false;
    Node& image = Place(picture, "BackgroundImage", {0.5f, 0.5f}, {0, 0}, {561, 305});
    auto& shown = image.add<Image>(ShrineArt::Frame());
    shown.raycast_target = false;
    // Only what the picture leaves uncovered is drawn: a card is painted into its layer
    // again whenever its picture arrives.
    frame.draw = [&shown](Canvas& c, Rect r) { DrawCardFrame(c, r, !shown.sprite().image); };
    auto& card = view.add<PaintingUI>();
    auto& tap = view.add<Button>("", Button::Look::None);
    tap.on_click.add([&card] { card.OnPaintingClicked(); });
}

}  // namespace

void BuildPaintingHallScene(Node& root) {
    Node& internet = root.add_child("Internet");
    internet.add<RequestAPI>();
    internet.add<Internet>();
    const Theme& t = theme();

    Node& hall = root.add_child("PaintingHall");
    auto& view = hall.add<PaintingHallView>();
    Node& door = hall.add_child("m_shrineDoor");
    view.door = &door;

    Node& uiNode = add_ui_node(root, "ShrineMeditationUIManager");
    RectTransform::of(uiNode)->stretch();
    auto& ui = uiNode.add<ShrineMeditationUIManager>();
    ui.m_shrineDoor = &door;
    ui.m_defaultBackground = ShrineArt::Frame();
    auto down = [&ui](Node* n) { ui.OnButtonClickedDownState(n); };
    auto up = [&ui](Node* n) { ui.OnButtonClickedUpState(n); };

    // The hall's own frames stay hidden: the wall below shows the paintings.
    for (int i = 0; i < 3; ++i) {
        Node& frame = Place(uiNode, "PaintingFrame" + std::to_string(i + 1), {0.5f, 0.5f}, {-500.0f + i * 500, 0}, {561, 305});
        frame.add_child("Picture").add<Image>();
        ui.m_paintingFrames.push_back(&frame);
    }

    Label(uiNode, "Title", "The painting hall", {0, 0}, {90, 44}, {700, 70}, t.font_heading * 0.8f, t.text, FontWeight::Bold,
          HAlign::Left);
    AddButton(uiNode, "OnBrushesOpenButtonClicked", "My brushes", {1, 0}, {-480, 34}, {300, 92},
              [&ui] { ui.OnBrushesOpenButtonClicked(); }, down, up, Button::Look::Secondary);
    AddButton(uiNode, "GoToShrine", "Back to the shrine", {1, 0}, {-60, 34}, {400, 92}, [&ui] { ui.GoToShrine(); }, down,
              up, Button::Look::Secondary);

    // The wall of paintings.
    Node& wall = Place(uiNode, "m_paintingsList", {0, 0.5f}, {60, -10}, {1560, 560});
    auto& list = wall.add<RecyclingList>(false);
    list.item_extent = 620;
    list.spacing = 40;
    list.padding = 20;
    auto& feeder = wall.add<ViewPaintingsManager>();
    feeder.list = &list;
    feeder.itemTemplate = BuildCard;
    feeder.loadingPicture = ShrineArt::Frame();
    if (UserData::User().painting.saved.empty())
        Label(uiNode, "EmptyHall", "No paintings hang here yet. Each painting you make will find its place on this wall.",
              {0.5f, 0.5f}, {-120, 0}, {1100, 140}, t.font_body, t.text_muted);

    // The brush plaques along the foot of the wall.
    const auto brushes = BrushNames();
    const float plaqueWidth = std::min(230.0f, 1640.0f / std::max<std::size_t>(brushes.size(), 1) - 14);
    const float first = -(static_cast<float>(brushes.size()) - 1) * (plaqueWidth + 14) / 2 - 120;
    for (std::size_t i = 0; i < brushes.size(); ++i) {
        Node& plaque = Place(uiNode, brushes[i], {0.5f, 1}, {first + i * (plaqueWidth + 14), -50}, {plaqueWidth, 64});
        auto& sign = plaque.add<Image>();
        sign.raycast_target = false;
        sign.draw = [](Canvas& c, Rect r) { ShrineArt::Sign(c, r); };
        Label(plaque, "Label", brushes[i], {0.5f, 0.5f}, {0, 0}, {plaqueWidth - 12, 56}, t.font_caption * 0.85f,
              with_alpha(t.text_muted, 0.75f));
        ui.m_brushLabels.push_back(&plaque);
    }

    // The brushes panel: a parchment card with the brushes in rows, two to a row when there
    // are more than four, and the Close button below them all.
    constexpr float kRowPitch = 76, kListTop = 130, kButtonArea = 170;
    const std::size_t columns = brushes.size() > 4 ? 2 : 1;
    const std::size_t rows = std::max<std::size_t>((brushes.size() + columns - 1) / columns, 1);
    const float columnWidth = columns == 2 ? 400 : 800;
    Node& panelVeil = Stretch(uiNode, "m_brushesPanel");
    panelVeil.add<Image>(with_alpha(t.dim, 0.85f)).shape = Shape::Rectangle;
    Node& card = Place(panelVeil, "Card", {0.5f, 0.5f}, {0, 0}, {900, kListTop + kRowPitch * rows + kButtonArea});
    card.add<Panel>(Color{244, 232, 208, 255}, Color{226, 208, 176, 255}, 28);
    Label(card, "Title", "Your brushes", {0.5f, 0}, {0, 40}, {800, 64}, t.font_title, {60, 40, 36, 255}, FontWeight::Bold);
    Node& container = Place(card, "m_brushesContainer", {0.5f, 0}, {0, kListTop}, {800, kRowPitch * rows});
    for (std::size_t i = 0; i < brushes.size(); ++i) {
        const float x = (static_cast<float>(i % columns) + 0.5f) * columnWidth - 400;
        const float y = static_cast<float>(i / columns) * kRowPitch;
        Node& line = Place(container, brushes[i], {0.5f, 0}, {x, y}, {columnWidth - 20, 64});
        Label(line, "Label", brushes[i], {0.5f, 0.5f}, {0, 0}, {columnWidth - 40, 60}, t.font_body, {140, 126, 116, 255});
    }
    AddButton(card, "OnPaintingCloseButtonClicked", "Close", {0.5f, 1}, {0, -50}, {280, 84},
              [&ui] { ui.OnPaintingCloseButtonClicked(); }, down, up);
    panelVeil.set_active(false);
    ui.m_brushesPanel = &panelVeil;
    ui.m_brushesContainer = &container;

    // A painting zoomed in, with its caption strip.
    Node& zoom = Stretch(uiNode, "m_PaintingPanel_Image");
    zoom.add<Image>(with_alpha(t.dim, 0.92f)).shape = Shape::Rectangle;
    Node& big = Place(zoom, "m_PaintingZoomedPanel_Image", {0.5f, 0.5f}, {0, -40}, {1320, 718});
    auto& bigImage = big.add<Image>();
    bigImage.preserve_aspect = true;
    auto& caption = Label(zoom, "Caption", "", {0.5f, 1}, {0, -150}, {1500, 50}, t.font_body, t.text);
    caption.style.rich_text = false;
    AddButton(zoom, "OnPaintingCloseButtonClicked", "Close", {0.5f, 1}, {0, -40}, {280, 84},
              [&ui] { ui.OnPaintingCloseButtonClicked(); }, down, up);
    zoom.set_active(false);
    ui.m_paintingZoomPanel = &zoom;
    feeder.zoomPanel = &zoom;
    feeder.zoomImage = &bigImage;
    feeder.zoomCaption = &caption;

    ui.m_popUpManager = &SharedWidgets::BuildPopUp(root);
    ui.m_activity = &SharedWidgets::BuildActivityIndicator(root);
}
