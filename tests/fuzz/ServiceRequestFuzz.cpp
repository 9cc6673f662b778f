// The service's request handling from the wire up: the HTTP parser (request line, headers,
// chunked and multipart bodies), the form and JSON readers and every route's checks. One
// service runs on loopback for the whole run; each input is written as it stands to a new
// connection, the writing side is closed, and the answer is read to its end.
// Checks: the service neither crashes nor leaks nor stops accepting connections; what it
// answers starts with an HTTP status line; a final answer with a JSON content type carries a
// JSON body.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzCheck.hpp"
#include "service/EmbeddedService.hpp"

namespace {

std::unique_ptr<wisp::service::EmbeddedService> g_service;

int Connect() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    FUZZ_CHECK(fd >= 0, "no socket");
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(g_service->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // libFuzzer's timer signal may interrupt the call; the connection then completes by itself.
    int connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (connected != 0 && errno == EINTR) {
        pollfd wait{fd, POLLOUT, 0};
        while (::poll(&wait, 1, 5000) < 0 && errno == EINTR) {
        }
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        connected = error == 0 ? 0 : -1;
        errno = error;
    }
    FUZZ_CHECK(connected == 0, "the service no longer accepts connections: %s", std::strerror(errno));
    // Closed with a reset, a connection leaves no TIME_WAIT entry behind, so a long run does
    // not use up the loopback's ports.
    linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    return fd;
}

// Sends the bytes, closes the writing side and returns everything the service answered.
std::string Exchange(const std::uint8_t* data, std::size_t size) {
    const int fd = Connect();
    for (std::size_t sent = 0; sent < size;) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the service may hang up on a bad request before reading it all
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

// Interim answers (100 Continue) come first; the final answer's headers and body are checked.
// A HEAD request's answer announces a body it does not carry.
void CheckAnswer(const std::string& answers, bool head_request) {
    std::size_t at = 0;
    while (at < answers.size()) {
        FUZZ_CHECK(answers.compare(at, 9, "HTTP/1.1 ") == 0, "not an HTTP answer: %.80s",
                   answers.c_str() + at);
        const std::size_t end = answers.find("\r\n\r\n", at);
        FUZZ_CHECK(end != std::string::npos, "an answer without the end of its headers");
        if (answers.compare(at + 9, 1, "1") == 0) {
            at = end + 4;
            continue;
        }
        const std::string head = answers.substr(at, end - at);
        // A range request gets a slice of the body, which is no JSON text of its own. The HTTP
        // library slices error answers too (a 404 with a Content-Range); the app never asks for
        // ranges, so that is left as it is.
        if (head_request || head.find("\r\nContent-Range: ") != std::string::npos) return;
        std::size_t length = 0;
        if (auto p = head.find("\r\nContent-Length: "); p != std::string::npos)
            length = std::stoul(head.substr(p + 18));
        if (head.find("\r\nContent-Type: application/json") != std::string::npos &&
            answers.size() >= end + 4 + length) {
            const std::string body = answers.substr(end + 4, length);
            FUZZ_CHECK(nlohmann::json::accept(body), "a JSON answer that is not JSON:\n%s\n\n%.200s",
                       head.c_str(), body.c_str());
        }
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("wisp-fuzz-service-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    wisp::service::ServiceSettings settings;
    settings.database = dir / "service.db";
    settings.outbox = dir / "outbox";
    settings.files = dir / "files";
    settings.passwordCost = wisp::service::PasswordCost::Minimal;
    settings.threads = 2;
    std::string error;
    if (auto started = wisp::service::EmbeddedService::start(settings)) g_service = std::move(*started);
    else error = started.error();
    FUZZ_CHECK(g_service != nullptr, "the service does not start: %s", error.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer = Exchange(data, size);
    CheckAnswer(answer, size >= 4 && std::memcmp(data, "HEAD", 4) == 0);
    return 0;
}
