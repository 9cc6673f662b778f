#pragma once
// StatisticsManager: one board of the hall of enlightenment. When the hall is being created it
// works out its module's badge (the badge arithmetic on the module record) and shows the badge
// name, the steps to the next flame, a row of flames (blue for those earned) and a pot with or
// without fire; the Painting board shows the answered surveys and the brushes instead. A
// board at "MASTER" tells the hall through onAttainingMasterBadge. Its canvas shows while the
// player stands at it. Fields are set when the hall is laid out; main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/ui/Sprite.hpp"
#include "map/ModuleAvailabilityData.hpp"

namespace engine::core {
class Node;
}
namespace engine::ui {
class Text;
}

class StatisticsManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;
    enum class Type { Oracle = 0, Meditation = 1, Journal = 2, Painting = 3, None = 4 };

    Type m_Type = Type::None;
    ModuleDetails module;  // the record shown, as it was when the hall opened
    Node* m_canvas = nullptr;
    engine::ui::Text* m_badgeText = nullptr;
    engine::ui::Text* m_counterText = nullptr;
    engine::ui::Text* m_title1Text = nullptr;
    Node* m_title1Object = nullptr;
    engine::ui::Text* m_title2Text = nullptr;
    engine::ui::Text* m_surveysText = nullptr;
    engine::ui::Text* m_brushesText = nullptr;
    Node* m_flamesPanel = nullptr;
    engine::ui::Sprite m_greyFlame, m_blueFlame;
    float flameSize = 64;
    Node* m_activePot = nullptr;
    Node* m_activeFire = nullptr;
    // Builds an inactive pot (its picture on the node, its fire as the first child) under a parent.
    std::function<Node&(Node& parent)> inactivePotTemplate;
    Node* inactivePot = nullptr;
    std::vector<Node*> flames;
    std::vector<std::function<void(Type)>> onAttainingMasterBadge;
    int fireLevel = 0;  // the fire's animation parameter for this board's type, once set

    // The module record that a board type reads ("Oracle" for the Painting board).
    static const char* ModuleName(Type type);
    // "oracle_level", "meditation_level", "journal_level"; empty for the other types.
    static const char* FireParameter(Type type);
    // "MASTER" -> "Master", "novice" -> "Novice".
    static std::string TitleCase(const std::string& name);

    void SetUp();
    void OnPlayerEnter();
    void OnPlayerExit();

    void awake() override { SetUp(); }
};
