/*
 * Assembles the Shrine as a node tree and keeps its picture in step with the simulation. Wisp, the
 * camera and the doors live in room units; every frame the room view converts their positions
 * through ShrineArt::ScreenX to place the door buttons, the drawn Wisp and the doorways. The
 * builder creates the room view first and fills in its pointers once the walker, camera and UI
 * manager exist. Buttons call the manager, except the walking arrows, which drive Wisp's movement
 * directly.
 */
#include "shrine/ShrineScene.hpp"

#include <cmath>

#include "art/wisp/WispClips.hpp"
#include "art/wisp/WispView.hpp"
#include "core/net/Internet.hpp"
#include "core/net/RequestAPI.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Theme.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/LoadingManager.hpp"
#include "map/PopUpHandler.hpp"
#include "map/SharedWidgets.hpp"
#include "scenery/BackgroundScroller.hpp"
#include "scenery/CameraFollower.hpp"
#include "scenery/MaterialRenderer.hpp"
#include "scenery/MaterialScroller.hpp"
#include "scenery/WispAnimator.hpp"
#include "shrine/ShrineAPIManager.hpp"
#include "shrine/ShrineArt.hpp"
#include "shrine/ShrineLayout.hpp"
#include "shrine/ShrineUIManager.hpp"
#include "shrine/WispShrineMovement.hpp"

using engine::core::Node;
using engine::render::Canvas;
using engine::render::FontWeight;
using namespace engine::ui;
using namespace ShrineLayout;

namespace {

// Where the doors stand in the room (room units) and how wide they are (design units). A leaf
// slides its full width over the nine door units of its path.
constexpr float kMapStartSite = 0.32f, kMeditationSite = -0.98f, kShrineHallSite = -1.97f, kMapLastSite = -2.32f;
// Room x decreases towards the right of the screen. With the camera at -1.66 the fox stands at
// 960, and the hall of enlightenment's door at -1.97 appears at 960 + 0.31 * 1500 = 1425.
constexpr float kFoxSite = -1.66f;
constexpr float kDoorWidth = 250, kDoorHeight = 430;
constexpr float kDoorTravel = 9;

// Plain pointers into the node tree, owning nothing. The leaf must be set, since drawing reads it
// unchecked; a null rightLeaf means a single door, and a null control is skipped.
struct DoorSite {
    Node* leaf;
    Node* rightLeaf;  // the map last door's second leaf
    float site;
    Node* control;    // the button over the door, moved with the room
};

// Draws the room as the camera sees it, keeps the door controls over their doors and the
// drawn Wisp on the walking one, and shows the painting hall's notice while Wisp stands by it.
class ShrineRoomView : public engine::core::Controller {
public:
    Node* camera = nullptr;
    Node* walker = nullptr;  // Wisp in room units
    Node* wispView = nullptr;
    std::vector<DoorSite> doors;
    ShrineUIManager* ui = nullptr;

    float CameraX() const { return camera ? camera->local_position.x : 0; }

    // The button is placed by its centre at 850 - 430 - 70 = 350, which is 70 units above the top
    // of the door. It uses the same camera value as Wisp, so both keep their places against the
    // room as it scrolls.
    void late_update() override {
        const float cx = CameraX();
        for (auto& d : doors) {
            if (!d.control) continue;
            RectTransform::of(*d.control)->place({0, 0}, {ShrineArt::ScreenX(d.site, cx), ShrineArt::kFloorY - kDoorHeight - 70},
                                                 {300, 64}, {0.5f, 0.5f});
        }
        if (walker && wispView) {
            wispView->local_position = {ShrineArt::ScreenX(walker->local_position.x, cx), ShrineArt::kFloorY + 40, 0};
            // Facing follows the sign of the walker's x scale, with zero counted as positive. Only
            // the sign is taken, so the walker's scale never changes the drawn size.
            if (auto* view = wispView->get<art::WispView>()) view->facing = walker->local_scale.x >= 0 ? 1.0f : -1.0f;
        }
        // The manager is told every frame, whether near or not, so the notice can go away again.
        // The range of 0.2 room units is 300 units on screen to either side of the door.
        if (ui && walker) ui->ViewPaintingPanelDisplay(std::fabs(walker->local_position.x - kMeditationSite) < 0.2f);
    }

