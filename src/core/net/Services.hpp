#pragma once
// The platform services that game code reaches: the app's start-up fills them in once, tests
// fill them with their own instances. Game code never owns these objects.

#include <string>

namespace engine::platform {
class HttpTransport;
class ConnectivityPlugin;
class PreferenceStore;
class CredentialStore;
class PushClient;
class AppEventsSink;
class OpenUrl;
}  // namespace engine::platform

struct Services {
    engine::platform::HttpTransport* http = nullptr;
    engine::platform::ConnectivityPlugin* connectivity = nullptr;
    engine::platform::PreferenceStore* prefs = nullptr;
    engine::platform::CredentialStore* credentials = nullptr;
    engine::platform::PushClient* push = nullptr;
    engine::platform::AppEventsSink* appEvents = nullptr;
    engine::platform::OpenUrl* urls = nullptr;
    std::string dataDirectory;  // the per-app persistent data directory
    std::string baseUrl;        // the service's base URL, ending in "/api/"
    // Where the built-in service puts the mails it "sends" (confirmation, reset codes); empty
    // when a real service sends them.
    std::string localOutbox;

    static Services& Get() {
        static Services services;
        return services;
    }
};
