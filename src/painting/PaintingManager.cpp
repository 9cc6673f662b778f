/*
 * Prepares a painting session from the user record and carries the finished picture through to
 * saving. Opening fills in the painting's details, swatches, particle look and caption;
 * SavePainting then runs as a routine over several frames, from capture through PNG and Base64 to
 * the file, the saved list and the user record. The record and _mPaintingInfo are filled side by
 * side, the first holding the image to send and the second becoming the entry in the saved list.
 * At the end control passes to PaintingUIManager.
 */
#include "painting/PaintingManager.hpp"

#include <cmath>
#include <ctime>
#include <filesystem>

#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/image/Base64.hpp"
#include "engine/image/Png.hpp"
#include "engine/render/Display.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "painting/GameManager.hpp"
#include "painting/PaintingCamera.hpp"
#include "painting/PaintingUIManager.hpp"
#include "painting/kit/ToolContent.hpp"

using engine::core::Routine;

PaintingManager* PaintingManager::Instance() {
    static engine::core::InstanceSlot<PaintingManager> slot;
    return slot.get();
}

// ---- Opening ----

void PaintingManager::on_enable() {
    User& user = UserData::User();
    m_MaxParticles = 10000;
    _mCurrentMeditationTime = static_cast<int>(user.meditation.timeMeditated);
    user.painting.meditation_time = _mCurrentMeditationTime;
    // This replaces the whole entry, so it must come before CreatePainting, whose PickBrush writes
    // the brush into it. The caption comes last because it shows that brush and the creation time.
    _mPaintingInfo = PaintingInfo(user.painting.words, user.wordData);
    _mPaintingInfo.meditation_time = _mCurrentMeditationTime;
    _mPaintingInfo.created_at = user.painting.created_at = engine::data::DateTime::Now();
    GetColours();
    CreatePainting();
    SetStripText();
    if (m_editPanel) m_editPanel->set_active(true);
    if (m_displayPanel) m_displayPanel->set_active(false);
}

void PaintingManager::GetColours() {
    const User& user = UserData::User();
    const auto& words = user.painting.words;
    // The loop stops at the shorter of the word list and the colour slots, so extra words get no
    // colour and unused slots keep theirs.
    for (std::size_t i = 0; i < words.size() && i < m_ColoursOnPainting.size(); ++i) {
        m_ColoursOnPainting[i] = user.wordData.GetColourForWord(words[i]);
        if (!gameManager) continue;
        for (auto* swatch : gameManager->toolContents) {
            if (swatch->node().name() != words[i]) continue;
            // The swatch takes the word's position among its siblings, so the swatches shown
            // follow the order of the words.
            swatch->node().set_sibling_index(static_cast<int>(i));
            swatch->node().set_active(true);
            break;
        }
    }
}

std::string PaintingManager::StripText(const std::string& brush, const std::string& words, const std::string& date) {
    return engine::ui::pad_field("Brush: " + brush, -20) + " " + engine::ui::pad_field("Words: " + words, 30) + " " +
           engine::ui::pad_field(date, 20);
}

std::string PaintingManager::ShortDate(const engine::data::DateTime& when) {
    std::tm tm{};
    // The tm structure counts years from 1900 and months from 0, so 5 March 2026 is stored as 126,
    // 2, 5. The form of the text then follows the program's C locale.
    tm.tm_year = when.Year() - 1900;
    tm.tm_mon = when.Month() - 1;
    tm.tm_mday = when.Day();
    char text[32];
    std::strftime(text, sizeof text, "%x", &tm);
    return text;
}

void PaintingManager::SetStripText() {
    if (!m_captionStrip) return;
    const Painting& p = UserData::User().painting;
    std::string words;
    for (const auto& w : p.words) words += (words.empty() ? "" : ", ") + w;
    const std::string brush = _mChosenBrush < static_cast<int>(m_Brushes.size()) ? m_Brushes[_mChosenBrush].name : "";
    m_captionStrip->set_text(StripText(brush, words, ShortDate(p.created_at)));
}

// ---- Particles and brushes ----

void PaintingManager::SetParticleColours() {
    if (!m_ParticleSystem || m_ColoursOnPainting.empty()) return;
    auto& particles = m_ParticleSystem->GetParticles();
    // The colours are dealt out in turn: with three of them, particles 0, 3 and 6 share the first.
    for (std::size_t i = 0; i < particles.size(); ++i) particles[i].color = m_ColoursOnPainting[i % m_ColoursOnPainting.size()];
}

void PaintingManager::CreatePainting() {
    if (m_ParticleSystem) m_ParticleSystem->Stop();
    // The product is taken in 64 bits, since 10000 times 300000 seconds would already overflow an
    // int, and is capped at 2^30. With no meditation time it is 0 and the particle system keeps
    // its own limit.
    const long long limit = static_cast<long long>(m_MaxParticles) * _mCurrentMeditationTime;
    if (m_ParticleSystem && limit > 0) m_ParticleSystem->maxParticles = static_cast<int>(std::min<long long>(limit, 1 << 30));
    PickBrush();
    if (m_ParticleSystem && _mChosenBrush < static_cast<int>(m_Brushes.size()))
        m_ParticleSystem->material = m_Brushes[_mChosenBrush];
}

void PaintingManager::PickBrush() {
    if (m_Brushes.empty()) return;
    int unlocked = 0;
    User& user = UserData::User();
    if (user.modulesData && user.modulesData->data)
        if (ModuleDetails* oracle = user.modulesData->data->GetModule("Oracle"))
            for (const auto& brush : oracle->child) unlocked += brush.status == "Unlocked";
    // Only brushes this scene has can be chosen.
    unlocked = std::min(unlocked, static_cast<int>(m_Brushes.size()));
    // With three brushes unlocked the index is 0, 1 or 2; with none, or without module data, the
    // first brush is used.
    _mChosenBrush = unlocked > 0 ? std::uniform_int_distribution<int>(0, unlocked - 1)(random_) : 0;
    std::string name = m_Brushes[_mChosenBrush].name;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    user.painting.brush = name;
    _mPaintingInfo.brush = name;
}

