#pragma once
// The generic requesters: each hands the finished exchange itself to every listener in
// onResponse, which reads the status and body on its own. The owner replaces the list with
// its one handler before each call. They sit on the node of the controller that uses them.
// PostMissedUpdatesRequestAPI is the loader's twin for replaying the offline queue.

#include <functional>
#include <string>
#include <vector>

#include "core/net/APIData.hpp"
#include "core/net/RequestData.hpp"
#include "engine/core/Controller.hpp"

class RequestAPI : public engine::core::Controller {
public:
    std::vector<RequestHandler> onResponse;

    // A GET of `url` with the bearer token; the other two arguments are not sent.
    void SubmitRequest(const std::string& url, const std::string& requestJson = "",
                       const std::optional<FieldMap>& responseDictionary = std::nullopt);
    // A POST of `url` with the bearer token and either the JSON or the form fields.
    void SubmitPostRequest(const std::string& url, const std::string& requestJson,
                           const std::optional<FieldMap>& responseDictionary = std::nullopt);
    // Sends a queued request with its own verb, endpoint, fields and JSON.
    void Submit(const RequestData& requestData);

protected:
    void Deliver(const CompletedRequest& request);
    APIData Make(APIType type, const std::string& endpoint);
};

class PostMissedUpdatesRequestAPI : public RequestAPI {
public:
    // Replays one queued request with the current token; a queued sign-in gets the stored
    // password filled in at this moment.
    void SubmitMissedRequest(const RequestData& request);
};

// "Bearer " followed by the signed-in user's token, read when a request is built.
std::string BearerToken();
