/*
 * Fills and empties the announcement's label; both steps are skipped without a label.
 */
#include "map/ModuleMessageManager.hpp"

void ModuleMessageManager::SetValues(const std::string& moduleUnlocked) {
    if (m_moduleName_Text) m_moduleName_Text->set_text(moduleUnlocked);
}

void ModuleMessageManager::on_disable() {
    if (m_moduleName_Text) m_moduleName_Text->set_text("");
}
