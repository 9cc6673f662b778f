/*
 * Assembles node trees for the message box, the busy indicators, the loading screen and the unlock
 * panel, and returns the controller of each to the caller. Every builder adds nodes under the
 * given parent, attaches images, texts and buttons, and for most widgets stores pointers to those
 * parts in the controller, which then works through them. Parts that start hidden are deactivated
 * only after they have been filled and wired. Building a message box also installs the global
 * handler for failed saves.
 */
#include "map/SharedWidgets.hpp"

#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/LoadingManager.hpp"
#include "map/ModuleMessageManager.hpp"
#include "map/PopUpHandler.hpp"
#include "map/RotationForLoading.hpp"
#include "map/Rotator.hpp"
#include "map/SharedArt.hpp"

using engine::core::Node;
using engine::render::FontWeight;
using engine::render::HAlign;
using engine::render::VAlign;
using namespace engine::ui;

namespace {

Node& Place(Node& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->place(anchor, pos, size);
    return n;
}

Node& Veil(Node& parent, const std::string& name, float strength) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->stretch();
    // The fade is slightly lighter at the top: a strength of 1 gives 0.85 there and 1 at the
    // bottom.
    const Theme& t = theme();
    auto& veil = n.add<Image>(engine::render::Paint::vertical(with_alpha(t.dim, strength * 0.85f),
                                                              with_alpha(t.dim, strength)));
    veil.shape = Shape::Rectangle;
    return n;
}

}  // namespace

void SharedWidgets::BindPressFeedback(Button& button, std::function<void(Node*)> down,
                                      std::function<void(Node*)> up) {
    // The callbacks receive the button's own node, so one pair of functions can serve several
    // buttons. Neither function is checked before it is called, so both must be non-empty.
    Node* n = &button.node();
    button.on_press.add([n, down = std::move(down)] { down(n); });
    button.on_release.add([n, up = std::move(up)] { up(n); });
}

namespace {

// The indicator's spinner turns and shows the indicator's text; the view starts hidden.
ActivityIndicator& WireSpinner(Node& view, ActivityIndicator& indicator, Node& spinner, Text& text) {
    auto& rotation = spinner.add<RotationForLoading>();
    rotation.speed = 120;
    // The link goes both ways: the rotation knows its indicator and label, and the indicator knows
    // its rotation through loading. Both builders of an indicator pass through here, so the two
    // variants behave alike.
    rotation.activityIndicator = &indicator;
    rotation.isDisplayText = true;
    rotation.loadingText = &text;
    indicator.loading = &rotation;
    // Hiding the view takes the spinner and the label with it, as both are its children. It comes
    // last, once all the pointers are set.
    view.set_active(false);
    return indicator;
}

}  // namespace

