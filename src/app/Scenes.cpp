/*
 * Fills the scene registry with builders, keyed by scene name. A builder receives the scene's root
 * node and hangs child nodes and controllers on it. RegisterScenes enters some builders directly
 * and leaves the others to the Register functions it calls; Placeholder makes a builder for a
 * scene that has only a backdrop and a way back.
 */
#include "app/Scenes.hpp"

#include "app/PlaceholderView.hpp"
#include "core/net/Internet.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/DeviceLocationService.hpp"
#include "core/state/FbAnalyticsManager.hpp"
#include "journal/JournalReleaseScenes.hpp"
#include "journal/JournalScene.hpp"
#include "loader/LoaderScene.hpp"
#include "oracle/OracleScene.hpp"
#include "scenery/SoundManager.hpp"
#include "shrine/HallOfEnlightenmentScene.hpp"
#include "shrine/PaintingHallScene.hpp"
#include "shrine/ShrineScene.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/core/SceneRegistry.hpp"

namespace app {

using engine::core::Node;

void AddInternet(Node& root) {
    Node& n = root.add_child("Internet");
    n.add<RequestAPI>();
    n.add<Internet>();
}

void Placeholder(engine::core::SceneRegistry& scenes, const char* name, const char* subtitle) {
    // The lambda keeps the two pointers, not copies of the text, and can run after this call has
    // returned, so both strings must outlive it, as string literals do.
    scenes.add(name, [name, subtitle](Node& root) {
        // The subtitle argument becomes the large title of the backdrop, and so also its
        // automation text; the fixed sentence is the small line below it.
        root.add_child("Backdrop").add<PlaceholderView>(subtitle, "This part of the valley opens soon.");
        AddInternet(root);
        // A screen still to come always leads back to the map.
        Node& back = engine::ui::add_ui_node(root, "OnBackToMapClicked");
        engine::ui::RectTransform::of(back)->place({0.5f, 1}, {0, -150}, {360, 96});
        auto& button = back.add<engine::ui::Button>("Back to the map", engine::ui::Button::Look::Secondary);
        // The flag belongs to the app, not to this scene, so it would still be set on the map if
        // it were not cleared here.
        button.on_click.add([] {
            AppUtility::isSomethingInProgress = false;  // as every module does on its way back
            AppUtility::LoadScene(SceneName::MapScene);
        });
    });
}

void RegisterScenes(engine::core::SceneRegistry& scenes) {
    scenes.add(SceneName::Start, [](Node& root) {
        root.add_child("Backdrop").add<PlaceholderView>("Wisp", "");
        root.add_child("InternetReachability").add<InternetReachability>();
        root.add_child("DeviceLocationService").add<DeviceLocationService>();
        root.add_child("FbAnalyticsManager").add<FbAnalyticsManager>();
        SoundManager::Create(root);
    });
    scenes.add(SceneName::Loader, BuildLoaderScene);
    RegisterCredentialScene(scenes);
    RegisterMapScene(scenes);
    // Two scene names share one builder, so a change to BuildOracleScene shows in both.
    scenes.add(SceneName::OracleModule, BuildOracleScene);
    scenes.add(SceneName::Oracle, BuildOracleScene);
    RegisterMeditationScene(scenes);
    RegisterPaintingScene(scenes);
    scenes.add(SceneName::ShrineModule, BuildShrineScene);
    scenes.add(SceneName::ShrineMeditationHall, BuildPaintingHallScene);
    scenes.add(SceneName::ShrineHall, BuildHallOfEnlightenmentScene);
    scenes.add(SceneName::JournalModule, BuildJournalScene);
    scenes.add(SceneName::JournalReleaseStress, BuildJournalReleaseScene);
    scenes.add(SceneName::JournalBuryStress, BuildJournalBuryScene);
    RegisterWispGallery(scenes);
    RegisterWidgetGallery(scenes);
}

}  // namespace app
