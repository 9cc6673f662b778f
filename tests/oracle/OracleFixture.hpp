#pragma once
// The oracle screen as the app registers it, against the real service on loopback: every
// scene of the app's table (the map, the loader and the real "OracleModule"), a registered and
// signed-in user, and helpers that read the screen's state and what the service holds.

#include "map/MapScreenFixture.hpp"

#include "app/Scenes.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "map/PopUpHandler.hpp"
#include "oracle/AssessmentScreenManager.hpp"
#include "oracle/OracleUIManager.hpp"
#include "oracle/QuestionManager.hpp"
#include "oracle/SurveyScreenManager.hpp"

namespace oracle_test {

using engine::core::Node;

class OracleScreenTest : public map_screen_test::MapScreenTest {
protected:
    OracleScreenTest() { referencePrefix = "oracle-"; }
    void SetUp() override {
        MapScreenTest::SetUp();
        if (HasFatalFailure()) return;
        app::RegisterScenes(engine->scenes());
    }

    // A new user as the map leaves them: signed in, with the module states stored.
    void NewUser() {
        SignIn();
        OpenMap();
        Seconds(6);
        ASSERT_TRUE(UserData::User().modulesData);
    }

    void OpenOracle() {
        engine->load_scene("OracleModule");
        Frames(4);
    }
    // From opening to the first panel: the journey starts a second after the screen opens.
    void OpenOracleAndStart() {
        OpenOracle();
        Seconds(1.2);
    }

    OracleUIManager& Ui() {
        auto* ui = OracleUIManager::Instance();
        EXPECT_NE(ui, nullptr);
        return *ui;
    }
    QuestionManager& Questions() {
        auto* q = Ui().m_SurveyScreenManager->m_surveyQuestionPanel->get<QuestionManager>();
        EXPECT_NE(q, nullptr);
        return *q;
    }
    bool Pressable(const std::string& path) {
        Node* n = driver->Find(path, false);
        auto* b = n ? n->get<engine::ui::Button>() : nullptr;
        return b && b->interactable();
    }
    std::string TextOf(const std::string& path) {
        Node* n = driver->Find(path, true);
        auto* t = n ? n->get<engine::ui::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    std::string PopUpMessage() {
        auto* box = Ui().m_popUpManager;
        return box && box->IsShown() && box->messageLabel ? box->messageLabel->text() : "";
    }
    // Sets a toggle as a tap would, also one whose name has blanks (which scripts cannot name).
    void SetToggle(const std::string& name, bool on) {
        Node* n = driver->Find(name);
        ASSERT_NE(n, nullptr) << name;
        n->get<engine::ui::Toggle>()->set_is_on(on);
        Frame();
    }
    // Picks option n of the part shown.
    void Pick(int n) { Run("toggle m_options_ToggleGroup/Option_" + std::to_string(n) + " on"); }

    // A GET on the service with a session of its own.
    engine::json::Json ServiceGet(const std::string& path) {
        auto c = Http();
        auto login = c.Post("/api/login", httplib::Params{{"login", "ann@example.org"}, {"password", "Calm-river-42"}});
        if (!login || login->status != 200) return {};
        const std::string token = (*engine::json::parse(login->body))["data"]["token"].get<std::string>();
        auto res = c.Get(("/api/" + path).c_str(), httplib::Headers{{"Authorization", "Bearer " + token}});
        if (!res) return {};
        auto body = engine::json::parse(res->body);
        return body ? *body : engine::json::Json{};
    }
    engine::json::Json Availability() { return ServiceGet("getavailability")["data"]["details"]; }

    const RequestData* Queued(const std::string& endpoint) {
        for (const auto& r : UserData::MissedAPIs().m_Request_List)
            if (r.endpoint == endpoint) return &r;
        return nullptr;
    }
    // Caches weekly question `id` as a fetch would have.
    void CacheWeekly(int id) {
        OracleAssessmentData d;
        d.code = 200;
        d.data = WeeklyAssessment{AssessmentDetails{id, ""}};
        UserData::User().oracleAssessmentData = d;
        ASSERT_TRUE(UserData::SaveUser());
    }
};

}  // namespace oracle_test
