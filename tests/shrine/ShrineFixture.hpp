/*
 * Builds on the map screen tests to drive the shrine from two sides. Frames run through the engine
 * and the screen's state is read back through its managers, while separate HTTP calls write to and
 * read from the service directly. Those calls log in with a fixed account, so what they post
 * reaches the app only once the shrine fetches its list. A user has to be signed in through
 * NewUser before the shrine opens.
 */
#pragma once
// The Shrine as the app registers it, against the real service on loopback: every scene of the
// app's table, a registered and signed-in user whose module states came from the service, and
// helpers that post paintings to the service as another device of the same user would.

#include "map_screen/MapScreenFixture.hpp"

#include <cmath>
#include <fstream>

#include "app/Scenes.hpp"
#include "engine/image/Base64.hpp"
#include "engine/image/Png.hpp"
#include "engine/ui/Text.hpp"
#include "engine/data/AtomicFile.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/LoadingManager.hpp"
#include "map/PopUpHandler.hpp"
#include "shrine/ShrineAPIManager.hpp"
#include "shrine/ShrineUIManager.hpp"

namespace shrine_test {

using engine::core::Node;

// A small painting: soft bands of colour, different for every seed.
inline std::vector<std::uint8_t> PaintingPng(int seed, int w = 320, int h = 180) {
    engine::image::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            // Each wave stays inside a byte, so the casts never wrap: red runs from 20 to 220,
            // green from 30 to 210, blue from 70 to 230. The result depends only on seed and size,
            // so a test can build the same picture again and compare it byte for byte with the
            // downloaded file.
            p[0] = static_cast<std::uint8_t>(120 + 100 * std::sin(x * 0.02f + seed));
            p[1] = static_cast<std::uint8_t>(120 + 90 * std::sin(y * 0.03f + seed * 2));
            p[2] = static_cast<std::uint8_t>(150 + 80 * std::cos((x + y) * 0.015f + seed));
            p[3] = 255;
        }
    return *engine::image::encode_png(img);
}

class ShrineTest : public map_screen_test::MapScreenTest {
protected:
    void SetUp() override {
        MapScreenTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the next line could use an engine that was never made.
        if (HasFatalFailure()) return;
        app::RegisterScenes(engine->scenes());
    }

    void NewUser() {
        SignIn();
        OpenMap();
        Seconds(6);
        ASSERT_TRUE(UserData::User().modulesData);
    }

    // Logs in afresh on every call and gives an empty string when there is no reply or the status
    // is not 200.
    std::string Token() {
        auto c = Http();
        auto login = c.Post("/api/login", httplib::Params{{"login", "ann@example.org"}, {"password", "Calm-river-42"}});
        if (!login || login->status != 200) return "";
        return (*engine::json::parse(login->body))["data"]["token"].get<std::string>();
    }
    // Saves a painting on the service as another phone of the user does.
    void PostPainting(const std::string& file, int seed, const std::vector<std::string>& words = {"Calm", "Hopeful", "Light"},
                      const std::string& brush = "soft feather", int meditationTime = 300) {
        engine::json::Json body{{"created_at", "2026-03-05T18:04:09+00:00"},
                                {"words", words},
                                {"module", "painting"},
                                {"module_stage", "after_painting"},
                                {"painting_name", file},
                                {"painting", engine::image::base64_encode(PaintingPng(seed))},
                                {"brush", brush},
                                {"meditation_time", meditationTime},
                                {"saved", engine::json::Json::array()}};
        auto c = Http();
        auto res = c.Post("/api/user/save/painting", httplib::Headers{{"Authorization", "Bearer " + Token()}},
                          body.dump(), "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    }
    // The path goes after "/api/" without a leading slash, as in "user/paintings". No reply or an
    // unparsable body gives a null value; the status is not checked, so an error body comes back
    // like any other.
    engine::json::Json ServiceGet(const std::string& path) {
        auto c = Http();
        auto res = c.Get(("/api/" + path).c_str(), httplib::Headers{{"Authorization", "Bearer " + Token()}});
        if (!res) return {};
        auto body = engine::json::parse(res->body);
        return body ? *body : engine::json::Json{};
    }
    std::filesystem::path PaintingDir() { return std::filesystem::path(AppUtility::GetPaintingDirectory()); }

    void OpenShrine() {
        engine->load_scene("ShrineModule");
        Frames(4);
    }
    ShrineUIManager& Ui() {
        auto* ui = ShrineUIManager::Instance();
        EXPECT_NE(ui, nullptr);
        return *ui;
    }
    std::string LoadingText() {
        auto* m = Ui().loadingManager;
        return m && m->progressLabel() ? m->progressLabel()->text() : "<none>";
    }
    // A hidden box counts as no message, so text left from a closed pop-up is not reported.
    std::string PopUpMessage() {
        auto* box = Ui().m_popUpManager;
        return box && box->IsShown() && box->messageLabel ? box->messageLabel->text() : "";
    }
    std::string TextOf(const std::string& path) {
        Node* n = driver->Find(path, true);
        auto* t = n ? n->get<engine::ui::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    // Runs frames until the scene is `name` (at most `seconds`).
    bool WaitForScene(const std::string& name, double seconds = 6) {
        // Counts 60 frames to a second, so the default 6 allows 360. The scene is checked before
        // each frame, and once more after the loop for a change made by the last one.
        for (int i = 0; i < seconds * 60; ++i) {
            if (AppUtility::ActiveSceneName() == name) return true;
            Frame();
        }
        return AppUtility::ActiveSceneName() == name;
    }
};

}  // namespace shrine_test
