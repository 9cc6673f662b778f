/*
 * Implements the hand-over between scenes and the file locations of the signed-in user. Paths are
 * built from the current user's e-mail on each call, so they follow a change of user.
 * GoToLoaderIfQueued decides whether a screen gives way to the loader; GoToLoader notes where to
 * return and LoadScene does the switch. The static values are shared by all scenes until Reset
 * puts them back.
 */
#include "core/state/AppUtility.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/DateTime.hpp"
#include "engine/platform/PreferenceStore.hpp"

std::string AppUtility::DeviceToken() {
    if (!devicetoken) {
        auto* prefs = Services::Get().prefs;
        // An empty result is cached as well, so the preference is read again only after Reset has
        // cleared the optional.
        devicetoken = prefs ? prefs->get_string("devicetoken", "") : "";
    }
    return *devicetoken;
}

std::string AppUtility::UserDirectoryName(const std::string& email) {
    std::string name = "User" + email;
    for (char& c : name)
        if (c == '@' || c == '.') c = '_';
    return name;
}

std::string AppUtility::GetUserDirectory() {
    return (std::filesystem::path(Services::Get().dataDirectory) /
            UserDirectoryName(UserData::User().email))
        .string();
}

void AppUtility::CreateUserDirectory() {
    std::error_code ec;
    // The error_code overload keeps a failure from throwing; a directory that already exists is no
    // error.
    std::filesystem::create_directories(GetUserDirectory(), ec);
}

std::string AppUtility::GetPaintingDirectory() {
    const auto dir = std::filesystem::path(GetUserDirectory()) / "Painting";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Asks for the outcome itself, whether the directory is there now, so both a fresh and an
    // existing one pass.
    if (!std::filesystem::is_directory(dir, ec)) return {};
    return dir.string();
}

bool AppUtility::IsPlainFileName(const std::string& name) {
    // Both separators are refused on every platform, and a NUL because file calls would cut the
    // name there. Dots inside a name, as in "a..b.png", are fine.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool AppUtility::IsPaintingPresent(const std::string& name) {
    // Checked before the path is joined: joining an absolute path would replace the directory
    // altogether.
    if (!IsPlainFileName(name)) return false;
    const std::string dir = GetPaintingDirectory();
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / name, ec);
}

std::string AppUtility::GetDateTimeNowString() {
    const auto now = engine::data::DateTime::Now();
    char text[32];
    // 5 March 2024, 09:07:03 gives "05_03_2024_09_07_03": 19 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%02d_%02d_%04d_%02d_%02d_%02d", now.Day(), now.Month(), now.Year(), now.Hour(),
                  now.Minute(), now.Second());
    return text;
}

void AppUtility::LoadPaintings() {
    auto& saved = UserData::User().painting.saved;
    if (saved.empty()) return;
    const std::string dir = GetPaintingDirectory();
    if (dir.empty()) return;
    for (auto& painting : saved) {
        // A painting without a file here keeps the bytes it has, and the flag below is only ever
        // raised in this method, not lowered.
        if (!IsPaintingPresent(painting.file)) continue;
        std::ifstream in(std::filesystem::path(dir) / painting.file, std::ios::binary);
        painting.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!painting.bytes.empty()) hasSomePaintingToShow = true;
    }
}

std::string AppUtility::ActiveSceneName() {
    auto* engine = engine::core::Engine::current();
    return engine ? engine->active_scene_name() : std::string{};
}

void AppUtility::LoadScene(const std::string& name, bool blocking) {
    if (auto* engine = engine::core::Engine::current())
        engine->load_scene(name, blocking ? engine::core::LoadMode::Blocking
                                          : engine::core::LoadMode::NonBlocking);
}

void AppUtility::GoToLoader() {
    // Noted before the load starts, while the scene to return to is still the active one.
    sceneToBeLoaded = ActiveSceneName();
    LoadScene(SceneName::Loader);
}

bool AppUtility::GoToLoaderIfQueued(bool fromMap) {
    // Opening a module lifts the hold first, so only a call from the map can be stopped by it. The
    // queue is asked last, once the hold and the connection allow a replay.
    if (!fromMap) replayOnHold = false;
    if (replayOnHold || !InternetReachability::IsConnected() ||
        !UserData::MissedAPIs().HasRequestsToSubmit()) {
        // A module screen that carries on is in use: a "Connected" report leaves it alone.
        if (!fromMap) isSomethingInProgress = true;
        return false;
    }
    GoToLoader();
    return true;
}

// The values repeat the initialisers in the class; a new static value needs its line here too, or
// it would survive a sign-out.
void AppUtility::Reset() {
    replayOnHold = false;
    sceneToBeLoaded.reset();
    isSomethingInProgress = false;
    m_isLogoutClicked = false;
    isDisclaimerShown = false;
    shouldShowModuleAnimation = true;
    moduleToUnlock.clear();
    surveyNotif.reset();
    oracleNewQuesAvailability = false;
    devicetoken.reset();
    enteredLoginKey.reset();
    enteredOTP.reset();
    updatePasswordToken.reset();
    hasSomePaintingToShow = false;
    shouldCloseDoor = true;
    isUpdatingEntry = false;
    showVisualization = true;
    isFirstJournalPromptShown = true;
    isFirstJouralDeletion = false;
    spawningPoint = mapDoorSpawningPoint;
}
