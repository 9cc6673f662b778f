/*
 * Turns an endpoint or a queued request into APIData and sends it through WWWJSON. Make fills in
 * the verb, endpoint and bearer token and points both outcome handlers at Deliver, so listeners
 * get successes and failures alike and tell them apart by the status. The Submit methods then add
 * their payload; a replayed request passes through SubmitMissedRequest first.
 */
#include "core/net/RequestAPI.hpp"

#include "core/net/WWWJSON.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Ref.hpp"

std::string BearerToken() { return "Bearer " + UserData::User().token; }

void RequestAPI::Deliver(const CompletedRequest& request) {
    auto listeners = onResponse;  // a listener may replace the list
    for (auto& listener : listeners)
        if (listener) listener(request);
}

APIData RequestAPI::Make(APIType type, const std::string& endpoint) {
    APIData data;
    data.type = type;
    data.endpoint = endpoint;
    data.token = BearerToken();
    // The requester may be gone with its scene when the answer comes.
    engine::core::Ref<RequestAPI> self(this);
    auto deliver = [self](const CompletedRequest& r) {
        if (RequestAPI* requester = self.get()) requester->Deliver(r);
    };
    data.continueWith = deliver;
    data.errorWith = deliver;
    return data;
}

void RequestAPI::SubmitRequest(const std::string& url, const std::string& requestJson,
                               const std::optional<FieldMap>& responseDictionary) {
    APIData data = Make(APIType::GET, url);
    data.json = requestJson;
    data.fields = responseDictionary;
    WWWJSON().Send(std::move(data));
}

void RequestAPI::SubmitPostRequest(const std::string& url, const std::string& requestJson,
                                   const std::optional<FieldMap>& responseDictionary) {
    APIData data = Make(APIType::POST, url);
    data.json = requestJson;
    data.fields = responseDictionary;
    WWWJSON().Send(std::move(data));
}

void RequestAPI::Submit(const RequestData& requestData) {
    APIData data = Make(requestData.type, requestData.endpoint);
    data.fields = requestData.fields;
    // Compose takes an empty JSON text to mean no JSON, so a queued POST without any goes out with
    // its form fields.
    data.json = requestData.json.value_or("");
    data.idempotencyKey = requestData.idempotencyKey;
    WWWJSON().Send(std::move(data));
}

void PostMissedUpdatesRequestAPI::SubmitMissedRequest(const RequestData& request) {
    // Works on a copy: the stored password enters the outgoing request only, while the caller's
    // queued one keeps its empty member.
    RequestData toSend = request;
    if (toSend.fields && toSend.endpoint.find("login") != std::string::npos) {
        for (auto& [key, value] : *toSend.fields)
            if (key == "password") value = UserData::StoredPassword();
    }
    Submit(toSend);
}
