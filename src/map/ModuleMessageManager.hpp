#pragma once
// ModuleMessageManager: the panel that announces a newly opened module. The map fills its
// label with the module's name and shows the panel; whenever the panel is hidden the label
// is emptied.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/ui/Text.hpp"

class ModuleMessageManager : public engine::core::Controller {
public:
    engine::ui::Text* m_moduleName_Text = nullptr;

    void SetValues(const std::string& moduleUnlocked);

    void on_disable() override;
};
