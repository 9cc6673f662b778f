/*
 * Keeps the user's paintings in step with the service and asks it for module unlocks. Each request
 * first checks the connection and m_request: if both are there it shows the busy indicator, puts
 * its handler into onResponse of the shared RequestAPI and submits. Otherwise it falls back on
 * local state, queuing a POST among the missed requests or opening the hall with the paintings
 * already saved. A fetched list is merged into the user's saved paintings, then a coroutine
 * downloads the files not yet on disk before the door opens.
 */
#include "shrine/ShrineAPIManager.hpp"

#include <filesystem>
#include <memory>
#include <optional>

#include "core/net/InternetReachability.hpp"
#include "core/net/MissedAPIs.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/Json.hpp"
#include "engine/platform/HttpTransport.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "painting/PaintingSaveData.hpp"
#include "shrine/ShrineUIManager.hpp"

using engine::core::Ref;

namespace {

constexpr const char* kSavePainting = "user/save/painting";
constexpr const char* kPaintingList = "user/paintings?words=true";
constexpr const char* kUnlockModule = "user/module/unlock";

// Both the direct request and the queued one take their body from here, so the service gets the
// same form either way.
std::string PaintingJson() { return engine::json::to_text(UserData::User().painting); }

}  // namespace

ShrineAPIManager* ShrineAPIManager::Instance() {
    static engine::core::InstanceSlot<ShrineAPIManager> slot;
    return slot.get();
}

void ShrineAPIManager::awake() {
    // The first controller of the scene serves; a second one removes its own object.
    if (ShrineAPIManager* first = Instance(); first && first != this) node().destroy();
}

void ShrineAPIManager::start() {
    Logger::StartShrineModule();
    // A RequestAPI assigned beforehand is kept. This has to come before the save below, which
    // takes the offline path while m_request is null.
    if (!m_request) m_request = node().get<RequestAPI>();
    const auto& waiting = UserData::User().painting.painting;
    if (waiting && !waiting->empty()) SavePaintingRequest();
}

// Looked up on first use and then kept; a null result is not kept, so the next call looks again.
ShrineUIManager* ShrineAPIManager::Ui() {
    if (!shrineUiManager) shrineUiManager = ShrineUIManager::Instance();
    return shrineUiManager;
}

// Does nothing without a UI or an indicator, so callers need no check of their own.
void ShrineAPIManager::ShowBusy(bool shown) {
    ShrineUIManager* ui = Ui();
    if (!ui || !ui->m_activity) return;
    if (shown) ui->m_activity->ShowIndicator();
    else ui->m_activity->HideIndicator();
}

// ---- The waiting painting ----

void ShrineAPIManager::SavePaintingRequest() {
    User& user = UserData::User();
    if (InternetReachability::IsConnected() && m_request) {
        ShowBusy(true);
        // The answer can arrive after this controller is gone, so the handler holds a Ref instead
        // of a bare this and does nothing when get() gives null.
        Ref<ShrineAPIManager> self(this);
        m_request->onResponse = {[self](const CompletedRequest& r) {
            if (ShrineAPIManager* live = self.get()) live->OnSavePaintingResponseReceived(r);
        }};
        // The painting is not cleared here: it stays in the user state until the answer decides
        // whether it is dropped, queued or kept.
        m_request->SubmitPostRequest(kSavePainting, PaintingJson());
        return;
    }
    // Offline, the local Meditation count goes up at once. This reads the painting state, so it
    // stands before QueueSavePainting, which clears it.
    if (user.painting.module_stage == "before_painting" && user.modulesData && user.modulesData->data)
        if (ModuleDetails* meditation = user.modulesData->data->GetModule("Meditation")) ++meditation->total_painting;
    QueueSavePainting();
}

