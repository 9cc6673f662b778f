/*
 * Picks the panel that belongs to the cached weekly question and places it and the guide on
 * opposite parts of the screen. The question's id is matched against the number in each panel's
 * name, and the same id decides the side. ShowQuestionPanel changes nothing unless a question is
 * cached and a panel matches, and ResetAssessmentScreen hides what it showed.
 */
#include "oracle/AssessmentScreenManager.hpp"

#include "art/wisp/WispView.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/RectTransform.hpp"
#include "oracle/OracleUIManager.hpp"

namespace {

constexpr float kCentreX = 960, kCentreY = 540;

}  // namespace

void AssessmentScreenManager::awake() { oracleUiManager = OracleUIManager::Instance(); }

int AssessmentScreenManager::PanelNumber(const std::string& name) {
    const auto first = name.find('_');
    // A name with no underscore, or with one at the very start, has no usable second piece.
    // "Question_3_Panel" gives 3.
    if (first == std::string::npos || first == 0) return 0;
    const auto second = name.find('_', first + 1);
    const std::string piece = name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // Nine digits at most, so the sum below cannot overflow an int.
    if (piece.empty() || piece.size() > 9) return 0;
    int n = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

void AssessmentScreenManager::ShowQuestionPanel() {
    const auto& cached = UserData::User().oracleAssessmentData;
    if (!cached || !cached->data) return;
    const int n = cached->data->details.id;
    Node* panel = nullptr;
    // If two panels carry the same number, the first in layout order is shown.
    for (Node* p : m_questionPanels)
        if (p && PanelNumber(p->name()) == n) {
            panel = p;
            break;
        }
    if (!panel) return;

    const bool left = n == 1 || n == 2;
    if (m_wisp) {
        const Vec2 at = left ? wispLeftPos : wispRightPos;
        // Turns an offset from the centre with y up into a position with y down: wispLeftPos
        // (-900, -290) becomes (60, 830). The depth is kept.
        m_wisp->local_position = {kCentreX + at.x, kCentreY - at.y, m_wisp->local_position.z};
        // Wisp faces the panel: on the right it looks left, turned about its vertical axis on
        // the left.
        if (auto* view = m_wisp->get<art::WispView>()) view->facing = left ? 1.0f : -1.0f;
    }
    if (m_parentPanel) {
        const Vec2 at = left ? assessmentLeftPos : assessmentRightPos;
        // Here only the sign of y is turned; the centre is not added, unlike for the guide.
        m_parentPanel->local_position = {at.x, -at.y, 0};
    }
    // Switches the other panels off in the same pass, so a question shown earlier does not stay
    // beside the new one.
    for (Node* p : m_questionPanels)
        if (p) p->set_active(p == panel);
    if (m_wisp) m_wisp->set_active(true);
    // The container comes on last, once the positions and the choice of panel are settled.
    if (m_questionPanel) m_questionPanel->set_active(true);
}

void AssessmentScreenManager::ResetAssessmentScreen() {
    if (m_wisp) m_wisp->set_active(false);
    if (m_questionPanel) m_questionPanel->set_active(false);
    for (Node* p : m_questionPanels)
        if (p) p->set_active(false);
}

bool AssessmentScreenManager::IsGuideTurned() const {
    auto* view = m_wisp ? m_wisp->get<art::WispView>() : nullptr;
    // Reads the direction set by ShowQuestionPanel; without a guide or its view the answer is
    // false.
    return view && view->facing > 0;
}