PopUpHandler& SharedWidgets::BuildPopUp(Node& parent, bool withYesNo) {
    // A save of the user's record that fails is told on whichever screen is open, in its box,
    // unless the box already asks something (the user is told at the next failure then).
    UserData::onSaveFailed = [](const std::string& message) {
        // The box is looked up when the failure happens rather than captured, because this handler
        // is static and can outlive the screen that installed it. Each further call of BuildPopUp
        // simply installs the same handler again. The result tells the caller whether the message
        // was put on show: false with no engine, no box or a box already in use.
        auto* live = engine::core::Engine::current();
        auto* box = live ? live->find_object<PopUpHandler>() : nullptr;
        if (!box || box->IsShown()) return false;
        box->ShowPopUp("Error", message, IconType::ERROR, PopUpType::OK, [](PopUpEventType) {});
        return true;
    };
    const Theme& t = theme();
    // The controller sits on this outer node, which stays active; only the popUp node inside it is
    // switched off. Hiding the host instead would deactivate the controller's own node.
    Node& host = add_ui_node(parent, "PopUpHandler");
    RectTransform::of(host)->stretch();
    auto& handler = host.add<PopUpHandler>();
    handler.statusIcons = SharedArt::StatusIcons();

    Node& popUp = Veil(host, "popUp", 1.0f);
    handler.popUp = &popUp;
    Node& box = Place(popUp, "Box", {0.5f, 0.5f}, {0, 20}, {900, 520});
    // Opaque, unlike the screens' cards: the screen behind must not show through a message.
    auto& surface = box.add<Panel>();
    // Only the alpha is changed, so the panel keeps its own colours.
    surface.top.a = surface.bottom.a = 255;

    Node& icon = Place(box, "messageIcon", {0.5f, 0}, {0, 0}, {170, 170});
    // The image starts without a picture; the handler holds the pointer and the three status icons
    // to choose from.
    handler.messageIcon = &icon.add<Image>();
    handler.messageIcon->raycast_target = false;

    Node& title = Place(box, "messageTitle", {0.5f, 0}, {0, 135}, {800, 64});
    handler.messageTitle = &title.add<Text>("", text_style(t.font_title, t.text, FontWeight::Bold, HAlign::Center));

    Node& message = Place(box, "messageLabel", {0.5f, 0}, {0, 255}, {780, 170});
    handler.messageLabel =
        &message.add<Text>("", text_style(t.font_body, t.text_muted, FontWeight::Regular, HAlign::Center));

    // The handler reference is bound to the controller on the host, not to a local object, so
    // these lambdas may outlive this function but not the controller.
    auto feedback = [&handler](Button& b) {
        BindPressFeedback(b, [&handler](Node* n) { handler.OnButtonClickedDownState(n); },
                          [&handler](Node* n) { handler.OnButtonClickedUpState(n); });
    };
    Node& ok = Place(box, "OnOkPopUpClicked", {0.5f, 1}, {0, -80}, {320, 92});
    auto& okb = ok.add<Button>("OK");
    okb.on_click.add([&handler] { handler.OnOkPopUpClicked(); });
    feedback(okb);
    handler.okButton = &ok;

    if (withYesNo) {
        // The pair shares the OK button's anchor and offset, so the two layouts occupy the same
        // strip at the foot of the box and are meant to be shown one at a time.
        Node& pair = Place(box, "yesNoButton", {0.5f, 1}, {0, -80}, {700, 92});
        handler.yesNoButton = &pair;
        // Positions are centres, so 160 is half a button's width and puts No flush with the left
        // edge. Yes mirrors it on the right, which leaves 700 - 2 * 320 = 60 between them.
        Node& no = Place(pair, "OnNoPopUpClicked", {0, 0.5f}, {160, 0}, {320, 92});
        auto& nob = no.add<Button>("No", Button::Look::Secondary);
        nob.on_click.add([&handler] { handler.OnNoPopUpClicked(); });
        feedback(nob);
        Node& yes = Place(pair, "OnYesPopUpClicked", {1, 0.5f}, {-160, 0}, {320, 92});
        auto& yesb = yes.add<Button>("Yes");
        yesb.on_click.add([&handler] { handler.OnYesPopUpClicked(); });
        feedback(yesb);
        // Without the pair, yesNoButton is never assigned here and keeps the value the handler
        // gave it.
        pair.set_active(false);
    }
    // Both button groups start off as well as the box, so showing the box alone brings up no
    // button; the one that fits must be activated too.
    ok.set_active(false);
    popUp.set_active(false);
    return handler;
}

ActivityIndicator& SharedWidgets::BuildActivityIndicator(Node& parent) {
    const Theme& t = theme();
    Node& view = add_ui_node(parent, "ActivityIndicator");
    RectTransform::of(view)->stretch();
    // A deeper veil than the message box's, darkest round the spinner, so the busy screen
    // reads as one quiet pause rather than a spinner over live controls.
    const Color top{t.dim.r, t.dim.g, t.dim.b, 180}, bottom{t.dim.r, t.dim.g, t.dim.b, 210};
    auto& veil = view.add<Image>(engine::render::Paint::vertical(top, bottom));
    veil.shape = Shape::Rectangle;
    // The extra glow reads the theme again at draw time, while the gradient above keeps the
    // colours it was built with. It is centred 10 units above the middle, between the spinner and
    // the label.
    veil.draw = [](engine::render::Canvas& c, Rect r) {
        const Color dim = theme().dim;
        c.draw_glow({r.x + r.w / 2, r.y + r.h / 2 - 10}, 520, Color{dim.r, dim.g, dim.b, 150});
    };
    auto& indicator = view.add<ActivityIndicator>();
    // Added before the spinner and the label so that it lies beneath them. Card and art opt out of
    // raycasts, which leaves the veil to deal with the pointer.
    Place(view, "Card", {0.5f, 0.5f}, {0, 22}, {720, 400}).add<Panel>().raycast_target = false;
    Node& spinner = Place(view, "loading", {0.5f, 0.5f}, {0, -30}, {220, 220});
    auto& art = spinner.add<Image>(SharedArt::Spinner());
    art.raycast_target = false;
    Node& label = Place(view, "loadingText", {0.5f, 0.5f}, {0, 130}, {660, 60});
    auto& text = label.add<Text>("", text_style(t.font_body, t.accent_soft, FontWeight::Medium, HAlign::Center));
    return WireSpinner(view, indicator, spinner, text);
}