// ---- Saving ----

void PaintingManager::SaveButtonInteractability(bool interact) {
    if (m_saveButton) m_saveButton->set_interactable(interact);
}

void PaintingManager::OnSavePaintingClicked() {
    // Turned off before the routine starts, so a second click cannot start another save while this
    // one waits. The early exits in SavePainting turn it on again.
    SaveButtonInteractability(false);
    start_routine(SavePainting());
}

void PaintingManager::UpdateUIOnPaintingComplete() {
    for (auto* b : {m_skipSaveButton, m_mixButton, m_saveButton})
        if (b) b->node().set_active(false);
    if (m_editPanel) m_editPanel->set_active(false);
    if (m_displayPanel) m_displayPanel->set_active(true);
}

void PaintingManager::ShowError(const std::string& message) {
    // Logged first, so the message is kept even when there is no pop-up manager to show it.
    engine::data::Console::warning("<color=orange>Painting:</color> " + message);
    if (auto* ui = PaintingUIManager::Instance(); ui && ui->m_popUpManager)
        ui->m_popUpManager->ShowPopUp("Alert", message, IconType::WARNING, PopUpType::OK);
}

Routine PaintingManager::SavePainting() {
    // The whole painting is captured, whatever part of it is zoomed in on.
    if (m_PaintingCamera) m_PaintingCamera->ResetView();
    // The capture reads what is on the display, so a frame with the reset view has to be drawn
    // first; otherwise the picture would still show the zoomed part.
    engine().request_draw();
    co_await engine::core::end_of_frame();

    auto* rt = m_paintingCanvas ? engine::ui::RectTransform::of(*m_paintingCanvas) : nullptr;
    auto* display = engine().display();
    // Emptied first, so the one check below covers a missing canvas, a missing display and a
    // capture that gave nothing, and an earlier picture is never saved again.
    lastCapture = {};
    if (rt && display) {
        const auto r = rt->world_rect();
        // The canvas's rectangle can fall between pixels; position and size are each rounded to
        // the nearest whole one.
        const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
        const int w = static_cast<int>(std::lround(r.w)), h = static_cast<int>(std::lround(r.h));
        display->capture({x, y, w, h}, lastCapture);
    }
    if (lastCapture.empty()) {
        ShowError("The painting could not be captured. Please try again.");
        SaveButtonInteractability(true);
        co_return;
    }
    if (m_paintingContainer) m_paintingContainer->set_sprite({"Painting", engine::render::ImageHandle(lastCapture), {}});
    auto png = engine::image::encode_png(lastCapture, {.compression_level = 1});
    if (!png) {
        ShowError("The painting could not be encoded. Please try again.");
        SaveButtonInteractability(true);
        co_return;
    }
    lastPng = std::move(png.value());
    std::string base64 = engine::image::base64_encode(lastPng);
    co_await engine::core::wait(0.1);

    if (m_PaintingCamera) m_PaintingCamera->node().set_active(false);
    if (auto* ui = PaintingUIManager::Instance(); ui && ui->m_activity) ui->m_activity->HideIndicator();
    User& user = UserData::User();
    // This is the image the save request carries; it stays in the record until the request has
    // been accepted or queued.
    user.painting.painting = std::move(base64);
    const std::string fileName = "_" + AppUtility::GetDateTimeNowString() + ".png";
    const std::string dir = AppUtility::GetPaintingDirectory();
    if (!dir.empty()) {
        pathToWrite = (std::filesystem::path(dir) / fileName).string();
        // A failed write only shows a message and the save goes on, because the Base64 image in
        // the record does not depend on the file.
        auto written = engine::data::AtomicFile::replace(
            pathToWrite, std::string_view(reinterpret_cast<const char*>(lastPng.data()), lastPng.size()));
        if (!written) ShowError("Your painting could not be kept on this device; it is still sent to your clinic.");
    } else {
        pathToWrite.clear();
        ShowError("The painting folder cannot be opened; your painting is still sent to your clinic.");
    }
    UpdateUIOnPaintingComplete();
    co_await engine::core::wait(0.1);

    // The name must be set before AddName, which looks for an entry with the same file and would
    // otherwise compare the wrong one.
    _mPaintingInfo.file = fileName;
    user.painting.AddName(_mPaintingInfo);
    user.painting.painting_name = fileName;
    // AddName has already copied the entry, so the brush picked here leaves the one in the list
    // unchanged.
    PickBrush();
    (void)UserData::SaveUser();

    auto* ui = PaintingUIManager::Instance();
    // The new module goes on with its own steps after a save; otherwise the shrine opens at once.
    if (ui && ui->isNewPaintingModule) ui->PostPaintingSave();
    else OnShrineSceneButtonClicked();
}

// ---- Leaving ----

void PaintingManager::OnMapSceneButtonClicked() {
    if (auto* ui = PaintingUIManager::Instance()) ui->GoBackToMap();
}

void PaintingManager::OnShrineSceneButtonClicked() {
    // The arrival point and the door's state are set before the change of scene is asked for.
    AppUtility::spawningPoint = AppUtility::meditationDoorSpawningPoint;
    AppUtility::shouldCloseDoor = false;
    if (auto* ui = PaintingUIManager::Instance()) ui->GoToShrine();
}
