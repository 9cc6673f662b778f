#pragma once
// A screen benchmark's offline app: a fresh data folder with its preferences, the platform
// services pointing at it with the network reported as disconnected, and the user record and
// the process-wide values fresh. Dropping it empties the services and removes the folder; the
// engine that used it must be gone first.

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"

namespace bench_support {

class OfflineBenchEnvironment {
public:
    explicit OfflineBenchEnvironment(const std::string& prefix) {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        prefs = std::make_unique<engine::platform::PreferenceStore>(dir / "prefs");
        Services& s = Services::Get();
        s = Services{};
        s.connectivity = &connectivity;
        s.prefs = prefs.get();
        s.dataDirectory = dir.string();
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();
    }
    ~OfflineBenchEnvironment() {
        UserData::ForgetCache();
        Services::Get() = Services{};
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    OfflineBenchEnvironment(const OfflineBenchEnvironment&) = delete;
    OfflineBenchEnvironment& operator=(const OfflineBenchEnvironment&) = delete;

    std::filesystem::path dir;
    engine::platform::ScriptedConnectivity connectivity{false};
    std::unique_ptr<engine::platform::PreferenceStore> prefs;
};

}  // namespace bench_support
