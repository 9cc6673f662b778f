#pragma once
// MainMapScreenManager: the map's views and what the user does with them. It shows one icon
// per open module (the Shrine's picture by the Journal's badge level), the welcome panel for
// a new user, the unlock panel and the particles that lead the eye to a newly opened icon,
// the crisis disclaimer once per run (an overlay fade on every later map), the sound switch,
// sign-out and the way into each module. The fields are set when the scene is laid out
// (BuildMapScene). MapAPIManager calls SetModuleDetails after each availability answer and
// ShowUnlockPanel when an unlock is announced. Found by Instance(); main thread only.

#include <string>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::core {
class Node;
}
namespace engine::ui {
class Image;
class Text;
class Toggle;
}  // namespace engine::ui

class ActivityIndicator;
class ModuleMessageManager;
class PopUpHandler;
class MapAttention;

class MainMapScreenManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;

    static MainMapScreenManager* Instance();

    // The module icons (each shown while its module is open) and the Shrine's picture.
    Node* oracleIcon = nullptr;
    Node* forestIcon = nullptr;  // the "Meditation" module
    Node* shrineIcon = nullptr;  // the "Dojo" module
    Node* journalIcon = nullptr;
    Node* paintingIcon = nullptr;
    engine::ui::Image* shrineImage = nullptr;
    // One picture per badge level of the "Journal" module, in badge-id order.
    std::vector<engine::ui::Sprite> shrineLevelSprites;

    Node* welcomePanel = nullptr;
    Node* meditationUnlockedPanel = nullptr;  // announces whichever module opened
    ModuleMessageManager* moduleMessageManager = nullptr;
    Node* disclaimerPanel = nullptr;
    engine::ui::Image* disclaimerImage = nullptr;
    engine::ui::Text* disclaimerText = nullptr;
    engine::ui::Image* sampleImage = nullptr;  // the dark overlay over the map
    PopUpHandler* m_popUpManager = nullptr;
    ActivityIndicator* m_activity = nullptr;
    engine::ui::Toggle* soundToggle = nullptr;

    static constexpr const char* kDisclaimerText =
        "If you are in crisis - please call the toll-free Lifeline at 800-273-TALK (8255) to speak "
        "with a trained crisis counselor 24/7.";
    static constexpr float kVeilAlpha = 0.88f;

    // The controls.
    void OnOracleModuleClicked();
    void OnMeditationModuleClicked();
    void OnPaintingModuleClikced();
    void OnShrineModuleClicked();
    void OnJournalModuleClicked();
    void OnLogoutButtonClicked();
    void OnToggleValueChanged();
    void StartOracleJourney();
    void OnUnlockModuleOkayClicked();
    void ShowComingSoonPopUp();
    void LoadOracleScene();
    void OnButtonClickedDownState(Node* button);
    void OnButtonClickedUpState(Node* button);

    // Lays the map out from the stored module record: the welcome panel for a new user, then
    // the icons.
    void SetModuleDetails();
    // Shows the icons of the open modules and picks the Shrine's picture.
    void SetOracleVisibility();
    // Goes through the loader and comes back here.
    void UpdateDataOnServer();
    // Back to the sign-in scene.
    void OnBackFromMapScreenClicked();

    // Fills the unlock panel with `moduleName`, remembers it for the particles, and shows it.
    void ShowUnlockPanel(const std::string& moduleName);
    // Switches the particles around an icon on or off.
    void SetAttention(Node* icon, bool on);
    bool IsAttentionOn(const Node* icon) const;
    // The first map of a run shows the disclaimer; every later one only fades the overlay.
    void ShowDisclaimer();
    void ShowOverlayFade();

    void start() override;

private:
    // Unlocks announced while the panel still shows an earlier one, oldest first.
    std::vector<std::string> waitingAnnouncements_;
    engine::core::Routine DisclaimerRoutine();
    engine::core::Routine OverlayFadeRoutine();
    engine::core::Routine FadeImage(engine::ui::Image* image, float to, float seconds);
    engine::core::Routine FadeText(engine::ui::Text* text, float to, float seconds);
    void ShowBusy();
    static MapAttention* AttentionOf(const Node* icon);
};
