#pragma once
// Every preference key the app reads or writes, as a typed property, so that no other code
// spells a key. Flags are stored as integers: 1 for true, 0 for false; reading treats exactly
// 1 as true. Each call goes straight to the preference store; nothing is cached here and the
// store persists on its own schedule. Main thread only.

#include <string>

class PlayerPrefManager {
public:
    static bool SoundOn();
    static void SoundOn(bool value);
    static bool OracleJourneyStarted();
    static void OracleJourneyStarted(bool value);
    static bool AgeGenderDetailStarted();
    static void AgeGenderDetailStarted(bool value);
    static bool OracleModuleStarted();
    static void OracleModuleStarted(bool value);
    static bool MeditationModuleStarted();
    static void MeditationModuleStarted(bool value);
    static bool DisplayMeditationTips();
    static void DisplayMeditationTips(bool value);
    static bool MeditationRotateMandala();
    static void MeditationRotateMandala(bool value);
    static bool MeditationScaleMandala();
    static void MeditationScaleMandala(bool value);
    static bool PaintingUnlocked();
    static void PaintingUnlocked(bool value);
    static bool ShrineModuleStarted();
    static void ShrineModuleStarted(bool value);
    static bool HOEStarted();
    static void HOEStarted(bool value);
    static bool JournalModuleStarted();
    static void JournalModuleStarted(bool value);

    static std::string UserName();
    static void UserName(const std::string& value);
    static std::string UserPassword();
    static void UserPassword(const std::string& value);

    // Reads and writes of one flag key; the properties above are built on them.
    static bool GetFlag(const char* key, bool fallback);
    static void SetFlag(const char* key, bool value);
};
