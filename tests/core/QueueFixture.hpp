#pragma once
// The offline queue end to end: the game's own platform services (the libcurl client, a
// scripted connectivity plug-in, the preference and credential stores) in a temporary data
// directory, talking to the real reference service on loopback with its own database.
//
// The client sits behind a recording transport that keeps every request sent and can play
// what a phone's network does to an exchange the service has already handled: the answer is
// lost on its way back, or it never reaches the app because the app was killed. A "run" is one
// engine; Kill() drops everything held in memory and starts the next run from the files.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "core/GameFixture.hpp"
#include "core/net/Internet.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "loader/LoaderScene.hpp"
#include "map/PopUpHandler.hpp"
#include "service/EmbeddedService.hpp"

namespace queue_support {

using engine::platform::HttpCompletion;
using engine::platform::HttpRequest;
using engine::platform::HttpResponse;

// What happens to the answer of one exchange that reached the service.
enum class Fate {
    Deliver,     // the app gets it
    LoseAnswer,  // the connection drops on the way back: the app sees a network failure
    Hold,        // the app never gets it (it is killed before it could read it)
};

class RecordingTransport final : public engine::platform::HttpTransport {
public:
    struct Sent {
        HttpRequest request;
        HttpResponse response;  // what the service answered (status 0 when nothing came)
        Fate fate = Fate::Deliver;

        std::string path() const { return request.url.substr(request.url.find("/api/") + 5); }
        std::string header(const std::string& name) const {
            for (const auto& [k, v] : request.headers)
                if (k == name) return v;
            return "<none>";
        }
    };

    // Decides the fate of an exchange as it starts, by its index among all sent.
    std::function<Fate(std::size_t index)> decide;
    // Runs just before the exchange goes to the network (outside any completion, so it may
    // close connections or stop the service).
    std::function<void(std::size_t index)> beforeSend;

    void start(HttpRequest request, HttpCompletion done) override {
        const std::size_t index = sent_.size();
        sent_.push_back({request, {}, decide ? decide(index) : Fate::Deliver});
        waiting_.push_back({index, std::move(done)});
    }
    void pump() override {
        send_waiting();
        real_->pump();
    }
    bool wait_all(std::chrono::milliseconds timeout) override {
        send_waiting();
        return real_->wait_all(timeout);
    }
    std::size_t outstanding() const override { return waiting_.size() + real_->outstanding(); }

    // Drops the client's kept-alive connections, so the service can stop without waiting for
    // them to time out. Only while nothing is under way.
    void close_connections() {
        if (real_->outstanding() == 0) real_ = std::make_unique<engine::platform::HttpClient>();
    }

    const std::vector<Sent>& sent() const { return sent_; }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& s : sent_) out.push_back(s.path());
        return out;
    }

private:
    void send_waiting() {
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& entry : waiting) {
            const auto index = entry.first;
            auto done = entry.second;
            if (beforeSend) beforeSend(index);
            real_->start(sent_[index].request, [this, index, done](const HttpResponse& r) {
                sent_[index].response = r;
                switch (sent_[index].fate) {
                    case Fate::Hold:
                        return;
                    case Fate::LoseAnswer: {
                        HttpResponse lost;
                        lost.url = r.url;
                        lost.network_error = true;
                        lost.error = "Connection reset by peer";
                        return done(lost);
                    }
                    case Fate::Deliver:
                        return done(r);
                }
            });
        }
    }

    std::unique_ptr<engine::platform::HttpClient> real_ = std::make_unique<engine::platform::HttpClient>();
    std::vector<Sent> sent_;
    std::vector<std::pair<std::size_t, HttpCompletion>> waiting_;
};

// One stored tracking record as the service's database holds it.
struct StoredLog {
    int type = 0;
    std::string code;
    nlohmann::json log;
};

