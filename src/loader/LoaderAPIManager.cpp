/*
 * Sends the front request of the stored queue, lets its answer decide whether it is removed,
 * parked or kept, and then either goes on to the next or leaves the scene. The loop runs through
 * the answer callback: SendNextRequest leads to OnReplayAnswer, which leads to Continue or Stop.
 * An answer is matched to its request only by position, so the front of UserData::MissedAPIs()
 * must stay in place while a request is on its way. Removals after a 200 stay in memory, marked by
 * answeredUnsaved_, until a save writes them.
 */
#include "loader/LoaderAPIManager.hpp"

#include "account/LoginData.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/RecordRequester.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/Console.hpp"
#include "loader/LoaderUIManager.hpp"

using engine::data::Console;

// For example, 404 and 422 count as refusals, while 401, 408, 429 and 503 do not; 401 has its own
// branch in OnReplayAnswer, and the others end the replay without adding to the count.
bool LoaderAPIManager::IsRefusal(std::int64_t status) {
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

void LoaderAPIManager::start() {
    ui_ = LoaderUIManager::Instance();
    // The requester must sit on the same node as this controller; BuildLoaderScene adds both.
    requester_ = node().get<PostMissedUpdatesRequestAPI>();
    MissedAPIs& queue = UserData::MissedAPIs();
    for (const auto& r : queue.m_Request_List)
        Console::log("Queued " + std::to_string(r.id) + " " + r.endpoint);
    if (!queue.HasRequestsToSubmit()) {
        AppUtility::LoadScene(AppUtility::sceneToBeLoaded.value_or(SceneName::MapScene));
        return;
    }
    SendNextRequest();
}

void LoaderAPIManager::SendNextRequest() {
    MissedAPIs& queue = UserData::MissedAPIs();
    // Checked before each request and not just at the start, so a connection lost halfway ends the
    // replay with the rest still queued.
    if (!InternetReachability::IsConnected()) {
        if (ui_) ui_->HideIndicator();
        Stop(false);  // nothing was tried: the next wait need not be longer
        return;
    }
    if (ui_) ui_->ShowIndicator();
    // The answer may come after the scene has gone; the Ref then gives null and the answer is
    // ignored.
    engine::core::Ref<LoaderAPIManager> self(this);
    requester_->onResponse = {[self](const CompletedRequest& r) {
        if (LoaderAPIManager* live = self.get()) live->OnReplayAnswer(r);
    }};
    requester_->SubmitMissedRequest(queue.GetRequestData());
}

void LoaderAPIManager::OnReplayAnswer(const CompletedRequest& request) {
    if (ui_) ui_->HideIndicator();
    MissedAPIs& queue = UserData::MissedAPIs();
    // With nothing at the front there is no request to settle; Stop adds no sign-in to an empty
    // queue and just returns to the map.
    if (queue.Count() == 0) return Stop();
    if (request.statusCode == 200) {
        if (request.url.find("login") != std::string::npos) {
            // An answer without a token keeps the one the app has: an empty token would have
            // every request behind it refused with 401, and so dropped.
            auto login = MapResponse<LoginData>(request);
            if (login.data && !login.data->token.empty()) {
                UserData::User().token = login.data->token;
                (void)UserData::SaveUser();
            } else {
                Console::warning("The sign-in answer carried no token; the stored one is kept");
            }
        }
        queue.RemoveTopRequest();
        answeredUnsaved_ = true;
        return Continue();
    }
    if (request.statusCode == 401) {
        // This test must come before parking, or the loader's own sign-in would be kept aside as
        // if it were the user's work.
        if (queue.IsLoginAPIPresent()) {
            queue.RemoveTopRequest();  // the loader's own sign-in: it carries no user data
            (void)UserData::SaveMissedAPIs();
            return Continue();
        }
        Console::warning("The service refused " + queue.m_Request_List.front().endpoint +
                         " as unauthorised; it is kept aside on the device");
        return ParkAndContinue();
    }
    if (IsRefusal(request.statusCode)) {
        RequestData& top = queue.m_Request_List.front();
        // The increment stands left of the && so that it runs for user requests as well as for the
        // sign-in. With a limit of three, counts 1 and 2 are saved and end the replay, and count 3
        // drops or parks the request.
        if (++top.refusals >= MissedAPIs::kRefusalsBeforeParking && queue.IsLoginAPIPresent()) {
            // The loader's own sign-in holds no user data: the rest go out with the old token.
            Console::warning("The service refused the sign-in " + std::to_string(top.refusals) + " times");
            // `top` refers to the element removed here, so the warning has to read it first.
            queue.RemoveTopRequest();
            (void)UserData::SaveMissedAPIs();
            return Continue();
        }
        if (top.refusals >= MissedAPIs::kRefusalsBeforeParking) {
            Console::warning("The service refused " + top.endpoint + " " + std::to_string(top.refusals) +
                             " times; it is kept aside on the device");
            return ParkAndContinue();
        }
        (void)UserData::SaveMissedAPIs();
    }
    // Reached by server errors, timeouts and refusals below the limit: the request keeps its place
    // at the front.
    Stop();
}

void LoaderAPIManager::ParkAndContinue() {
    UserData::MissedAPIs().ParkTopRequest();
    (void)UserData::SaveMissedAPIs();
    // Without a view, or once the user knows, the replay goes straight on; otherwise it waits
    // until OK is pressed.
    if (!ui_ || userToldOfParking_) return Continue();
    userToldOfParking_ = true;
    engine::core::Ref<LoaderAPIManager> self(this);
    ui_->ShowPopUp("Information", "Some of your progress could not be sent. It is kept safe on this device.",
                   IconType::WARNING, [self] {
                       if (LoaderAPIManager* live = self.get()) live->Continue();
                   });
}

void LoaderAPIManager::SaveAnswered() {
    if (!answeredUnsaved_) return;
    answeredUnsaved_ = false;
    (void)UserData::SaveMissedAPIs();
}

void LoaderAPIManager::on_destroy() { SaveAnswered(); }
void LoaderAPIManager::on_application_quit() { SaveAnswered(); }
void LoaderAPIManager::on_application_pause(bool paused) {
    if (paused) SaveAnswered();
}

void LoaderAPIManager::Continue() {
    if (UserData::MissedAPIs().HasRequestsToSubmit()) return SendNextRequest();
    SaveAnswered();
    AppUtility::ReplayFinished();
    AppUtility::LoadScene(AppUtility::sceneToBeLoaded.value_or(SceneName::MapScene));
}

// The replay ends with requests left: a sign-in goes in front for next time, and the map
// does not send the user straight back here.
void LoaderAPIManager::Stop(bool failed) {
    MissedAPIs& queue = UserData::MissedAPIs();
    // The check keeps repeated stops from stacking several sign-ins. Setting the flag forces a
    // write even if no request was answered.
    if (queue.Count() > 0 && !queue.IsLoginAPIPresent()) {
        queue.InsertLoginAPI();
        answeredUnsaved_ = true;
    }
    SaveAnswered();
    // Set before the map is loaded, so the hold is already in force when the map opens.
    AppUtility::HoldReplay(failed);
    if (ui_)
        ui_->GoToMap();
    else
        AppUtility::LoadScene(SceneName::MapScene, true);
}
