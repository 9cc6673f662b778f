/*
 * Maps typed properties onto keys of the preference store, which is looked up through Services on
 * each call. The macro below generates a getter and a setter for each flag on top of GetFlag() and
 * SetFlag(); the name and password are text and use the store directly. With no store, reads give
 * their default and writes are dropped.
 */
#include "core/state/PlayerPrefManager.hpp"

#include "core/net/Services.hpp"
#include "engine/platform/PreferenceStore.hpp"

namespace {
engine::platform::PreferenceStore* Store() { return Services::Get().prefs; }
}  // namespace

bool PlayerPrefManager::GetFlag(const char* key, bool fallback) {
    auto* store = Store();
    // The fallback counts only while the key is absent: SoundOn reads true until first written,
    // but a stored 0 or 2 then reads false.
    if (!store || !store->has_key(key)) return fallback;
    return store->get_int(key, 0) == 1;
}

void PlayerPrefManager::SetFlag(const char* key, bool value) {
    if (auto* store = Store()) store->set_int(key, value ? 1 : 0);
}

#define WISP_PREF_FLAG(Property, Key, Default)                                  \
    bool PlayerPrefManager::Property() { return GetFlag(Key, Default); }        \
    void PlayerPrefManager::Property(bool value) { SetFlag(Key, value); }

// Some keys differ from their property names, as here. Values already on a device are found by the
// key, so changing one makes its flag fall back to the default.
WISP_PREF_FLAG(SoundOn, "IsSoundOn", true)
WISP_PREF_FLAG(OracleJourneyStarted, "OracleJourneyStarted", false)
WISP_PREF_FLAG(AgeGenderDetailStarted, "OracleAgeGenderDataStarted", false)
WISP_PREF_FLAG(OracleModuleStarted, "OracleSurveyStarted", false)
WISP_PREF_FLAG(MeditationModuleStarted, "MeditationUnlockInfo", false)
WISP_PREF_FLAG(DisplayMeditationTips, "MeditationTipsToggleState", true)
WISP_PREF_FLAG(MeditationRotateMandala, "MeditationRotateMandala", true)
WISP_PREF_FLAG(MeditationScaleMandala, "MeditationScaleMandala", true)
WISP_PREF_FLAG(PaintingUnlocked, "PaintingUnlocked", false)
WISP_PREF_FLAG(ShrineModuleStarted, "ShrineUnlockInfo", false)
WISP_PREF_FLAG(HOEStarted, "HOEUnlockInfo", false)
WISP_PREF_FLAG(JournalModuleStarted, "JournalModuleStarted", false)

#undef WISP_PREF_FLAG

std::string PlayerPrefManager::UserName() {
    auto* store = Store();
    return store ? store->get_string("UserLoginId", "") : "";
}

void PlayerPrefManager::UserName(const std::string& value) {
    if (auto* store = Store()) store->set_string("UserLoginId", value);
}

std::string PlayerPrefManager::UserPassword() {
    auto* store = Store();
    return store ? store->get_string("UserLoginPassword", "") : "";
}

// The password is never kept in the preference store: whatever is given, only empty text is
// stored, which is all the app ever writes here.
void PlayerPrefManager::UserPassword(const std::string& value) {
    if (auto* store = Store()) store->set_string("UserLoginPassword", "");
}
