/*
 * Sends meditation results, feeling words and module unlocks to the service, and keeps the user
 * record in step with the answers. Each send goes through the requester when there is a connection
 * and a requester, and otherwise into the stored queue of missed requests. The response handlers
 * hold a Ref to the manager and do nothing once it is gone. A handler is always set before its
 * request is submitted.
 */
#include "meditation/MeditationAPIManager.hpp"

#include <cstdio>

#include "core/net/InternetReachability.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/FbAnalyticsManager.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/Json.hpp"
#include "map/ActivityIndicator.hpp"
#include "meditation/MeditationUIManager.hpp"

namespace {

// Null until the record holds module data; both optional layers have to be filled. Callers skip
// their module bookkeeping in that case.
ModuleAvailability* Modules() {
    User& user = UserData::User();
    return user.modulesData && user.modulesData->data ? &*user.modulesData->data : nullptr;
}

// A request carries either form fields or JSON here, and the other stays empty. The queue is saved
// right after the addition, so it doesn't depend on a later save.
void Queue(const std::string& endpoint, std::optional<FieldMap> fields, std::string json) {
    RequestData request;
    request.type = APIType::POST;
    request.endpoint = endpoint;
    request.fields = std::move(fields);
    request.json = std::move(json);
    UserData::MissedAPIs().AddRequest(std::move(request));
    (void)UserData::SaveMissedAPIs();
}

ActivityIndicator* Busy() {
    auto* ui = MeditationUIManager::Instance();
    return ui ? ui->m_activity : nullptr;
}

// The record is turned into text at the moment of the call, so queued words hold the painting as
// it is then.
std::string PaintingJson() { return engine::json::to_text(UserData::User().painting); }

}  // namespace

MeditationAPIManager* MeditationAPIManager::Instance() {
    static engine::core::InstanceSlot<MeditationAPIManager> slot;
    return slot.get();
}

void MeditationAPIManager::on_enable() {
    Logger::StartMeditationModule();
    // A requester that was set beforehand is kept.
    if (!_mRequestAPI) _mRequestAPI = node().get<RequestAPI>();
}

std::string MeditationAPIManager::Timestamp(engine::data::DateTime localTime) {
    // "yyyy-MM-ddTHH:mm:ss" and the offset from the ISO form; the fraction always in full.
    const std::string iso = localTime.WithKind(engine::data::DateTimeKind::Local).ToIsoString();
    const std::string whole = iso.substr(0, 19);
    // The search starts after the 19 characters of date and time, as the hyphens in the date would
    // otherwise match as an offset sign.
    std::size_t zone = iso.find_first_of("+-Z", 19);
    const std::string offset = zone == std::string::npos ? "" : iso.substr(zone);
    char fraction[16];
    // Padding to seven digits keeps the place value: 42 ticks become ".0000042", not ".42".
    std::snprintf(fraction, sizeof fraction, ".%07lld",
                  static_cast<long long>(localTime.FractionTicks()));
    return whole + fraction + offset;
}

MeditationData MeditationAPIManager::BuildMeditationData() {
    const Meditation& m = UserData::User().meditation;
    MeditationData data;
    data.meditation_timestamp = Timestamp(engine::data::DateTime::Now());
    // This call changes the record as well as reading it, so build the data once per finished
    // meditation. Without module data the key keeps its default.
    if (ModuleAvailability* modules = Modules()) data.meditation_badge_key = modules->IncrementTotalAndGetKey("Meditation");
    // The set-up is in minutes and the service gets seconds: 3 becomes 180.
    data.meditation_selected_duration = m.selectedTime * 60;
    data.meditation_completed_duration = m.timeMeditated;
    data.meditation_mandala = m.selectedmandalaName;
    data.meditation_audio = m.selectedMusic;
    data.meditation_sound = m.selectedNatureSound;
    return data;
}

