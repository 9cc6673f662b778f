/*
 * Fills one statistics board from the user's module record, all in a single pass of SetUp() that
 * awake() starts. The pass copies the record, has it work out its badge, writes the texts, builds
 * the flame row and finally picks the look of the pot from the badge id. The Painting type takes a
 * shorter way through the texts and has no flames, but shares the pot step. Afterwards only the
 * canvas changes, shown and hidden as the player comes and goes.
 */
#include "shrine/StatisticsManager.hpp"

#include <cctype>

#include "core/state/UserData.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

const char* StatisticsManager::ModuleName(Type type) {
    switch (type) {
        case Type::Oracle:
        case Type::Painting: return "Oracle";
        case Type::Meditation: return "Meditation";
        case Type::Journal: return "Journal";
        case Type::None: break;
    }
    return "";
}

// An empty string means there is no parameter to set; SetUp() tests its first character before it
// touches the animator.
const char* StatisticsManager::FireParameter(Type type) {
    switch (type) {
        case Type::Oracle: return "oracle_level";
        case Type::Meditation: return "meditation_level";
        case Type::Journal: return "journal_level";
        default: return "";
    }
}

std::string StatisticsManager::TitleCase(const std::string& name) {
    std::string out = name;
    bool start = true;
    for (char& c : out) {
        // The character functions need a value in the unsigned char range; a negative char would
        // be undefined behaviour.
        const unsigned char u = static_cast<unsigned char>(c);
        c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        // Looks at the original character, so a letter after whitespace becomes a capital: "GRAND
        // MASTER" gives "Grand Master".
        start = std::isspace(u) != 0;
    }
    return out;
}

void StatisticsManager::SetUp() {
    auto set = [](engine::ui::Text* t, const std::string& s) {
        if (t) t->set_text(s);
    };
    // A board without a type hides its pot and fire and leaves everything else as the layout made
    // it.
    if (m_Type == Type::None) {
        if (m_activeFire) m_activeFire->set_active(false);
        if (m_activePot) m_activePot->set_active(false);
        return;
    }
    const auto& modules = UserData::User().modulesData;
    if (modules && modules->data)
        for (const auto& m : modules->data->modules)
            if (m.name == ModuleName(m_Type)) module = m;
    // Must run before currentBadge is read below. When no record matched, it works on the module
    // as it was before.
    module.SetBadge();
    flames.clear();
    if (m_Type == Type::Painting) {
        set(m_surveysText, std::to_string(module.total));
        set(m_brushesText, std::to_string(module.unlocked_brushes_count) + "/" + std::to_string(module.total_brushes_available));
    } else {
        // A missing badge gives an empty name, which takes the ordinary branch below and not the
        // "MASTER" one.
        const std::string name = module.currentBadge ? module.currentBadge->name : "";
        set(m_badgeText, TitleCase(name));
        if (name == "MASTER") {
            set(m_title1Text, "");
            set(m_title2Text, "");
            set(m_counterText, "");
            if (m_title1Object) m_title1Object->set_active(false);
            // Called in the middle of SetUp(), before flames and pot are done, so a handler must
            // be registered before awake() to be told.
            for (auto& handler : onAttainingMasterBadge)
                if (handler) handler(m_Type);
        } else {
            if (m_title1Object) m_title1Object->set_active(true);
            set(m_title1Text, "Till next Flame:");
            set(m_counterText, std::to_string(module.completedSteps) + "/" + std::to_string(module.stepValue));
            set(m_title2Text, "Till next Tier:");
        }
        if (m_flamesPanel)
            for (int i = 0; i < module.totalStars; ++i) {
                // Flames stand in a row from the left edge, 8 apart: with size 64 the third one is
                // at x = 2 * 72 = 144. With 5 stars in total and 2 completed, the first two are
                // blue and the other three grey.
                Node& flame = engine::ui::add_ui_node(*m_flamesPanel, "Flame" + std::to_string(i + 1));
                engine::ui::RectTransform::of(flame)->place({0, 0.5f}, {i * (flameSize + 8), 0}, {flameSize, flameSize * 1.3f},
                                                            {0, 0.5f});
                flame.local_scale = {1, 1, 1};
                flame.local_rotation = 0;
                flame.local_position.z = 0;
                flame.add<engine::ui::Image>(i < module.completedStars ? m_blueFlame : m_greyFlame).raycast_target = false;
                flame.set_active(true);
                flames.push_back(&flame);
            }
    }
    if (!m_activePot) return;
    m_activePot->set_active(true);
    if (m_activeFire) m_activeFire->set_active(true);
    // Ids 1 to 3 change the pot below; 0, used when there is no badge, leaves both pot and fire
    // switched on.
    const int id = module.currentBadge ? module.currentBadge->id : 0;
    // Builds the spare pot under the canvas and remembers it; gives null when the template or the
    // canvas is not set.
    auto makeInactive = [this]() -> Node* {
        if (!inactivePotTemplate || !m_canvas) return nullptr;
        inactivePot = &inactivePotTemplate(*m_canvas);
        return inactivePot;
    };
    if (id == 3) {
        fireLevel = 3;
        if (m_activeFire && *FireParameter(m_Type))
            if (auto* anim = m_activeFire->get<engine::anim::Animator>()) anim->set_integer(FireParameter(m_Type), 3);
    } else if (id == 2) {
        // For id 2 the spare pot lends only its fire: its own picture is switched off, the active
        // pot stays visible, and the active fire is hidden.
        if (Node* pot = makeInactive()) {
            if (!pot->children().empty())
                if (auto* fire = pot->children().front()->get<engine::ui::Image>()) fire->set_enabled(true);
            if (auto* picture = pot->get<engine::ui::Image>()) picture->set_enabled(false);
        }
        if (m_activeFire) m_activeFire->set_active(false);
    } else if (id == 1) {
        // For id 1 the spare pot takes the active pot's place, just as the template builds it.
        m_activePot->set_active(false);
        makeInactive();
    }
}

// The type check keeps the canvas of an unused board hidden even when the player steps up to it.
void StatisticsManager::OnPlayerEnter() {
    if (m_Type != Type::None && m_canvas) m_canvas->set_active(true);
}

void StatisticsManager::OnPlayerExit() {
    if (m_canvas) m_canvas->set_active(false);
}