    // Painting goes from back to front: the room, then the fox, then the doorways, so a later
    // picture covers an earlier one where they overlap.
    void render(Canvas& c) override {
        const float cx = CameraX();
        const float time = static_cast<float>(engine().clock().time());
        ShrineArt::Room(c, cx, time);
        ShrineArt::FoxStatue(c, {ShrineArt::ScreenX(kFoxSite, cx), ShrineArt::kFloorY}, 1.0f);
        for (const auto& d : doors) {
            const float x = ShrineArt::ScreenX(d.site, cx);
            // Doors well outside the 1920-unit view are skipped. The margin exceeds half a door:
            // one centred at -400 reaches only to -275, so nothing disappears while still visible.
            if (x < -400 || x > 2320) continue;
            const bool twin = d.rightLeaf != nullptr;
            const float leafWidth = twin ? kDoorWidth / 2 : kDoorWidth;
            // Converts door units to design units so that nine units move a leaf by its own width.
            // A single leaf at 4.5 shifts 4.5 * 250 / 9 = 125 units, drawn as -125, and gives open
            // = 0.5. Each twin leaf is 125 wide and so moves half as far for the same travel.
            const float k = leafWidth / kDoorTravel;
            const float left = -d.leaf->local_position.x * k;
            const float right = twin ? -d.rightLeaf->local_position.x * k : 0;
            // The light follows the first leaf alone, even for a twin door, and is clamped so that
            // a leaf outside its path cannot push it beyond 0 to 1.
            const float open = std::clamp(d.leaf->local_position.x / kDoorTravel, 0.0f, 1.0f);
            ShrineArt::Doorway(c, x, kDoorWidth, kDoorHeight, left, right, twin, open, time);
        }
    }
};

// A faint haze of incense drifting under the ceiling beam, carried by its BackgroundScroller.
class IncenseHaze : public engine::core::Controller {
public:
    // Only the node's x is read, so moving the node carries all four glows together. They stand
    // 520 apart, covering 1560 units between the first and last centres, and the sine of the index
    // varies their heights between 220 and 280 without any random state.
    void render(Canvas& c) override {
        const float x = node().local_position.x;
        for (int i = 0; i < 4; ++i)
            c.draw_glow({x + i * 520.0f, 250 + 30 * std::sin(i * 1.7f)}, 200, {220, 214, 240, 22});
    }
};

// A leaf in its frame: the frame stands at the door's place in the room, the leaf slides in
// door units from 0 (shut).
Node& DoorLeaf(Node& room, const std::string& name, float site) {
    Node& frame = room.add_child(name + "Frame");
    frame.local_position = {site, 0.05f, -0.5f};
    // The leaf is returned rather than its frame, so callers slide it in the frame's own
    // coordinates, and the same travel works at every site.
    return frame.add_child(name);
}

// A sign over a door that is also its control.
Node& DoorControl(Node& parent, ShrineUIManager& ui, const std::string& operation, const std::string& title,
                  std::function<void()> onClick) {
    auto down = [&ui](Node* n) { ui.OnButtonClickedDownState(n); };
    auto up = [&ui](Node* n) { ui.OnButtonClickedUpState(n); };
    // The zero position is only a placeholder, because the room view places the control each
    // frame. The button has no look of its own since the sign drawn below supplies it.
    auto& b = AddButton(parent, operation, "", {0, 0}, {0, 0}, {300, 64}, std::move(onClick), down, up, Button::Look::None);
    Node& n = b.node();
    auto& sign = n.add<Image>();
    // The sign lies on the button's own node and must let the pointer through to the button.
    sign.raycast_target = false;
    sign.draw = [](Canvas& c, Rect r) { ShrineArt::Sign(c, r); };
    const Theme& t = theme();
    Label(n, "Label", title, {0.5f, 0.5f}, {0, 0}, {290, 56}, t.font_caption, t.accent_soft, FontWeight::Bold);
    return n;
}

}  // namespace

