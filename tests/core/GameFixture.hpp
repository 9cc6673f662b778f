#pragma once
// A fixture with the game's platform services made for real in a temporary data directory:
// the libcurl client, a scripted connectivity plug-in, the preference and credential stores,
// and an engine whose frames settle every exchange first (as the headless app does).

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"

namespace testing_support {

inline std::filesystem::path FreshDir(const std::string& tag) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("wisp-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// What a loopback server received, one entry per request.
struct Received {
    std::string method, path, body;
    httplib::Headers headers;
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string("<none>") : it->second;
    }
    bool has_header(const std::string& name) const { return headers.count(name) != 0; }
};

// A small service on a free loopback port: each route answers what the test tells it.
class LoopbackServer {
public:
    struct Answer {
        int status = 200;
        std::string body = R"({"message":"ok"})";
    };

    LoopbackServer() {
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                std::lock_guard lock(mutex_);
                received_.push_back({req.method, req.path, req.body, req.headers});
                auto it = answers_.find(req.path);
                if (it != answers_.end() && !it->second.empty()) {
                    a = it->second.front();
                    if (it->second.size() > 1) it->second.erase(it->second.begin());
                }
            }
            res.status = a.status;
            if (a.status != 204 && a.status != 304) res.set_content(a.body, "application/json");
        };
        server_.Get(".*", handle);
        server_.Post(".*", handle);
        server_.Put(".*", handle);
        server_.Delete(".*", handle);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only reaches a server that is already listening.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/"; }
    // Answers for a path, used in turn; the last one repeats.
    void answer(const std::string& path, std::vector<Answer> answers) {
        std::lock_guard lock(mutex_);
        answers_["/api/" + path] = std::move(answers);
    }
    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // The request to `path` ("/api/..."); requests in flight together may arrive in any order.
    Received received_at(const std::string& path) const {
        std::lock_guard lock(mutex_);
        for (const auto& r : received_)
            if (r.path == path) return r;
        return {};
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
    std::map<std::string, std::vector<Answer>> answers_;
};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshDir("game");
        prefs = std::make_unique<engine::platform::PreferenceStore>(dir / "prefs");
        credentials = std::make_unique<engine::platform::CredentialStore>(dir);
        Services& s = Services::Get();
        s = Services{};
        s.http = &http;
        s.connectivity = &connectivity;
        s.prefs = prefs.get();
        s.credentials = credentials.get();
        s.dataDirectory = dir.string();
        s.baseUrl = server.base_url();
        UserData::ForgetCache();
        AppUtility::Reset();
        engine = std::make_unique<engine::core::Engine>();
        engine->add_frame_hook(engine::core::FramePhase::AfterInput, [this] { connectivity.poll(); });
        engine->add_frame_hook(engine::core::FramePhase::Pump, [this] { http.pump(); });
        // The monitor lives on a persistent host, as the start-up scene makes it.
        engine->create_persistent("InternetReachability").add<InternetReachability>();
    }
    void TearDown() override {
        engine.reset();
        UserData::ForgetCache();
        Services::Get() = Services{};
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // One frame as the headless app runs it: every exchange settles first.
    void Frame() {
        http.wait_all(std::chrono::seconds(10));
        engine->run_frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    std::filesystem::path dir;
    LoopbackServer server;
    engine::platform::HttpClient http;
    engine::platform::ScriptedConnectivity connectivity{true};
    std::unique_ptr<engine::platform::PreferenceStore> prefs;
    std::unique_ptr<engine::platform::CredentialStore> credentials;
    std::unique_ptr<engine::core::Engine> engine;
};

}  // namespace testing_support
