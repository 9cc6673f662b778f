#include "core/state/UserData.hpp"

#include <system_error>

#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/RecordFile.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/PreferenceStore.hpp"

using engine::data::Console;
using engine::data::Result;

namespace {

constexpr const char* kUserType = "User";
constexpr const char* kQueueType = "MissedAPIs";

std::string TokenKey(const std::string& email) { return "token:" + email; }

// Reads a record file; a missing file gives a fresh record, an unreadable one is kept aside.
template <class T>
std::unique_ptr<T> LoadOrFresh(const std::filesystem::path& path, const char* type) {
    auto loaded = engine::data::load_record<T>(path, type);
    if (loaded) return std::make_unique<T>(std::move(*loaded));
    if (!loaded.not_found()) {
        Console::warning("Starting with a fresh " + std::string(type) + ": " + loaded.error());
        (void)engine::data::keep_aside(path);
    }
    return std::make_unique<T>();
}

}  // namespace

std::filesystem::path UserData::PathOf(const std::string& fileName) {
    return std::filesystem::path(Services::Get().dataDirectory) / fileName;
}

template <class T>
Result<void> UserData::Save(const std::string& fileName, const T& record) {
    return engine::data::save_record(PathOf(fileName), fileName == USER_FILE_NAME ? kUserType : kQueueType,
                                     record);
}

template <class T>
Result<T> UserData::Load(const std::string& fileName) {
    return engine::data::load_record<T>(PathOf(fileName),
                                        fileName == USER_FILE_NAME ? kUserType : kQueueType);
}

template Result<void> UserData::Save<User>(const std::string&, const ::User&);
template Result<void> UserData::Save<MissedAPIs>(const std::string&, const ::MissedAPIs&);
template Result<User> UserData::Load<User>(const std::string&);
template Result<MissedAPIs> UserData::Load<MissedAPIs>(const std::string&);

::User& UserData::User() {
    if (!user) {
        user = LoadOrFresh<::User>(PathOf(USER_FILE_NAME), kUserType);
        if (auto* store = Services::Get().credentials; store && !user->email.empty()) {
            user->password = store->get(user->email).value_or("");
            user->token = store->get(TokenKey(user->email)).value_or("");
        }
        Console::protect(user->password);
        Console::protect(user->token);
    }
    return *user;
}

::MissedAPIs& UserData::MissedAPIs() {
    if (!missedAPIs) missedAPIs = LoadOrFresh<::MissedAPIs>(PathOf(MISSED_API_FILE_NAME), kQueueType);
    return *missedAPIs;
}

std::string UserData::StoredPassword() {
    ::User& u = User();
    if (auto* store = Services::Get().credentials; store && !u.email.empty())
        if (auto stored = store->get(u.email)) return *stored;
    return u.password;
}

Result<void> UserData::SaveUser() {
    ::User& u = User();
    Console::protect(u.password);
    Console::protect(u.token);
    auto saved = Save(USER_FILE_NAME, u);
    if (!saved) return saved;
    auto* store = Services::Get().credentials;
    if (!store || u.email.empty()) return saved;
    auto keep = [&](const std::string& key, const std::string& secret) -> Result<void> {
        return secret.empty() ? store->erase(key) : store->set(key, secret);
    };
    if (auto r = keep(u.email, u.password); !r) return r;
    return keep(TokenKey(u.email), u.token);
}

Result<void> UserData::SaveMissedAPIs() { return Save(MISSED_API_FILE_NAME, MissedAPIs()); }

void UserData::DeleteAll() {
    Services& services = Services::Get();
    if (services.prefs) {
        services.prefs->delete_all();
        (void)services.prefs->save();
    }
    std::error_code ec;
    std::filesystem::remove(PathOf(MISSED_API_FILE_NAME), ec);
    std::filesystem::remove(PathOf(USER_FILE_NAME), ec);
    const ::User& u = User();
    if (services.credentials && !u.email.empty()) {
        (void)services.credentials->erase(u.email);
        (void)services.credentials->erase(TokenKey(u.email));
    }
    if (!u.email.empty()) std::filesystem::remove_all(AppUtility::GetUserDirectory(), ec);
    user.reset();
    missedAPIs.reset();
}

void UserData::ForgetCache() {
    user.reset();
    missedAPIs.reset();
}