void ShrineAPIManager::QueueSavePainting() {
    RequestData request;
    request.type = APIType::POST;
    request.endpoint = kSavePainting;
    request.json = PaintingJson();
    // The order matters: the JSON is taken before ClearPainting, and the queue is saved before the
    // user. If the app stops between the two saves, the painting is stored twice rather than lost.
    UserData::MissedAPIs().AddRequest(std::move(request));
    (void)UserData::SaveMissedAPIs();
    UserData::User().painting.ClearPainting();
    (void)UserData::SaveUser();
}

void ShrineAPIManager::OnSavePaintingResponseReceived(const CompletedRequest& request) {
    ShowBusy(false);
    if (m_request) m_request->onResponse.clear();
    if (request.statusCode == 200) {
        UserData::User().painting.ClearPainting();
        (void)UserData::SaveUser();
    } else if (request.isNetworkError) {
        QueueSavePainting();  // lost on the way: the replay sends it
    }
    // Refused: kept, and offered again the next time the screen starts.
}

// ---- The painting list ----

void ShrineAPIManager::GetPaintingNames() {
    if (InternetReachability::IsConnected() && m_request) {
        ShowBusy(true);
        Ref<ShrineAPIManager> self(this);
        m_request->onResponse = {[self](const CompletedRequest& r) {
            if (ShrineAPIManager* live = self.get()) live->OnPaintingNamesFetched(r);
        }};
        m_request->SubmitRequest(kPaintingList, "");
        return;
    }
    // Offline with paintings saved, the hall scene is loaded directly, with no download and no
    // door opening first.
    if (!UserData::User().painting.saved.empty()) {
        AppUtility::LoadPaintings();
        Logger::EndModule();
        AppUtility::isSomethingInProgress = false;
        ShowBusy(true);
        AppUtility::LoadScene(SceneName::ShrineMeditationHall);
        return;
    }
    if (ShrineUIManager* ui = Ui(); ui && ui->m_popUpManager)
        ui->m_popUpManager->ShowPopUp("Error", kNoPaintings, IconType::ERROR, PopUpType::OK, nullptr);
    AppUtility::hasSomePaintingToShow = false;
    Logger::EndModule();
    AppUtility::isSomethingInProgress = false;
}

void ShrineAPIManager::OnPaintingNamesFetched(const CompletedRequest& request) {
    if (m_request) m_request->onResponse.clear();
    if (request.statusCode != 200) {
        ShowBusy(false);
        return;
    }
    PaintingSaveData list;
    // An answer without a list changes nothing; the user stays at the door.
    if (!engine::json::from_text(request.bodyText, list) || !list.data || !list.data->paintings) {
        engine::data::Console::warning("The painting list had no paintings in it.");
        ShowBusy(false);
        return;
    }
    User& user = UserData::User();
    // Saved paintings that the answer lacks are not removed here, so an empty list still leads on
    // to the download step when older paintings exist. Saving the user before downloading keeps
    // the merged list if the download is cut short, and MissingFiles then finds the rest next
    // time.
    for (const PaintingInfo& p : *list.data->paintings) user.painting.AddName(p);
    user.painting.painting_url = list.data->painting_url;
    (void)UserData::SaveUser();
    if (user.painting.saved.empty()) {
        AppUtility::hasSomePaintingToShow = false;
        if (ShrineUIManager* ui = Ui()) ui->OpenMeditationDoor();
        return;
    }
    // An earlier download is stopped first, so that two routines don't fetch the same files and
    // write over each other's progress text.
    download_.stop();
    download_ = start_routine(DownloadPaintings());
}

std::vector<std::string> ShrineAPIManager::MissingFiles() {
    std::vector<std::string> names;
    // Each name is later joined to both the local directory and the download address, so one that
    // is not a plain file name is left out without a message. A file listed twice in the saved
    // paintings appears twice here and counts twice in the total.
    for (const auto& p : UserData::User().painting.saved)
        if (AppUtility::IsPlainFileName(p.file) && !AppUtility::IsPaintingPresent(p.file)) names.push_back(p.file);
    return names;
}

