/*
 * Folds the boards' badge levels into one zen level from 1 to 3 and picks the statue and lamp
 * sprites by it. start() zeroes the counts and feeds ZenLevel one board at a time, so the result
 * depends on the order of the boards.
 */
#include "shrine/DojoZenEnlightenmentManager.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "shrine/StatisticsManager.hpp"

void DojoZenEnlightenmentManager::start() {
    apprenticeSubLevel = masterSubLevel = 0;
    for (StatisticsManager* board : boards)
        if (board) ZenLevel(board->module.currentBadge ? board->module.currentBadge->id : 0);
    // The hall's visit and its tracking-log session are recorded once, by the hall's controller.
}

void DojoZenEnlightenmentManager::ZenLevel(int level) {
    const char* label = nullptr;
    switch (level) {
        case 1:
            // A novice board also wipes the counts of the boards before it: levels 3, 3, 1 end at
            // zen level 1.
            m_ZenLevel = 1;
            apprenticeSubLevel = masterSubLevel = 0;
            label = "Novice";
            labelPosition = {-0.00316f, -0.0155f};
            break;
        case 2:
            ++apprenticeSubLevel;
            m_ZenLevel = apprenticeSubLevel > 1 ? 2 : 1;
            label = "Apprentice";
            labelPosition = {-0.00316f, -0.0179f};
            break;
        case 3:
            ++masterSubLevel;
            // Levels 2, 3, 3 give zen levels 1, 2, 2; it takes a third master since the last reset
            // to reach 3.
            m_ZenLevel = masterSubLevel == 3 ? 3 : 2;
            label = "Zen Master";
            labelPosition = {-0.00316f, -0.01453f};
            break;
        default: break;
    }
    if (label && m_zenLabel) m_zenLabel->set_text(label);
    const int at = m_ZenLevel >= 1 && m_ZenLevel <= 3 ? m_ZenLevel - 1 : 0;
    if (m_statueImage) m_statueImage->set_sprite(statuePictures[at]);
    for (auto* lamp : m_lampImages)
        if (lamp) lamp->set_sprite(lampPictures[at]);
}
