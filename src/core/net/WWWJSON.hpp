#pragma once
// The one client of the service. Send() checks connectivity, composes the request for its
// verb and starts it on a request host of its own (a persistent node named after a running
// counter) that survives scene changes; when the exchange ends the host dispatches to the
// success or error handler on a later frame and is destroyed. Main thread only. A client
// keeps no state between requests, so a requester makes a new one for every request.

#include <string>

#include "core/net/APIData.hpp"
#include "engine/platform/HttpRequest.hpp"

class WWWJSON {
public:
    void Send(APIData data);

    // Runs when an exchange has ended: the error handler for a network or HTTP error, else
    // the success handler followed by a diagnostic success line.
    static void WWWResponse(const RequestHandler& continueWith, const RequestHandler& errorWith,
                            const CompletedRequest& request);

    // The PUT body writer: {"k": "v","k2": "v2"}, every value a JSON string.
    static std::string DictionaryToJson(const FieldMap& fields);

    // The HTTP request that Send() would start for `data` (for the request host and tests).
    static engine::platform::HttpRequest Compose(const APIData& data, const std::string& baseUrl);
};
