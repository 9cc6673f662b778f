#pragma once
// The pattern every dedicated requester follows: build the request, send it through WWWJSON,
// and on either outcome map the body into the endpoint's record, set its `code` to the HTTP
// status and raise the requester's event (only when it has listeners). A requester lives on
// its screen's node; an answer that arrives after the screen was left is dropped.

#include <string>

#include "core/net/Event.hpp"
#include "core/net/Extensions.hpp"
#include "core/net/WWWJSON.hpp"
#include "engine/core/Controller.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/Json.hpp"

// Maps a finished exchange into the endpoint's record: the body's members by name, `code`
// the exchange's status. A body that is empty or not JSON leaves every member at its default.
template <class Record>
Record MapResponse(const CompletedRequest& request) {
    Record record = engine::json::from_text<Record>(request.bodyText);
    record.code = request.statusCode;
    return record;
}

template <class Requester, class Record>
void SendForRecord(Requester* requester, Event<Record> Requester::*event, APIData data,
                   bool logBody = true) {
    engine::core::Ref<Requester> self(requester);
    auto deliver = [self, event](const CompletedRequest& r) {
        Requester* live = self.get();
        if (!live || !(live->*event).HasListeners()) return;
        (live->*event).Raise(MapResponse<Record>(r));
    };
    data.continueWith = [deliver, logBody](const CompletedRequest& r) {
        if (logBody) engine::data::Console::log(Extensions::Beautify(r.bodyText));
        deliver(r);
    };
    data.errorWith = [deliver](const CompletedRequest& r) {
        engine::data::Console::error("Status " + std::to_string(r.statusCode) + " : " + r.errorText);
        deliver(r);
    };
    WWWJSON().Send(std::move(data));
}

// The same for requesters whose listeners read the answer themselves: the body text is raised
// for success and failure alike.
template <class Requester>
void SendForText(Requester* requester, Event<std::string> Requester::*event, APIData data) {
    engine::core::Ref<Requester> self(requester);
    auto deliver = [self, event](const CompletedRequest& r) {
        Requester* live = self.get();
        if (!live || !(live->*event).HasListeners()) return;
        (live->*event).Raise(r.bodyText);
    };
    data.continueWith = [deliver](const CompletedRequest& r) {
        engine::data::Console::log(Extensions::Beautify(r.bodyText));
        deliver(r);
    };
    data.errorWith = [deliver](const CompletedRequest& r) {
        engine::data::Console::error("Status " + std::to_string(r.statusCode) + " : " + r.errorText);
        deliver(r);
    };
    WWWJSON().Send(std::move(data));
}

// APIData for a form POST (or a GET when fields are absent) of one endpoint.
inline APIData MakeRequest(APIType type, std::string endpoint, std::optional<FieldMap> fields,
                           std::string token) {
    APIData data;
    data.type = type;
    data.endpoint = std::move(endpoint);
    data.fields = std::move(fields);
    data.token = std::move(token);
    return data;
}

// APIData for a POST of a JSON body.
inline APIData MakeJsonRequest(std::string endpoint, std::string json, std::string token) {
    APIData data = MakeRequest(APIType::POST, std::move(endpoint), std::nullopt, std::move(token));
    data.json = std::move(json);
    return data;
}