ActivityIndicator& SharedWidgets::BuildInlineActivityIndicator(Node& parent, Vec2 centre, float size) {
    const Theme& t = theme();
    Node& view = add_ui_node(parent, "ActivityIndicator");
    RectTransform::of(view)->stretch();
    auto& indicator = view.add<ActivityIndicator>();
    Node& spinner = Place(view, "loading", {0, 0}, centre, {size, size});
    spinner.add<Image>(SharedArt::Spinner()).raycast_target = false;
    // The label hangs off the spinner's lower edge: with a centre y of 400 and a size of 200 it is
    // centred at 400 + 100 + 44 = 544, and its box of 56 starts 16 below the spinner.
    Node& label = Place(view, "loadingText", {0, 0}, {centre.x, centre.y + size * 0.5f + 44}, {1000, 56});
    auto& text = label.add<Text>("", text_style(t.font_body, t.accent_soft, FontWeight::Medium, HAlign::Center));
    return WireSpinner(view, indicator, spinner, text);
}

LoadingManager& SharedWidgets::BuildLoadingScreen(Node& parent) {
    const Theme& t = theme();
    Node& screen = add_ui_node(parent, "LoadingScreen");
    RectTransform::of(screen)->stretch();
    Node& spinner = Place(screen, "Spinner", {0.5f, 0.5f}, {0, -40}, {240, 240});
    spinner.add<Image>(SharedArt::Spinner()).raycast_target = false;
    // The spinner's picture does not move by itself, so a plain Rotator turns it here;
    // RotationForLoading would need an indicator to belong to.
    spinner.add<Rotator>()._mSpeed = 160;
    Node& label = Place(screen, "Progress", {0.5f, 0.5f}, {0, 130}, {1200, 60});
    label.add<Text>("", text_style(t.font_body, t.text, FontWeight::Medium, HAlign::Center));
    // Controllers draw before the node's children, so the backdrop lies under the spinner.
    screen.add<Image>(engine::render::Paint::vertical(t.night_top, t.night_bottom), Shape::Rectangle);
    // The manager joins the node after the spinner and the label exist. It is handed no pointers
    // to them, and the screen is not hidden here, unlike the message box and the indicators.
    return screen.add<LoadingManager>();
}

ModuleMessageManager& SharedWidgets::BuildModuleMessage(Node& parent) {
    const Theme& t = theme();
    Node& panel = Place(parent, "ModuleMessage", {0.5f, 0.5f}, {0, 0}, {820, 300});
    auto& card = panel.add<Panel>();
    // Light along the top edge: at the panel's width of 820 the radius is 369, centred on the edge
    // itself.
    card.draw = [](engine::render::Canvas& c, Rect r) {
        const Theme& th = theme();
        c.draw_glow({r.x + r.w / 2, r.y}, r.w * 0.45f, with_alpha(th.glow, 0.22f), engine::render::Blend::Additive);
    };
    Place(panel, "Heading", {0.5f, 0}, {0, 80}, {760, 50})
        .add<Text>("A new path opens", text_style(t.font_body, t.text_muted, FontWeight::Medium, HAlign::Center));
    auto& manager = panel.add<ModuleMessageManager>();
    Node& name = Place(panel, "m_moduleName_Text", {0.5f, 0}, {0, 170}, {760, 90});
    manager.m_moduleName_Text =
        &name.add<Text>("", text_style(t.font_heading, t.accent_soft, FontWeight::Bold, HAlign::Center));
    // The name label starts empty and is reached through the manager's pointer. The panel is
    // returned without being deactivated here.
    return manager;
}
