/*
 * Sends the painting record to the service, or queues it for later, and then tells the listeners
 * the stage. With a connection the work is split: SavePaintingRequest submits and
 * OnSavePaintingResponseReceived finishes; without one the first does it all. Both build the JSON
 * from the user record before AfterSave empties the image in it.
 */
#include "painting/PaintingAPIManager.hpp"

#include "core/net/InternetReachability.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/data/Console.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/MapRequesters.hpp"
#include "painting/PaintingManager.hpp"
#include "painting/PaintingUIManager.hpp"

PaintingAPIManager* PaintingAPIManager::Instance() {
    static engine::core::InstanceSlot<PaintingAPIManager> slot;
    return slot.get();
}

void PaintingAPIManager::on_enable() {
    Logger::StartPaintingModule();
    // The generic requester is told apart from the one for missed updates by type, because that
    // one is a RequestAPI too. If several match, the last one on the node is kept.
    for (const auto& c : node().controllers())
        if (auto* r = dynamic_cast<RequestAPI*>(c.get()); r && !dynamic_cast<PostMissedUpdatesRequestAPI*>(r)) _mRequestAPI = r;
    _mUnlockModuleRequestAPI = node().get<UnlockModuleRequestAPI>();
}

namespace {

void SetSaveButton(bool on) {
    if (auto* canvas = PaintingManager::Instance()) canvas->SaveButtonInteractability(on);
}

std::string Stage() { return UserData::User().painting.module_stage.value_or(""); }

}  // namespace

void PaintingAPIManager::Queue(const std::string& json) {
    RequestData request;
    request.type = APIType::POST;
    request.endpoint = kSavePaintingEndpoint;
    request.json = json;
    UserData::MissedAPIs().AddRequest(std::move(request));
    (void)UserData::SaveMissedAPIs();
}

// Must run after the JSON has been sent or queued: it clears the image, its name and its address
// from the record that JSON is made from.
void PaintingAPIManager::AfterSave() {
    UserData::User().painting.ClearOnlyPainting();
    (void)UserData::SaveUser();
}

void PaintingAPIManager::SavePaintingRequest() {
    User& user = UserData::User();
    if (InternetReachability::IsConnected() && _mRequestAPI) {
        if (auto* ui = PaintingUIManager::Instance(); ui && ui->m_activity) ui->m_activity->ShowIndicator();
        // The reply can arrive after this controller is gone, so the handler holds a Ref and does
        // nothing when it is empty.
        engine::core::Ref<PaintingAPIManager> self(this);
        _mRequestAPI->onResponse = {[self](const CompletedRequest& r) {
            if (auto* api = self.get()) api->OnSavePaintingResponseReceived(r);
        }};
        _mRequestAPI->SubmitPostRequest(kSavePaintingEndpoint, user.painting.ToString());
        return;
    }
    const std::string stage = Stage();
    // No reply will come on this path, so a painting made at this stage is counted here. The count
    // is raised before SaveUser so that it is written with the record.
    if (stage == "before_painting" && user.modulesData && user.modulesData->data)
        if (ModuleDetails* meditation = user.modulesData->data->GetModule("Meditation")) ++meditation->total_painting;
    Queue(user.painting.ToString());
    (void)UserData::SaveUser();
    postSaveWordsAPI(stage);
    // Saved again once emptied, so a restart does not send the same image a second time.
    AfterSave();
    SetSaveButton(true);
}

void PaintingAPIManager::OnSavePaintingResponseReceived(const CompletedRequest& request) {
    if (auto* ui = PaintingUIManager::Instance(); ui && ui->m_activity) ui->m_activity->HideIndicator();
    SetSaveButton(true);
    if (request.statusCode == 200) {
        AfterSave();
    } else if (request.isNetworkError) {
        // A network failure ends like the offline path: the request goes to the missed list first,
        // and only then is the image dropped.
        Queue(UserData::User().painting.ToString());
        AfterSave();
    } else {
        // Refused: the image stays in the record for the Shrine to send again.
        engine::data::Console::warning("<color=orange>Painting save refused:</color> " + std::to_string(request.statusCode));
    }
    postSaveWordsAPI(Stage());
}

void PaintingAPIManager::UnlockModuleAPIHit(const std::string& moduleName) {
    if (!_mUnlockModuleRequestAPI || !InternetReachability::IsConnected()) return;
    // The listener is added once and its handle kept, so that asking for a second module does not
    // make one reply run the handler twice.
    if (!unlockListener_) {
        engine::core::Ref<PaintingAPIManager> self(this);
        unlockListener_ = _mUnlockModuleRequestAPI->onUnlockModuleDataResponse.Add([self](const UnlockModuleData& r) {
            if (auto* api = self.get()) api->OnUnlockModuleResponseReceived(r);
        });
    }
    _mUnlockModuleRequestAPI->SubmitModuleDetails(moduleName);
}

void PaintingAPIManager::OnUnlockModuleResponseReceived(const UnlockModuleData& response) {
    // The service now knows; the map no longer needs to announce it.
    if (response.code == 200) {
        UserData::User().recentlyUnlockedModuleName.clear();
        (void)UserData::SaveUser();
    }
}
