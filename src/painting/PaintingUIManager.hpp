#pragma once
// PaintingUIManager: the frame of the painting module ("BrushPainting"). It shows the options
// screen with the user's three words (paint with them, or pick new ones), the word board, the
// canvas and, after a save, the saved prompt; it turns a save on the canvas into the save
// request's stages and leads back to the map or on to the Shrine. The scene sets its fields;
// the canvas and the module's service calls reach it through Instance(). Main thread only.

#include <string>
#include <vector>

#include "engine/core/Controller.hpp"
#include "map/BrushData.hpp"

class ActivityIndicator;
class PaintingManager;
class PopUpHandler;
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class PaintingUIManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;

    static PaintingUIManager* Instance();

    PopUpHandler* m_popUpManager = nullptr;
    ActivityIndicator* m_activity = nullptr;
    Node* m_paintCanvas = nullptr;
    Node* m_paintingWordSelectionCanvas = nullptr;
    Node* m_optionsSelectionScreen = nullptr;
    Node* m_wordSelectionBoard = nullptr;
    engine::ui::Text* m_selectedFeelingWords = nullptr;
    Node* m_paintingSavedPrompt = nullptr;
    engine::ui::Image* m_savedPaintingImage = nullptr;  // the saved painting on the prompt
    Node* map_button = nullptr;
    Node* m_wisp = nullptr;
    bool postSavePainting = false;
    PaintingManager* m_PaintingManager = nullptr;
    std::vector<BrushData> brushData;
    bool isNewPaintingModule = true;

    void SelectionScreenVisibility(bool isShow);
    void WordSelectionScreenVisibility(bool isShow);
    void FillInTheFeelingBlanks();
    void OnSelectNewWordsClicked();
    void PostFeelingsSelection();
    void OnUseExistingWordsClicked();
    void LoadPaintingCanvas();
    void PostPaintingSave();
    void ActionPostSaveWordsAPI(const std::string& rxdModuleStage);
    void GoBackToMap();
    void GoToShrine();
    // "Save a copy": the saved painting also goes to the desktop's pictures folder.
    void OnSaveCopyClicked();
    void OnButtonClickedDownState(Node* button);
    void OnButtonClickedUpState(Node* button);

    void on_enable() override;
    void on_disable() override;
    void start() override;

private:
    void ShowBusy();
    void HideBusy();
    int postSaveListener_ = 0;
};