engine::core::Routine ShrineAPIManager::DownloadPaintings() {
    downloading_ = true;
    const std::filesystem::path dir = AppUtility::GetPaintingDirectory();
    ShowBusy(false);
    ShrineUIManager* ui = Ui();
    if (ui) ui->LoadingPanelDisplay(true);
    // The list is fixed before the first wait, so N in "n/N" stays the same even if the saved
    // paintings change meanwhile.
    const std::vector<std::string> names = MissingFiles();
    const std::string total = std::to_string(names.size());
    int written = 0;
    if (!names.empty() && ui) ui->UpdateLoadingText("Downloading - 0/" + total);
    const std::string base = UserData::User().painting.painting_url.value_or("");
    for (const std::string& name : names) {
        auto* http = Services::Get().http;
        // Checked again for each file. Losing the connection ends the loop but not the routine:
        // the door still opens, with whatever files have arrived.
        if (!http || !InternetReachability::IsConnected()) break;
        engine::platform::HttpRequest get;
        get.url = base + "/" + name;  // a plain download: no token goes with it
        // The callback and the routine share ownership of the answer, so a response that comes
        // after the routine was stopped still has somewhere valid to be written.
        auto answer = std::make_shared<std::optional<engine::platform::HttpResponse>>();
        http->start(std::move(get), [answer](const engine::platform::HttpResponse& r) { *answer = r; });
        auto answered = engine::core::until([answer] { return answer->has_value(); });
        co_await answered;
        const auto& r = **answer;
        if (r.network_error || r.status >= 400 || r.status == 0) {
            engine::data::Console::warning("A painting could not be fetched; it is tried again next time.");
            continue;
        }
        if (!engine::data::AtomicFile::replace(dir / name, r.body)) {
            engine::data::Console::warning("A painting could not be written; it is tried again next time.");
            continue;
        }
        // Counts files written, not files tried: with five names and one failure the text ends at
        // "Downloading - 4/5".
        ++written;
        if (ui) ui->UpdateLoadingText("Downloading - " + std::to_string(written) + "/" + total);
    }
    if (ui) ui->LoadingPanelDisplay(false);
    ShowBusy(true);
    // Runs after the last file is written and before the door opens, so the new files are there to
    // be loaded.
    AppUtility::LoadPaintings();
    downloading_ = false;
    if (ui) ui->OpenMeditationDoor();
}

// ---- Unlocking a module ----

void ShrineAPIManager::UnlockModuleAPIHit(const std::string& moduleName) {
    const FieldMap fields{{"key", moduleName}};
    if (InternetReachability::IsConnected() && m_request) {
        ShowBusy(true);
        Ref<ShrineAPIManager> self(this);
        m_request->onResponse.push_back([self](const CompletedRequest& r) {
            if (ShrineAPIManager* live = self.get()) live->OnUnlockModuleResponseReceived(r);
        });
        m_request->SubmitPostRequest(kUnlockModule, "", fields);
        return;
    }
    RequestData request;
    request.type = APIType::POST;
    request.endpoint = kUnlockModule;
    request.fields = fields;
    request.json = "";
    UserData::MissedAPIs().AddRequest(std::move(request));
    // Once queued, the unlock is treated as handed over and the name is cleared, but the module
    // animation flag is set only by a 200 answer.
    UserData::User().recentlyUnlockedModuleName.clear();
    (void)UserData::SaveUser();
    (void)UserData::SaveMissedAPIs();
}

void ShrineAPIManager::OnUnlockModuleResponseReceived(const CompletedRequest& request) {
    ShowBusy(false);
    // Any other status leaves recentlyUnlockedModuleName as it was, so the unlock is not taken as
    // done.
    if (request.statusCode != 200) return;
    UserData::User().recentlyUnlockedModuleName.clear();
    (void)UserData::SaveUser();
    AppUtility::shouldShowModuleAnimation = true;
}
