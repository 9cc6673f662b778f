#pragma once
// PaintingManager: the canvas of the painting scene. When the canvas opens it prepares the
// record of the new painting from the user's words and the last meditation, brings the words'
// swatches to the front of the palette, keeps their colours for the particles and writes the
// caption strip. On save it captures the painting area of the screen, keeps the PNG as Base64
// in the user's painting record and as a file in the painting directory, lists it among the
// saved paintings, picks the brush and hands over to the painting flow. The scene sets its
// fields; PaintingUIManager calls it through Instance(). Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/image/Image.hpp"
#include "engine/render/Types.hpp"
#include "painting/PaintParticles.hpp"
#include "painting/PaintingInfo.hpp"

class GameManager;
class PaintingCamera;
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

class PaintingManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;

    static PaintingManager* Instance();

    std::vector<engine::render::Color> m_ColoursOnPainting = std::vector<engine::render::Color>(3);
    std::vector<PaintBrush> m_Brushes;
    PaintParticles* m_ParticleSystem = nullptr;
    PaintingCamera* m_PaintingCamera = nullptr;
    engine::ui::Text* m_captionStrip = nullptr;
    int m_MaxParticles = 1;
    engine::ui::Button* m_skipSaveButton = nullptr;
    engine::ui::Button* m_mixButton = nullptr;
    engine::ui::Button* m_saveButton = nullptr;
    Node* m_paintingCanvas = nullptr;  // the area of the screen that is the painting
    Node* m_editPanel = nullptr;
    Node* m_displayPanel = nullptr;
    engine::ui::Image* m_paintingContainer = nullptr;
    int _mCurrentMeditationTime = 0;
    int _mChosenBrush = 0;
    PaintingInfo _mPaintingInfo;
    GameManager* gameManager = nullptr;
    std::string pathToWrite;

    // What the last save captured and encoded (the flow's prompt shows it; tests read it).
    engine::image::Image lastCapture;
    std::vector<std::uint8_t> lastPng;

    void OnMixPaintingClicked() { SetParticleColours(); }
    void SetParticleColours();
    void CreatePainting();
    void OnSavePaintingClicked();
    void SaveButtonInteractability(bool interact);
    void UpdateUIOnPaintingComplete();
    void OnMapSceneButtonClicked();
    void OnShrineSceneButtonClicked();
    void GetColours();
    void SetStripText();
    // The brush pick: a random one among the unlocked brushes, recorded in lower case.
    void PickBrush();
    // The caption "{0,-20} {1,30} {2,20}" of a painting.
    static std::string StripText(const std::string& brush, const std::string& words, const std::string& date);
    // The phone's short form of a date.
    static std::string ShortDate(const engine::data::DateTime& when);

    void on_enable() override;

private:
    engine::core::Routine SavePainting();
    void ShowError(const std::string& message);
    std::mt19937 random_{std::random_device{}()};
};
