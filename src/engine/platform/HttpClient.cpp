/*
 * Runs HTTP exchanges on libcurl without blocking the caller's loop. Each exchange is a Transfer
 * that moves through three lists: start() puts it in pending_, add_pending() configures it and
 * hands it to libcurl in running_, and collect_finished() moves it to finished_ with its response
 * filled in. pump() does one round of this and then runs the completions; wait_all() drives the
 * same steps but leaves the completions for the next pump().
 */
#include "engine/platform/HttpClient.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

namespace engine::platform {

const char* to_string(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Put:
            return "PUT";
        case HttpMethod::Delete:
            return "DELETE";
    }
    // Reached only for a value outside the enumerators.
    return "GET";
}

// libcurl holds raw pointers to this object, its error buffer and its request body while the
// transfer runs, so its address must not change. The lists therefore hold it by unique_ptr and
// only the pointer moves.
struct HttpClient::Transfer {
    HttpRequest request;
    HttpCompletion done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    std::string status_line;
    char error_buffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The handle refers to the header list, so the handle goes first.
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (headers != nullptr) curl_slist_free_all(headers);
    }
};

namespace {

void global_init() {
    // curl_global_init must come before other libcurl use; the flag keeps it to one run however
    // many clients are made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t write_body(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HttpClient::Transfer*>(user);
    // The full size is returned even when the body is dropped, because libcurl takes a smaller
    // count as a write error and aborts the transfer.
    if (transfer->request.keep_body) transfer->response.body.append(data, size * count);
    return size * count;
}

size_t read_header(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HttpClient::Transfer*>(user);
    // The header data has no terminating NUL, so its length must come from the arguments.
    std::string_view line(data, size * count);
    // Every response in the exchange (100 Continue, redirects) starts with a status line;
    // the last one belongs to the final status.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.remove_suffix(1);
        }
        transfer->status_line.assign(line);
    }
    return size * count;
}

bool has_header(const HttpHeaders& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& header) {
        return header.first.size() == name.size() &&
               std::equal(name.begin(), name.end(), header.first.begin(), [](char a, char b) {
                   // Header names compare without regard to case. The casts matter because tolower
                   // is undefined for negative char values.
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    });
}

curl_slist* build_headers(const HttpRequest& request) {
    curl_slist* list = nullptr;
    for (const auto& [name, value] : request.headers) {
        // libcurl drops "Name:" with nothing after it; "Name;" is its way to send it empty.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        // curl_slist_append copies the text, so the local string may go out of scope.
        list = curl_slist_append(list, line.c_str());
    }
    bool has_body = request.method == HttpMethod::Post || request.method == HttpMethod::Put;
    if (has_body && !has_header(request.headers, "Content-Type")) {
        // libcurl would label every body as a form; the caller decides the type.
        list = curl_slist_append(list, "Content-Type:");
    }
    if (has_body && !has_header(request.headers, "Expect")) {
        // Waiting for 100 Continue only delays large uploads such as paintings.
        list = curl_slist_append(list, "Expect:");
    }
    return list;
}

}  // namespace

HttpClient::HttpClient() {
    global_init();
    multi_ = curl_multi_init();
    // The app talks to one service; more requests than this wait for a connection to come
    // free instead of opening new ones that a small server would have to hold open idle.
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
}

HttpClient::~HttpClient() {
    // Easy handles must leave the multi handle before they are cleaned up, and the multi handle
    // goes last. Transfers in pending_ have no easy handle yet and those in finished_ are no
    // longer attached.
    for (auto& transfer : running_) curl_multi_remove_handle(multi_, transfer->easy);
    running_.clear();
    pending_.clear();
    finished_.clear();
    curl_multi_cleanup(multi_);
}

void HttpClient::start(HttpRequest request, HttpCompletion done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->response.url = transfer->request.url;
    pending_.push_back(std::move(transfer));
}