// Creates everything under root and wires it with plain pointers and references. These refer to
// nodes and components in the tree, so they outlast this call but must not be used once their node
// is gone.
void BuildShrineScene(Node& root) {
    Node& internet = root.add_child("Internet");
    internet.add<RequestAPI>();
    internet.add<Internet>();

    Node& roomNode = root.add_child("ShrineRoom");
    auto& room = roomNode.add<ShrineRoomView>();

    // Mist drifting over the floor, and a slow band of cloud past the high windows.
    Node& mist = root.add_child("FloorMist");
    auto& mistRenderer = mist.add<MaterialRenderer>();
    // The band runs from y 780 to 930, across the floor line at 850. At 640 by 150 per tile, three
    // tiles fill its width and one its height.
    mistRenderer.rect = {0, ShrineArt::kFloorY - 70, 1920, 150};
    MaterialRenderer::Material mistMaterial;
    mistMaterial.texture = engine::render::ImageHandle(ShrineArt::MistTexture());
    mistMaterial.tile = {640, 150};
    mistMaterial.alpha = 0.8f;
    mistRenderer.materials.push_back(mistMaterial);
    mist.add<MaterialScroller>().uvAnimationRate = {0.02f, 0};

    Node& clouds = root.add_child("IncenseHaze");
    clouds.local_position = {-200, 0, 0};
    auto& cloudStrip = clouds.add<BackgroundScroller>();
    cloudStrip.speed = 12;
    cloudStrip.endPosition = 2100;
    cloudStrip.startPosition = {-300, 0, 0};
    clouds.add<IncenseHaze>();

    // Wisp walks in room units; its picture follows on screen.
    Node& walker = root.add_child("m_wisp");
    // Wisp is split in two: the walker holds the position in room units and the movement, while
    // this node holds the animation and the drawing. The movement gets a pointer to the animator
    // here because the two sit on different nodes.
    Node& wispView = root.add_child("WispView");
    auto& animator = wispView.add<engine::anim::Animator>();
    art::WispClips::install(animator);
    wispView.add<art::WispView>(0.75f, art::WispPalette::night());
    wispView.add<WispAnimator>().setIdleState = true;
    auto& movement = walker.add<WispShrineMovement>();
    movement.animator = &animator;

    Node& camera = root.add_child("Main Camera");
    auto& follower = camera.add<CameraFollower>();
    follower.target = engine::core::Ref<Node>(&walker);
    follower.targetOffset = -1.72f;

    Node& uiNode = add_ui_node(root, "ShrineUIManager");
    RectTransform::of(uiNode)->stretch();
    auto& ui = uiNode.add<ShrineUIManager>();
    ui.m_wisp = &walker;
    ui.m_mapStartDoor = &DoorLeaf(roomNode, "m_mapStartDoor", kMapStartSite);
    ui.m_mapLastDoor = &DoorLeaf(roomNode, "m_mapLastDoor", kMapLastSite);
    // Both leaves of the last door have frames at the same site, each with its own local travel,
    // so they can slide independently.
    ui.m_mapLastDoorRight = &DoorLeaf(roomNode, "m_mapLastDoorRight", kMapLastSite);
    ui.m_meditationDoor = &DoorLeaf(roomNode, "m_meditationDoor", kMeditationSite);
    ui.m_shrineHallDoor = &DoorLeaf(roomNode, "m_shrineHallDoor", kShrineHallSite);
    // The room view has existed since before these objects were made; until these pointers are
    // set, its null checks skip the work that needs them.
    room.camera = &camera;
    room.walker = &walker;
    room.wispView = &wispView;
    room.ui = &ui;

    Node& apiNode = root.add_child("ShrineAPIManager");
    apiNode.add<RequestAPI>();
    apiNode.add<ShrineAPIManager>().shrineUiManager = &ui;

    const Theme& t = theme();
    // Capturing a reference by reference binds to the manager itself, not to the local name, so
    // these callbacks still work after the builder returns, for as long as the manager lives.
    auto down = [&ui](Node* n) { ui.OnButtonClickedDownState(n); };
    auto up = [&ui](Node* n) { ui.OnButtonClickedUpState(n); };

    Node& defaultUI = Stretch(uiNode, "m_defaultUI");
    ui.m_defaultUI = &defaultUI;
    Label(defaultUI, "Title", "The Shrine", {0, 0}, {90, 44}, {460, 70}, t.font_heading * 0.8f, t.text, FontWeight::Bold,
          engine::render::HAlign::Left);
    AddButton(defaultUI, "GoBackToMap", "Back to the map", {1, 0}, {-60, 34}, {380, 92}, [&ui] { ui.GoBackToMap(); }, down,
              up, Button::Look::Secondary);
    // Each entry ties a leaf, its site and a new button together, and the site must match the one
    // given to DoorLeaf or the button will stand over the wrong place. Only the last door has a
    // second leaf, and both map doors lead to the same action.
    room.doors = {
        {ui.m_mapStartDoor, nullptr, kMapStartSite, &DoorControl(defaultUI, ui, "OpenMapStartDoor", "To the map", [&ui] { ui.GoBackToMap(); })},
        {ui.m_meditationDoor, nullptr, kMeditationSite, &DoorControl(defaultUI, ui, "GetPaintingNames", "Painting hall", [&ui] { ui.GetPaintingNames(); })},
        {ui.m_shrineHallDoor, nullptr, kShrineHallSite, &DoorControl(defaultUI, ui, "GoToShrineHall", "Hall of enlightenment", [&ui] { ui.GoToShrineHall(); })},
        {ui.m_mapLastDoor, ui.m_mapLastDoorRight, kMapLastSite, &DoorControl(defaultUI, ui, "OpenMapLastDoor", "To the map", [&ui] { ui.GoBackToMap(); })},
    };
    for (const char* side : {"MoveWispLeft", "MoveWispRight"}) {
        // "MoveWisp" fills indices 0 to 7, so index 8 is the L or R of the direction. Renaming
        // these operations would change which way the arrows point and walk.
        const bool left = side[8] == 'L';
        auto& b = AddButton(defaultUI, side, left ? "<" : ">", {left ? 0.0f : 1.0f, 1}, {left ? 70.0f : -70.0f, -60},
                            {150, 150}, nullptr, down, up, Button::Look::Secondary);
        b.font_size = t.font_heading;
        // Walking lasts as long as the button is held: pressing starts it and releasing stops it.
        // That is why no click callback was given above.
        b.on_press.add([&movement, left] { left ? movement.MoveWispLeft() : movement.MoveWispRight(); });
        b.on_release.add([&movement] { movement.StopMoveAnim(); });
    }

    Node& notice = Place(defaultUI, "m_viewPaintingsPanel", {0.5f, 1}, {0, -70}, {760, 96});
    notice.add<Panel>();
    Label(notice, "Message", "Your paintings hang in the hall beyond this door.", {0.5f, 0.5f}, {0, 0}, {720, 80},
          t.font_body, t.text_muted);
    notice.set_active(false);
    ui.m_viewPaintingsPanel = &notice;
    // The controls start hidden, as the tutorial does, so at first neither can be used; the
    // manager has pointers to both for showing them later.
    defaultUI.set_active(false);

    ui.m_tutorialScreen = &Tutorial(uiNode, "The Shrine",
                                    "This is a quiet place to look back on your journey. Walk Wisp with the arrows. "
                                    "Behind the first door hang your paintings; further along, the hall of "
                                    "enlightenment shows how far you have come in every part of the valley.",
                                    [&ui] { ui.CloseTutorial(); }, down, up);

    LoadingManager& loading = SharedWidgets::BuildLoadingScreen(root);
    loading.node().set_active(false);
    // The manager receives both the node, for showing and hiding the panel, and the component that
    // runs the loading.
    ui.m_loadingPanel = &loading.node();
    ui.loadingManager = &loading;
    ui.m_popUpManager = &SharedWidgets::BuildPopUp(root);
    ui.m_activity = &SharedWidgets::BuildActivityIndicator(root);
    // The scene opens with the activity indicator showing, which covers the time before either the
    // controls or the tutorial appear.
    ui.m_activity->ShowIndicator();
}
