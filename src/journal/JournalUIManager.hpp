#pragma once
// JournalUIManager: the journal screen ("JournalModule"): the tutorial, the menu, the five
// composer pages, the entries panel, the six category pictures, the pop-up box with its
// message area, and the busy indicator; `_mIndex` is the composer page shown (-1: none).
// It moves between the pages, starts edits handed over by the entries list, and leaves for
// the release scenes and the map. The fields are set when the scene is laid out
// (BuildJournalScene). The first instance of a run of the screen is `instance`; a second
// one destroys its own node. The page controllers, the entries list and JournalAPIManager
// call it on the main thread.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/ui/Sprite.hpp"
#include "journal/Entry.hpp"
#include "map/PopUpHandler.hpp"

namespace engine::core {
class Node;
}
namespace engine::ui {
class Text;
}

class ActivityIndicator;
class EntriesManager;

class JournalUIManager : public engine::core::Controller {
  public:
    using Node = engine::core::Node;

    static inline JournalUIManager* instance = nullptr;
    static JournalUIManager* Instance() { return instance; }

    Node* tutorialPanel = nullptr;
    Node* menuPanel = nullptr;
    std::vector<Node*> pages;  // Category, Day, Message, Feelings and control, Confirmation
    Node* entriesPanel = nullptr;
    EntriesManager* entriesManager = nullptr;
    std::array<engine::ui::Sprite, 6> categorySprites;
    PopUpHandler* popUpManager = nullptr;
    engine::ui::Text* msgRect = nullptr;  // the pop-up's message area
    ActivityIndicator* activityIndicator = nullptr;
    int _mIndex = -1;

    static constexpr float kPressStep = 0.2f;
    static constexpr double kOpeningDelay = 3.0;
    static constexpr const char* kFirstEntryMessage =
        "You have created your first journal entry! From this screen you can view your existing "
        "entries, create new entries, or click the map icon in the upper left corner to return to "
        "the main map.";

    // The entry being written or edited, and the write-back of an edit into the cache (every
    // page calls EntryChanged after changing the entry).
    static Entry& CurrentEntry();
    static void EntryChanged();

    void OnNextButtonClicked();
    void OnPreviousButtonClicked();
    void OnJournalEntriesButtonClicked();
    void ShowEntriesPanel();
    void ShowMenuPanel();
    void HideAllScreens();
    void OnUpdateEntry(const Entry& entry);
    void ReloadEntries();
    void ShowVisualization();
    void GoToBuryStressScene();
    void GoToReleaseStressScene();
    void GoBackToMap();
    void StartTutorial();
    void OnHideTutorials();
    void ResetUI();
    void ResetIndicator();
    void OnButtonClickedDownState(Node* button);
    void OnButtonClickedUpState(Node* button);

    void ShowIndicator();
    void HideIndicator();
    // Sizes the message area, then shows the box.
    void ShowPopUp(float width, float height, const std::string& title, const std::string& message,
                   IconType iconType, PopUpType popUpType, PopUpEventHandler handler = nullptr);
    void ShowPage(int index);

    void awake() override;
    void start() override;
    void on_destroy() override;

  private:
    engine::core::Routine OpeningRoutine();
    void LeaveFor(const char* scene);
    bool opened_ = false;  // the opening rule ran and the screen carries on
};