void HttpClient::add_pending() {
    while (!pending_.empty()) {
        std::unique_ptr<Transfer> transfer = std::move(pending_.front());
        pending_.pop_front();
        Transfer* t = transfer.get();
        const HttpRequest& request = t->request;

        t->easy = curl_easy_init();
        if (t->easy == nullptr) {
            // Failures to start also pass through finished_, so the caller hears of them from its
            // completion in pump(), as with any network error.
            t->response.network_error = true;
            t->response.error = "could not create a transfer";
            finished_.push_back(std::move(transfer));
            continue;
        }
        CURL* easy = t->easy;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error_buffer);
        // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connect_timeout.count()));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stall_timeout.count()));
        // A URL with another scheme, such as "file:", fails as a network error.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // These are libcurl's defaults; they are set so that no build option can turn
        // certificate checks off. The CA bundle is the system's, compiled into libcurl.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, read_header);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, t);

        switch (request.method) {
            case HttpMethod::Get:
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                break;
            case HttpMethod::Post:
            case HttpMethod::Put:
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
                // The size is given explicitly because the body may contain NUL bytes, at which
                // libcurl would otherwise stop counting.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request.body.size()));
                // The request outlives the transfer, so libcurl can read the body in place.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
                // PUT is sent as a POST with the method name replaced, so the body still comes
                // from memory and needs no read callback.
                if (request.method == HttpMethod::Put) {
                    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
                }
                break;
            case HttpMethod::Delete:
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
                break;
        }
        // libcurl does not copy the list, so the Transfer keeps it until its own destruction.
        t->headers = build_headers(request);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);

        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            t->response.network_error = true;
            t->response.error = "could not start the transfer";
            finished_.push_back(std::move(transfer));
            continue;
        }
        running_.push_back(std::move(transfer));
    }
}

void HttpClient::collect_finished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message is no longer valid once its handle is removed from the multi handle, so both
        // values are copied out first.
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        auto it = std::find_if(running_.begin(), running_.end(),
                               [&](const auto& transfer) { return transfer->easy == easy; });
        if (it == running_.end()) continue;
        Transfer& t = **it;
        curl_multi_remove_handle(multi_, easy);

        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            t.response.status = status;
            // An HTTP error status is still a completed exchange for libcurl: a 404 arrives here
            // with its body kept and network_error false.
            if (status >= 400) t.response.error = t.status_line;
        } else {
            // A cut-off response is no response: its status and partial body are dropped.
            t.response.status = 0;
            t.response.body.clear();
            t.response.network_error = true;
            // libcurl does not fill the buffer for every failure; the general text for the code
            // stands in when it is empty.
            t.response.error =
                t.error_buffer[0] != '\0' ? t.error_buffer : curl_easy_strerror(result);
        }
        // Splicing relinks the node without touching the Transfer and keeps the order in which
        // transfers ended.
        finished_.splice(finished_.end(), running_, it);
    }
}

void HttpClient::pump() {
    add_pending();
    if (!running_.empty()) {
        int still_running = 0;
        curl_multi_perform(multi_, &still_running);
        collect_finished();
    }
    // Completions may start new requests; those join the next pump.
    std::list<std::unique_ptr<Transfer>> done;
    // Swapping into a local list first means that a completion which calls back into the client
    // cannot disturb this loop or run a completion twice.
    done.swap(finished_);
    for (auto& transfer : done) {
        if (transfer->done) transfer->done(transfer->response);
    }
}

bool HttpClient::wait_all(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    add_pending();
    while (!running_.empty()) {
        int still_running = 0;
        curl_multi_perform(multi_, &still_running);
        collect_finished();
        if (running_.empty()) break;
        // Checked after a round of work, so even a timeout of 0 gives every transfer one step.
        // Transfers still running at the deadline stay in running_ and go on with the next pump().
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        // Returns early on network activity and otherwise after 100 ms at most: with 250 ms left
        // it waits up to 100, with 40 ms left up to 40.
        curl_multi_poll(multi_, nullptr, 0,
                        static_cast<int>(std::min<long long>(left.count(), 100)), nullptr);
    }
    return true;
}

std::size_t HttpClient::outstanding() const {
    // A transfer is in exactly one list between calls, so the sum counts each once.
    return pending_.size() + running_.size() + finished_.size();
}

}  // namespace engine::platform
