#include "core/state/UserData.hpp"

#include <system_error>

#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/RecordFile.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/PreferenceStore.hpp"

using engine::data::Console;
using engine::data::Result;

namespace {

std::string TokenKey(const std::string& email) { return "token:" + email; }

// Reads a record file; a missing file gives a fresh record, an unreadable one is kept aside.
template <class T>
std::unique_ptr<T> LoadOrFresh(const std::string& fileName, const std::filesystem::path& path) {
    auto loaded = UserData::Load<T>(fileName);
    if (loaded) return std::make_unique<T>(std::move(*loaded));
    if (!loaded.not_found()) {
        Console::warning("Starting with a fresh " + std::string(UserData::RecordType<T>()) + ": " +
                         loaded.error());
        (void)engine::data::keep_aside(path);
    }
    return std::make_unique<T>();
}

}  // namespace

std::filesystem::path UserData::PathOf(const std::string& fileName) {
    return std::filesystem::path(Services::Get().dataDirectory) / fileName;
}

::User& UserData::User() {
    if (!user) {
        user = LoadOrFresh<::User>(USER_FILE_NAME, PathOf(USER_FILE_NAME));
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
    if (!missedAPIs)
        missedAPIs = LoadOrFresh<::MissedAPIs>(MISSED_API_FILE_NAME, PathOf(MISSED_API_FILE_NAME));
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
    auto saved = Noted(engine::data::save_record(PathOf(USER_FILE_NAME), RecordType<::User>(), u, userTexts_));
    if (!saved) return saved;
    auto* store = Services::Get().credentials;
    if (!store || u.email.empty()) return saved;
    auto keep = [&](const std::string& key, const std::string& secret) -> Result<void> {
        return secret.empty() ? store->erase(key) : store->set(key, secret);
    };
    if (auto r = keep(u.email, u.password); !r) return r;
    return keep(TokenKey(u.email), u.token);
}

Result<void> UserData::SaveMissedAPIs() { return Noted(Save(MISSED_API_FILE_NAME, MissedAPIs())); }

Result<void> UserData::Noted(Result<void> saved) {
    if (saved) {
        saveFailureShown_ = false;
    } else if (!saveFailureShown_ && onSaveFailed) {
        saveFailureShown_ = onSaveFailed(kSaveFailedMessage);
    }
    return saved;
}

void UserData::DeleteAll() {
    Services& services = Services::Get();
    if (services.prefs) {
        services.prefs->delete_all();
        (void)services.prefs->save();
    }
    // The record is taken before its file goes: its e-mail names the stored secrets and the
    // user's directory even when nothing has read it yet in this run.
    const ::User& u = User();
    std::error_code ec;
    std::filesystem::remove(PathOf(MISSED_API_FILE_NAME), ec);
    std::filesystem::remove(PathOf(USER_FILE_NAME), ec);
    // Unreadable copies kept aside hold what the user wrote too: signing out wipes them.
    for (const auto& name : {USER_FILE_NAME, MISSED_API_FILE_NAME}) {
        const std::string prefix = std::string(name) + ".corrupt-";
        for (const auto& f : std::filesystem::directory_iterator(PathOf(name).parent_path(), ec))
            if (f.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(f.path(), ec);
    }
    if (services.credentials && !u.email.empty()) {
        (void)services.credentials->erase(u.email);
        (void)services.credentials->erase(TokenKey(u.email));
    }
    // The device holds one user: the sealed table and the key that opens it go too, and so
    // does every temporary copy a killed save left of any of these files.
    if (services.credentials) (void)services.credentials->erase_all();
    (void)engine::data::AtomicFile::remove_stale_temporaries(PathOf(USER_FILE_NAME).parent_path(), false);
    if (!u.email.empty()) std::filesystem::remove_all(AppUtility::GetUserDirectory(), ec);
    user.reset();
    userTexts_.clear();
    missedAPIs.reset();
}

void UserData::ForgetCache() {
    user.reset();
    userTexts_.clear();
    missedAPIs.reset();
}
