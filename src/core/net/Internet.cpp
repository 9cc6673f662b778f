/*
 * Links the connectivity monitor to the offline queue and sends activity logs. awake settles which
 * instance counts, start hooks that one to the monitor, and each report then updates the connected
 * flag and may start a replay through the loader. Logs go out at once when online, otherwise into
 * the same queue.
 */
#include "core/net/Internet.hpp"

#include "core/net/InternetReachability.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/net/WWWJSON.hpp"
#include "core/state/Log.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Ref.hpp"

Internet* Internet::instance = nullptr;

void Internet::awake() {
    // A later instance removes its own node while the first one lives; start then skips it too.
    if (instance && instance != this) {
        node().destroy();
        return;
    }
    instance = this;
    _mRequestAPI = node().get<RequestAPI>();
}

void Internet::start() {
    if (instance != this || !InternetReachability::instance) return;
    // The monitor outlives scenes, so its handler holds a Ref and does nothing once this
    // controller is gone.
    engine::core::Ref<Internet> self(this);
    // Assignment replaces the whole list, so handlers left by an earlier scene don't pile up.
    InternetReachability::instance->OnConnectionStatusUpdate = {[self](const std::string& value) {
        if (Internet* internet = self.get()) internet->OnConnectionStatus(value);
    }};
}

void Internet::OnConnectionStatus(const std::string& value) {
    if (value != "Connected") {
        _mIsConnected = false;
        return;
    }
    _mIsConnected = true;
    AppUtility::replayOnHold = false;  // the connection changed: a replay may try again
    if (UserData::MissedAPIs().HasRequestsToSubmit() && !AppUtility::isSomethingInProgress)
        AppUtility::GoToLoader();
}

void Internet::on_destroy() {
    if (instance == this) instance = nullptr;
}

// The JSON is taken now: it is the copy that is sent or queued.
bool Internet::SubmitLog(const Log& log) { return SubmitLogJson(_mRequestAPI, log.ToString()); }

bool Internet::SubmitLogJson(RequestAPI* requester, const std::string& json) {
    if (InternetReachability::IsConnected()) {
        if (requester) {
            requester->onResponse = {[](const CompletedRequest&) {}};
            requester->SubmitPostRequest(kLogEndpoint, json);
        } else {
            APIData data;
            data.type = APIType::POST;
            data.endpoint = kLogEndpoint;
            data.token = BearerToken();
            data.json = json;
            WWWJSON().Send(std::move(data));
        }
        // True means handed over for sending, not accepted by the service.
        return true;
    }
    RequestData request;
    request.type = APIType::POST;
    request.endpoint = kLogEndpoint;
    request.json = json;
    // AddRequest gives the request its id and idempotency key, and puts a sign-in ahead of it when
    // the queue was empty.
    UserData::MissedAPIs().AddRequest(std::move(request));
    (void)UserData::SaveUser();
    // Only the queue's own save decides the result, since the queue holds the record.
    return UserData::SaveMissedAPIs().ok();
}
