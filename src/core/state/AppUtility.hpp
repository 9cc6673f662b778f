#pragma once
// The process-wide values that scenes hand over to each other, the scene names, and the
// user's directories. Every value starts fresh with the process and none is saved. Main
// thread only.

#include <optional>
#include <string>

#include "engine/core/Vec3.hpp"

namespace SceneName {
inline constexpr const char* Start = "Start";  // the start-up scene
inline constexpr const char* CredentialScene = "CredentialScene";
inline constexpr const char* MapScene = "MapScene";
inline constexpr const char* Loader = "Loader";
inline constexpr const char* OracleModule = "OracleModule";
inline constexpr const char* Oracle = "Oracle";
inline constexpr const char* MeditationModule = "MeditationModule";
inline constexpr const char* BrushPainting = "BrushPainting";
inline constexpr const char* ShrineModule = "ShrineModule";
inline constexpr const char* ShrineMeditationHall = "ShrineMeditationHall";
inline constexpr const char* ShrineHall = "ShrineHall";
inline constexpr const char* JournalModule = "JournalModule";
inline constexpr const char* JournalReleaseStress = "JournalReleaseStress";
inline constexpr const char* JournalBuryStress = "JournalBuryStress";
}  // namespace SceneName

class AppUtility {
public:
    using Vec3 = engine::core::Vec3;

    static inline std::optional<std::string> sceneToBeLoaded;
    static inline bool isSomethingInProgress = false;
    static inline bool m_isLogoutClicked = false;
    static inline bool isDisclaimerShown = false;
    static inline bool shouldShowModuleAnimation = true;
    static inline std::string moduleToUnlock;
    static inline std::optional<std::string> surveyNotif;
    static inline bool oracleNewQuesAvailability = false;
    static inline std::optional<std::string> devicetoken;
    static inline std::optional<std::string> enteredLoginKey;
    static inline std::optional<std::string> enteredOTP;
    static inline std::optional<std::string> updatePasswordToken;
    static inline bool hasSomePaintingToShow = false;
    static inline bool shouldCloseDoor = true;
    static inline bool isUpdatingEntry = false;
    static inline bool showVisualization = true;
    static inline bool isFirstJournalPromptShown = true;
    static inline bool isFirstJouralDeletion = false;
    static inline const Vec3 mapDoorSpawningPoint{0.14f, 0.05f, -0.5f};
    static inline const Vec3 meditationDoorSpawningPoint{-0.98f, 0.05f, -0.5f};
    static inline const Vec3 foxSpawningPoint{-1.812877f, 0.05f, -0.5f};
    static inline const Vec3 shrineDoorSpawningPoint{-1.97f, 0.05f, -0.5f};
    static inline Vec3 spawningPoint = mapDoorSpawningPoint;
    // Set when a replay stopped on a failing request: the map then does not send the user
    // straight back to the loader. A "Connected" report or opening a module lifts it.
    static inline bool replayOnHold = false;

    // The opening rule of the map and the module screens: true (and `sceneToBeLoaded` set,
    // "Loader" loading) when the phone is online and the offline queue has requests. A module
    // screen (`fromMap` false) that carries on instead is marked in use
    // (`isSomethingInProgress`); it clears the mark on its way back to the map.
    static bool GoToLoaderIfQueued(bool fromMap);

    // The push token: read once per run from the preference key "devicetoken" (empty text
    // when absent) and kept in `devicetoken`.
    static std::string DeviceToken();

    // Data directory + "User" + the e-mail with every '@' and '.' replaced by '_'.
    static std::string GetUserDirectory();
    static void CreateUserDirectory();
    static std::string UserDirectoryName(const std::string& email);

    // The user's directory + "Painting", created when missing (empty text when it cannot be).
    static std::string GetPaintingDirectory();
    // Whether a file `name` lies in the painting directory. Only plain file names count: a
    // name with a path in it (from the service's list) never reaches outside the directory.
    static bool IsPaintingPresent(const std::string& name);
    static bool IsPlainFileName(const std::string& name);
    // The local time now as "dd_MM_yyyy_HH_mm_ss", the body of a painting's file name.
    static std::string GetDateTimeNowString();
    // Reads the file of every saved painting into its bytes; any non-empty one sets
    // `hasSomePaintingToShow`.
    static void LoadPaintings();

    // Remembers the active scene and opens the loader, which returns there after a replay.
    static void GoToLoader();
    static void LoadScene(const std::string& name, bool blocking = false);
    static std::string ActiveSceneName();

    // Back to the values of a fresh process (tests and sign-out).
    static void Reset();
};
