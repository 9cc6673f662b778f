/*
 * Carries one exchange from APIData to its handlers. Send composes the HTTP request and starts
 * RunRequest on a new persistent node; the routine waits for the transport's answer, copies it
 * into a CompletedRequest, lets WWWResponse pick the handler and then destroys the node. Requests
 * share nothing but the counter that names their nodes, so several can be under way at once.
 */
#include "core/net/WWWJSON.hpp"

#include <memory>

#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/Json.hpp"
#include "engine/platform/HttpForm.hpp"
#include "engine/platform/HttpTransport.hpp"

using engine::data::Console;
using engine::platform::HttpMethod;
using engine::platform::HttpRequest;
using engine::platform::HttpResponse;

namespace {

// The host of one request's routine: it lives on a persistent node and removes that node
// once the handlers have run.
class RequestHost : public engine::core::Controller {};

int g_request_counter = 0;

// The request and both handlers are taken by value because the routine outlives the call to Send;
// references to the caller's objects would dangle after the first wait.
engine::core::Routine RunRequest(RequestHost& host, HttpRequest request, RequestHandler continueWith,
                                 RequestHandler errorWith) {
    // Shared with the transport's callback, so an answer has a valid place to go even if the
    // routine has been destroyed meanwhile. It stays empty until the answer comes, and that is
    // what the wait below tests.
    auto response = std::make_shared<std::optional<HttpResponse>>();
    Services::Get().http->start(std::move(request),
                                [response](const HttpResponse& r) { *response = r; });
    // A named awaiter: g++ 12 mishandles lambda temporaries with captures inside co_await.
    auto answered = engine::core::until([response] { return response->has_value(); });
    co_await answered;
    const HttpResponse& r = **response;
    CompletedRequest done;
    done.url = r.url;
    done.statusCode = r.status;
    done.bodyText = r.body;
    done.errorText = r.error;
    done.isNetworkError = r.network_error;
    // A network failure never counts as an HTTP error too, so at most one of the two flags is set.
    // Status 399 still goes to the success handler, 400 to the error handler.
    done.isHttpError = !r.network_error && r.status >= 400;
    WWWJSON::WWWResponse(continueWith, errorWith, done);
    // Must come last: the node owns the host that runs this routine.
    host.node().destroy();
}

// Answers that carry a secret: the sign-in's token and the password reset's token.
bool CarriesSecret(const std::string& url) {
    // The query is cut off first, so that "user/login?x=1" is still recognised by its ending
    // "/login".
    const std::string path = url.substr(0, url.find('?'));
    auto ends_with = [&](std::string_view tail) {
        return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends_with("/login") || ends_with("/password/verify");
}

}  // namespace

// Writes the members in the map's own order; an empty map gives "{}".
std::string WWWJSON::DictionaryToJson(const FieldMap& fields) {
    // Keys and values are escaped as JSON requires; plain text comes out unchanged.
    auto quoted = [](const std::string& s) { return engine::json::dump(engine::json::Json(s)); };
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : fields) {
        if (!first) out += ',';
        first = false;
        out += quoted(key) + ": " + quoted(value);
    }
    return out + "}";
}

HttpRequest WWWJSON::Compose(const APIData& data, const std::string& baseUrl) {
    HttpRequest request;
    // Blanks around a path are no part of it (the weekly question's path carries one).
    const auto first = data.endpoint.find_first_not_of(' ');
    const auto last = data.endpoint.find_last_not_of(' ');
    // For " a/b " first is 1 and last is 3, so three characters, "a/b", are appended. A path that
    // is empty or all blanks finds no first character and leaves the base URL alone.
    request.url = baseUrl + (first == std::string::npos ? "" : data.endpoint.substr(first, last - first + 1));
    switch (data.type) {
        case APIType::POST:
            request.method = HttpMethod::Post;
            // JSON wins over form fields when both are set; with neither, an empty form body is
            // sent.
            if (!data.json.empty()) {
                request.body = data.json;
                request.headers.emplace_back("Accept", "application/json");
                request.headers.emplace_back("Content-Type", "application/json");
            } else {
                request.body = data.fields ? engine::platform::form_encode(*data.fields) : "";
                request.headers.emplace_back("Content-Type",
                                             std::string(engine::platform::kFormContentType));
            }
            break;
        case APIType::GET:
            request.method = HttpMethod::Get;
            break;
        case APIType::PUT:
            request.method = HttpMethod::Put;
            // A PUT takes its body from the fields alone, and absent fields become "{}" instead of
            // an empty body.
            request.body = DictionaryToJson(data.fields.value_or(FieldMap{}));
            request.headers.emplace_back("Accept", "application/json");
            break;
        case APIType::DELETE:
            request.method = HttpMethod::Delete;
            request.keep_body = false;
            break;
    }
    if (!data.token.empty()) request.headers.emplace_back("Authorization", data.token);
    if (!data.apiSecret.empty()) request.headers.emplace_back("api_secret", data.apiSecret);
    if (!data.idempotencyKey.empty())
        request.headers.emplace_back("Idempotency-Key", data.idempotencyKey);
    return request;
}

void WWWJSON::Send(APIData data) {
    // Offline: nothing is sent, no handler runs, nothing is logged.
    if (!InternetReachability::IsConnected()) return;
    auto* engine = engine::core::Engine::current();
    Services& services = Services::Get();
    // Without an engine to host the routine or a transport to carry the request, it is dropped
    // just as when offline: no handler runs.
    if (!engine || !services.http) return;
    HttpRequest request = Compose(data, services.baseUrl);
    auto& node = engine->create_persistent("Request " + std::to_string(++g_request_counter));
    auto& host = node.add<RequestHost>();
    // The handlers are moved out only now, after Compose has read the rest of data.
    host.start_routine(RunRequest(host, std::move(request), std::move(data.continueWith),
                                  std::move(data.errorWith)));
}

// At most one handler runs per exchange, and an empty one is skipped. A failure is logged before
// its handler runs, a success after it.
void WWWJSON::WWWResponse(const RequestHandler& continueWith, const RequestHandler& errorWith,
                          const CompletedRequest& request) {
    if (request.isNetworkError || request.isHttpError) {
        Console::error("<color=red>Request failed</color> " + request.url + " : " + request.errorText);
        if (errorWith) errorWith(request);
        return;
    }
    if (continueWith) continueWith(request);
    // An answer that carries a token shows the address only.
    if (CarriesSecret(request.url))
        Console::log("<color=green>Request done</color> " + request.url);
    else
        Console::log("<color=green>Request done</color> " + request.url + " : " + request.bodyText);
}
