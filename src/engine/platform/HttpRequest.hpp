#pragma once
// The plain records of one HTTP exchange: what a caller asks for and what it gets back.
// Any thread may build them; an HttpTransport takes a request by value and hands the
// response to the completion on the thread that pumps it.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

enum class HttpMethod { Get, Post, Put, Delete };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Sent in this order with these exact values; nothing else is added apart from what
    // HTTP/1.1 itself needs (Host, Content-Length, libcurl's Accept when none is given).
    HttpHeaders headers;
    // Sent for Post and Put (an empty body is sent as Content-Length 0); ignored otherwise.
    std::string body;
    // When false the response body is read and dropped, as for a DELETE.
    bool keep_body = true;
};

struct HttpResponse {
    std::string url;
    // The final HTTP status; 0 when no HTTP response arrived.
    std::int64_t status = 0;
    std::string body;
    // The transport's description of a failure: the libcurl error for a network failure,
    // the status line ("HTTP/1.1 401 Unauthorized") for a status of 400 or above, else empty.
    std::string error;
    // No complete HTTP response arrived (refused, no route, name lookup, dropped connection).
    bool network_error = false;
};

using HttpCompletion = std::function<void(const HttpResponse&)>;

const char* to_string(HttpMethod method);

}  // namespace engine::platform
