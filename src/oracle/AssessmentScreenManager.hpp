#pragma once
// AssessmentScreenManager: the weekly question area of the oracle screen. The service sends
// only a question's number; each number has its own question panel in the layout (named
// "<anything>_<number>…"), and this controller shows the one that belongs to the cached weekly
// question with Wisp beside it: on the left and turned towards it for questions 1 and 2, on
// the right for all others. It sits on the oracle screen's own node; the references are set
// when the scene is laid out. Main thread only.

#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/render/Types.hpp"

namespace engine::core {
class Node;
}
class OracleUIManager;

class AssessmentScreenManager : public engine::core::Controller {
public:
    using Node = engine::core::Node;
    using Vec2 = engine::render::Vec2;

    Node* m_questionPanel = nullptr;             // the container of every question panel
    std::vector<Node*> m_questionPanels;         // in layout order
    Node* m_wisp = nullptr;                      // the guide, drawn by a WispView
    Node* m_parentPanel = nullptr;               // holds the question panels
    // Anchor positions from the screen's centre, y up.
    Vec2 wispRightPos{842, -290};
    Vec2 wispLeftPos{-900, -290};
    Vec2 assessmentRightPos{-190, 0};
    Vec2 assessmentLeftPos{190, 0};

    OracleUIManager* oracleUiManager = nullptr;

    void ShowQuestionPanel();
    void ResetAssessmentScreen();

    // The number a panel's name gives: its second "_"-separated piece, 0 when that is not a
    // number or the name has fewer than two pieces.
    static int PanelNumber(const std::string& name);
    // Whether the guide is turned to face the other way (questions 1 and 2).
    bool IsGuideTurned() const;

    void awake() override;
};