class QueueFixture : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "quiet-pond-42";

    void SetUp() override {
        dir = testing_support::FreshDir("queue");
        settings.database = dir / "service" / "service.db";
        settings.outbox = dir / "service" / "outbox";
        settings.files = dir / "service" / "files";
        settings.passwordCost = wisp::service::PasswordCost::Minimal;
        settings.threads = 8;
        std::filesystem::create_directories(dir / "service");
        std::filesystem::create_directories(dir / "game");
        StartService();
        ASSERT_TRUE(service);
        settings.port = service->port();  // a restart comes back on the same address

        prefs = std::make_unique<engine::platform::PreferenceStore>(dir / "game" / "prefs");
        credentials = std::make_unique<engine::platform::CredentialStore>(dir / "game");
        Services& s = Services::Get();
        s = Services{};
        s.http = &transport;
        s.connectivity = &connectivity;
        s.prefs = prefs.get();
        s.credentials = credentials.get();
        s.dataDirectory = (dir / "game").string();
        s.baseUrl = service->baseUrl();
        ForgetRun();
        StartRun();
    }

    void TearDown() override {
        engine.reset();
        ForgetRun();
        Services::Get() = Services{};
        transport.close_connections();
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void StartService() {
        std::string error;
        if (auto started = wisp::service::EmbeddedService::start(settings)) service = std::move(*started);
        else error = started.error();
        ASSERT_TRUE(service) << error;
    }
    // Only from outside a completion (the client's connections are closed first).
    void StopService() {
        transport.close_connections();
        service.reset();
    }

    // Everything a process keeps in memory, gone; the files stay.
    static void ForgetRun() {
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();
        InternetReachability::onApplicationEnd = {};
    }

    void StartRun() {
        engine = std::make_unique<engine::core::Engine>();
        engine->add_frame_hook(engine::core::FramePhase::AfterInput, [this] { connectivity.poll(); });
        engine->add_frame_hook(engine::core::FramePhase::Pump, [this] { transport.pump(); });
        engine->create_persistent("InternetReachability").add<InternetReachability>();
        engine->scenes().add("Loader", BuildLoaderScene);
        // Stand-ins for the module screens: each has what a screen needs to send or queue.
        for (const char* name : {"MapScene", "MeditationModule"})
            engine->scenes().add(name, [](engine::core::Node& root) {
                auto& n = root.add_child("Internet");
                n.add<RequestAPI>();
                n.add<Internet>();
            });
        engine->load_scene("MapScene");
        Frame();
    }

    // The app is killed: nothing in memory survives, the next run starts from the files.
    void Kill() {
        engine.reset();
        ForgetRun();
        StartRun();
    }

    void Frame() {
        transport.wait_all(std::chrono::seconds(10));
        engine->run_frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Registers a user on the service and signs the app in as the credentials scene leaves
    // it: e-mail, password in the credential store, token.
    void SignUpAndSignIn(const std::string& email) {
        httplib::Client c("127.0.0.1", service->port());
        auto r = c.Post("/api/register", httplib::Params{{"name", "Robin Vale"},
                                                         {"email", email},
                                                         {"password", kPassword},
                                                         {"c_password", kPassword}});
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        auto l = c.Post("/api/login", httplib::Params{{"login", email}, {"password", kPassword}});
        ASSERT_TRUE(l);
        ASSERT_EQ(l->status, 200) << l->body;
        firstToken = nlohmann::json::parse(l->body)["data"].value("token", "");
        ASSERT_FALSE(firstToken.empty());
        User& u = UserData::User();
        u.email = email;
        u.password = kPassword;
        u.token = firstToken;
        u.isLoggedIn = true;
        ASSERT_TRUE(UserData::SaveUser());
    }

    // Queues a module unlock as the map does when it cannot tell the service.
    static void QueueUnlock(const std::string& module) {
        RequestData r;
        r.type = APIType::POST;
        r.endpoint = "user/module/unlock";
        r.fields = FieldMap{{"key", module}};
        UserData::MissedAPIs().AddRequest(std::move(r));
        ASSERT_TRUE(UserData::SaveMissedAPIs());
    }

    // A visit sent as the tracking log sends it (queued while offline).
    static void Visit(const std::string& code) { Logger::RegisterEvent(code); }

    // Replays the queue and runs until the loader has handed over to another scene. Offline,
    // the phone comes back online and the "Connected" report opens the loader from the active
    // scene; online, the loader is opened from `scene`. A note the loader shows is recorded
    // and answered with OK, as the user would.
    void Replay(const char* scene = "MapScene") {
        if (!connectivity.isConnected()) {
            connectivity.set_connected(true);
            Frame();
            EXPECT_TRUE(engine->scene_load_pending() || engine->active_scene_name() == "Loader");
        } else {
            AppUtility::sceneToBeLoaded = scene;
            engine->load_scene("Loader");
        }
        for (int i = 0; i < 200; ++i) {
            Frame();
            if (engine->active_scene_name() != "Loader" && !engine->scene_load_pending()) break;
            if (auto* box = engine->scene_root()->get_in_children<PopUpHandler>(); box && box->IsShown()) {
                notes.push_back((box->messageTitle ? box->messageTitle->text() : "") + "|" +
                                (box->messageLabel ? box->messageLabel->text() : ""));
                box->OnOkPopUpClicked();
            }
        }
        Frame();
    }

    // The queue as the next run would read it from MissedAPI.dat.
    static std::vector<RequestData> QueueFile() {
        auto q = UserData::Load<MissedAPIs>(UserData::MISSED_API_FILE_NAME);
        return q ? q->m_Request_List : std::vector<RequestData>{};
    }
    static std::vector<RequestData> ParkedInFile() {
        auto q = UserData::Load<MissedAPIs>(UserData::MISSED_API_FILE_NAME);
        return q ? q->m_Parked_List : std::vector<RequestData>{};
    }
    static std::vector<std::string> Endpoints(const std::vector<RequestData>& list) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r.endpoint);
        return out;
    }

    // What the service stored, read from its database.
    std::vector<StoredLog> StoredLogs() const {
        std::vector<StoredLog> out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(settings.database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open the service's database";
            sqlite3_close(db);
            return out;
        }
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT type, code, log FROM tracking_logs ORDER BY id", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            StoredLog l;
            l.type = sqlite3_column_int(s, 0);
            l.code = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            l.log = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                                          nullptr, false);
            out.push_back(std::move(l));
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        return out;
    }
    // "type:code" of each stored record, in the order the service stored them.
    std::vector<std::string> StoredCodes() const {
        std::vector<std::string> out;
        for (const auto& l : StoredLogs()) out.push_back(std::to_string(l.type) + ":" + l.code);
        return out;
    }

    // The service's module states for the user holding `token`.
    std::map<std::string, std::string> ModuleStates(const std::string& token) const {
        httplib::Client c("127.0.0.1", service->port());
        auto r = c.Get("/api/user/modules", {{"Authorization", "Bearer " + token}});
        std::map<std::string, std::string> out;
        if (!r || r->status != 200) {
            ADD_FAILURE() << "user/modules: " << (r ? std::to_string(r->status) + " " + r->body
                                                    : httplib::to_string(r.error()));
            return out;
        }
        const auto body = nlohmann::json::parse(r->body);
        for (const auto& m : body["data"]["modules"])
            out[m.value("name", "")] = m.value("status", "");
        return out;
    }

    std::filesystem::path dir;
    wisp::service::ServiceSettings settings;
    std::unique_ptr<wisp::service::EmbeddedService> service;
    RecordingTransport transport;
    engine::platform::ScriptedConnectivity connectivity{true};
    std::unique_ptr<engine::platform::PreferenceStore> prefs;
    std::unique_ptr<engine::platform::CredentialStore> credentials;
    std::unique_ptr<engine::core::Engine> engine;
    std::string firstToken;
    std::vector<std::string> notes;  // "title|message" of each note the loader showed
};

}  // namespace queue_support
