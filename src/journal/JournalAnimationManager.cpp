/*
 * Starts the breathing routine on the release screen, or does nothing without that screen.
 */
#include "journal/JournalAnimationManager.hpp"

#include "journal/JournalAnimationUIManager.hpp"

void JournalAnimationManager::ChangeScene() {
    if (auto* ui = JournalAnimationUIManager::Instance())
        ui->start_routine(ui->ShowWispMeditation());
}