void MeditationAPIManager::SaveMeditationAPI() {
    // Building comes before saving, so the saved record already has the raised total. It counts
    // offline too; only an answer other than 200 takes it back.
    const std::string json = engine::json::to_text(BuildMeditationData());
    (void)UserData::SaveUser();
    if (InternetReachability::IsConnected() && _mRequestAPI) {
        engine::core::Ref<MeditationAPIManager> self(this);
        _mRequestAPI->onResponse = {[self](const CompletedRequest& request) {
            if (auto* live = self.get()) live->OnSaveMeditationResponseReceived(request);
        }};
        _mRequestAPI->SubmitPostRequest(kSaveMeditationEndpoint, json);
        return;
    }
    Queue(kSaveMeditationEndpoint, std::nullopt, json);
}

void MeditationAPIManager::OnSaveMeditationResponseReceived(const CompletedRequest& request) {
    if (request.statusCode == 200) return;
    // Refused or lost: the service does not count this meditation, so neither do we.
    if (ModuleAvailability* modules = Modules()) modules->DecrementTotal("Meditation");
    (void)UserData::SaveUser();
}

void MeditationAPIManager::UnlockJournal() {
    // Journal and Dojo are opened in the local record only; telling the service is left to
    // UnlockModuleAPIHit. The record isn't saved here.
    AppUtility::shouldShowModuleAnimation = true;
    if (ModuleAvailability* modules = Modules()) modules->UnlockModule("Journal");
    FbAnalyticsManager::LogCompleteTutorialEvent("", "Journal", 1);
}

void MeditationAPIManager::UnlockShrine() {
    AppUtility::shouldShowModuleAnimation = true;
    if (ModuleAvailability* modules = Modules()) modules->UnlockModule("Dojo");
    FbAnalyticsManager::LogUnlockAchievementEvent("Dojo");
}

void MeditationAPIManager::SaveMeditationWordsRequest() {
    // The busy indicator is shown only on the online path, where the response handler hides it
    // again.
    if (InternetReachability::IsConnected() && _mRequestAPI) {
        if (auto* busy = Busy()) busy->ShowIndicator();
        engine::core::Ref<MeditationAPIManager> self(this);
        _mRequestAPI->onResponse = {[self](const CompletedRequest& request) {
            if (auto* live = self.get()) live->OnSaveMedWordsResponseReceived(request);
        }};
        _mRequestAPI->SubmitPostRequest(kSavePaintingEndpoint, PaintingJson());
        return;
    }
    QueueWords();
}

void MeditationAPIManager::QueueWords() {
    Queue(kSavePaintingEndpoint, std::nullopt, PaintingJson());
    (void)UserData::SaveUser();
}

void MeditationAPIManager::OnSaveMedWordsResponseReceived(const CompletedRequest& request) {
    // The indicator goes first, whatever the answer was. Only a network error puts the words in
    // the queue; another failing status leaves queue and record alone.
    if (auto* busy = Busy()) busy->HideIndicator();
    if (request.statusCode == 200) {
        (void)UserData::SaveUser();
    } else if (request.isNetworkError) {
        QueueWords();
    }
}

void MeditationAPIManager::UnlockModuleAPIHit(const std::string& moduleName) {
    if (InternetReachability::IsConnected() && _mRequestAPI) {
        engine::core::Ref<MeditationAPIManager> self(this);
        // Added to the handlers already there, so the response of a result or of words sent before
        // is still handled.
        _mRequestAPI->onResponse.push_back([self](const CompletedRequest& request) {
            if (auto* live = self.get()) live->OnUnlockModuleResponseReceived(request);
        });
        _mRequestAPI->SubmitPostRequest(kUnlockEndpoint, "", FieldMap{{"key", moduleName}});
        return;
    }
    Queue(kUnlockEndpoint, FieldMap{{"key", moduleName}}, "");
    // Once queued, the unlock no longer needs the pending name. Online, the name stays until the
    // service answers 200, so a failed unlock is still on record.
    UserData::User().recentlyUnlockedModuleName.clear();
    (void)UserData::SaveUser();
}

void MeditationAPIManager::OnUnlockModuleResponseReceived(const CompletedRequest& request) {
    if (request.statusCode != 200) return;
    UserData::User().recentlyUnlockedModuleName.clear();
    (void)UserData::SaveUser();
    AppUtility::shouldShowModuleAnimation = true;
}
