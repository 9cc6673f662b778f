#pragma once
// SharedWidgets: lays out the standard instances of the shared widgets on a screen: the
// message box, the busy indicator, the loading screen and the unlock panel, wired to their
// controllers and drawn in the game's look. Screens call these while building their scene,
// after their own content, so that the boxes draw on top. Node names are the fields' names
// and the buttons' operations ("OnOkPopUpClicked"), so scripts can address them.

#include <functional>

#include "engine/core/Node.hpp"
#include "engine/render/Types.hpp"
#include "engine/ui/Button.hpp"

class PopUpHandler;
class ActivityIndicator;
class LoadingManager;
class ModuleMessageManager;

class SharedWidgets {
public:
    // The box starts hidden; withYesNo false leaves the screen without the Yes/No pair.
    static PopUpHandler& BuildPopUp(engine::core::Node& parent, bool withYesNo = true);
    // The indicator starts hidden and covers the screen while shown.
    static ActivityIndicator& BuildActivityIndicator(engine::core::Node& parent);
    // A busy indicator without the veil: the spinner of `size` centred at `centre` (design
    // units within `parent`) with its label below, for screens that are themselves the wait
    // (the loader). Starts hidden, like the standard one.
    static ActivityIndicator& BuildInlineActivityIndicator(engine::core::Node& parent,
                                                           engine::render::Vec2 centre, float size = 200);
    static LoadingManager& BuildLoadingScreen(engine::core::Node& parent);
    static ModuleMessageManager& BuildModuleMessage(engine::core::Node& parent);

    // Binds a button's press and release to a screen's OnButtonClickedDownState/UpState.
    static void BindPressFeedback(engine::ui::Button& button,
                                  std::function<void(engine::core::Node*)> down,
                                  std::function<void(engine::core::Node*)> up);
};
