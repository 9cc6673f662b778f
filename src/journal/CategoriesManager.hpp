#pragma once
// CategoriesManager: the composer's category page. While the page is shown it listens to the
// category toggles (children of `container` named word:index, "Category:3") and writes the
// chosen category's name and index into the current entry. Laid out by BuildJournalScene;
// main thread only.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Controller.hpp"

namespace engine::ui {
class Toggle;
}

class CategoriesManager : public engine::core::Controller {
  public:
    static inline const std::array<std::string, 6> categoryNames{
        "Relationships", "Career", "Finances", "Health", "Family", "Other"};
    engine::core::Node* container = nullptr;
    std::vector<engine::ui::Toggle*> toggles;

    void OnCategoryValueChanged(engine::ui::Toggle* toggle);
    // The index written after the colon of a toggle's name; none when it has no such part.
    static std::optional<int> IndexIn(const std::string& objectName);

    void on_enable() override;
    void on_disable() override;

  private:
    std::vector<int> listeners_;
};
