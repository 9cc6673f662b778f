// The libcurl client against a real cpp-httplib server on a loopback port.

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "engine/platform/HttpClient.hpp"
#include "engine/platform/HttpForm.hpp"

using namespace engine::platform;
using namespace std::chrono_literals;

namespace {

// A copy of one request, made while the server handles it, so tests can inspect it after the
// exchange is over.
struct Received {
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;
    int remote_port = -1;

    // Returns nothing for a header that was not sent, which tests rely on to tell it from one sent
    // with an empty value. httplib compares header names without regard to case.
    std::optional<std::string> header(const std::string& name) const {
        auto it = headers.find(name);
        if (it == headers.end()) return std::nullopt;
        return it->second;
    }
};

// A loopback server that records every request it answers.
class RecordingServer {
  public:
    RecordingServer() {
        // Handlers run on the server's own threads while the test reads the list, hence the lock.
        // The lambda holds this object's address, so the server must stay where it was
        // constructed.
        auto record = [this](const httplib::Request& req) {
            std::lock_guard lock(mutex_);
            received_.push_back({req.method, req.path, req.body, req.headers, req.remote_port});
        };
        // The recorder is captured by copy because the handlers outlive this constructor's locals.
        // Recording comes before the reply is filled in, so a client that has its response can
        // rely on the request being in the list.
        auto echo = [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("echo " + req.method + " " + req.path, "text/plain");
        };
        server_.Get("/echo.*", echo);
        server_.Post("/echo.*", echo);
        server_.Put("/echo.*", echo);
        server_.Delete("/echo.*", echo);
        server_.Get(
            R"(/status/(\d+))", [record](const httplib::Request& req, httplib::Response& res) {
                record(req);
                res.status = std::stoi(req.matches[1]);
                // 204 and 304 responses carry no body by definition, so none is set for them.
                if (res.status != 204 && res.status != 304) {
                    res.set_content(R"({"message":"status )" + std::string(req.matches[1]) + "\"}",
                                    "application/json");
                }
                // The target is a route that records as well, so a client that followed the
                // redirect would leave an extra request behind.
                if (res.status == 302) res.set_header("Location", "/echo/redirected");
            });
        server_.Get(
            R"(/slow/(\d+))", [record](const httplib::Request& req, httplib::Response& res) {
                record(req);
                std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.matches[1])));
                res.set_content("slow " + std::string(req.matches[1]), "text/plain");
            });
        server_.Get(
            R"(/gate/(\d+))", [this, record](const httplib::Request& req, httplib::Response& res) {
                record(req);
                // Each arrival raises the count and wakes the others; waiting releases the lock so
                // the next one can get in. A lone request gives up after 5 seconds and answers
                // "alone", which turns a missing overlap into a readable failure instead of a
                // hang. The count is not reset, so one server is good for one round of three.
                std::unique_lock lock(gate_mutex_);
                ++gate_arrivals_;
                gate_changed_.notify_all();
                bool together =
                    gate_changed_.wait_for(lock, 5s, [this] { return gate_arrivals_ >= 3; });
                res.set_content((together ? "together " : "alone ") + std::string(req.matches[1]),
                                "text/plain");
            });
        // Without it, each reply waits out the client's delayed acknowledgement (about 40 ms).
        server_.set_tcp_nodelay(true);
        // Binding happens before the thread starts, so the port is known to url() as soon as
        // construction ends. The constructor then waits until the server is running, so the first
        // request cannot come too early.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~RecordingServer() {
        // Stopping makes the listening call return; joining first would wait for ever.
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Returns a copy taken under the lock, so the caller can walk it while requests still arrive.
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // With nothing recorded yet, the result is a blank entry whose port is -1.
    Received last() {
        std::lock_guard lock(mutex_);
        return received_.empty() ? Received{} : received_.back();
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Received> received_;
    std::mutex gate_mutex_;
    std::condition_variable gate_changed_;
    int gate_arrivals_ = 0;
};

// Takes one connection on a loopback port and keeps the raw request head, so header
// order and blanks can be checked byte for byte.
class RawListener {
  public:
    RawListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is zero, so the kernel picks a free one; getsockname then tells
        // which, in network byte order.
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Listening starts before the thread does, so a client that connects early waits in the
        // queue instead of being refused.
        listen(fd_, 1);
        thread_ = std::thread([this] {
            // Blocks until a client connects. If none ever does, the shutdown in the destructor
            // makes it fail, and the thread ends here.
            int client = accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            char buffer[4096];
            // TCP may deliver the head in pieces, so reading goes on until the blank line that
            // ends it, or until the client closes. The last piece may also bring part of the body.
            while (head_.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                head_.append(buffer, static_cast<size_t>(n));
            }
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
            // The size is reduced by one to leave out the string's terminating zero. MSG_NOSIGNAL
            // turns a client that has already gone into an error return instead of a signal that
            // would end the test program.
            send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
            close(client);
        });
    }
    ~RawListener() {
        // The order matters: shutdown wakes a thread still blocked in accept, join waits for it to
        // finish with the descriptor, and only then is the descriptor closed.
        shutdown(fd_, SHUT_RDWR);
        thread_.join();
        close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/login"; }
    // Valid once the exchange has finished.
    const std::string& head() const { return head_; }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string head_;
};

// A port on which nothing listens: bound, then closed again.
int closed_port() {
    // The kernel chooses the port, which is read back before the socket is closed. The socket
    // never listens, so a connection to that port is refused as long as no other program takes it
    // in the meantime.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class HttpClientTest : public ::testing::Test {
  protected:
    // Runs one exchange the way the headless frame loop does: finish transfers, then pump.
    HttpResponse exchange(HttpRequest request) {
        std::optional<HttpResponse> response;
        // Capturing the local by reference works because wait_all() and pump() both run before
        // this method returns. wait_all() only finishes the transfer; without the pump the
        // response would stay empty.
        client.start(std::move(request), [&](const HttpResponse& r) { response = r; });
        EXPECT_TRUE(client.wait_all(10s));
        client.pump();
        EXPECT_TRUE(response.has_value());
        // A blank response stands in when none arrived, so the calling test fails on its own
        // checks instead of reading an empty optional.
        return response.value_or(HttpResponse{});
    }

    // Declared before the client, so it is destroyed after it: the client lets go of its
    // connections while the server still exists.
    RecordingServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetSendsHeadersExactlyAndReadsBody) {
    HttpResponse r = exchange({HttpMethod::Get,
                               server.url("/echo/user/paintings?words=true"),
                               {{"Authorization", "Bearer abc.def"}, {"api_secret", "s3cr3t"}},
                               "ignored for GET"});
    EXPECT_EQ(r.status, 200);
    // The server echoes the path without its query, so the query is checked through the response's
    // url instead.
    EXPECT_EQ(r.body, "echo GET /echo/user/paintings");
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.network_error);
    EXPECT_EQ(r.url, server.url("/echo/user/paintings?words=true"));

    Received got = server.last();
    EXPECT_EQ(got.method, "GET");
    EXPECT_EQ(got.body, "");
    EXPECT_EQ(got.header("Authorization"), "Bearer abc.def");
    EXPECT_EQ(got.header("api_secret"), "s3cr3t");
    EXPECT_EQ(got.header("Content-Type"), std::nullopt);
}

TEST_F(HttpClientTest, PostFormArrivesDecodableInOrder) {
    // The values hold characters with a meaning in forms, plus a two-byte UTF-8 letter. Each byte
    // outside the unreserved set becomes its own escape: "+" turns into %2B, a blank into %20 and
    // not "+", and the letter into %C3%BC.
    std::string body = form_encode({{"email", "a+b@x.com"}, {"password", "p&w =\xc3\xbc%"}});
    HttpResponse r = exchange({HttpMethod::Post,
                               server.url("/echo/login"),
                               {{"Content-Type", std::string(kFormContentType)}},
                               body});
    EXPECT_EQ(r.status, 200);

    Received got = server.last();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, "email=a%2Bb%40x.com&password=p%26w%20%3D%C3%BC%25");
    EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got.header("Expect"), std::nullopt);

    httplib::Params params;
    // Decoding with the server library's own parser checks that another implementation gets the
    // original values back, not just that the text matches.
    httplib::detail::parse_query_text(got.body, params);
    EXPECT_EQ(params.find("email")->second, "a+b@x.com");
    EXPECT_EQ(params.find("password")->second, "p&w =\xc3\xbc%");
}

TEST_F(HttpClientTest, PostRawJsonAndEmptyPost) {
    std::string json = R"({"words":["calm","light"],"n":1})";
    exchange({HttpMethod::Post,
              server.url("/echo/user/saveWords"),
              {{"Accept", "application/json"}, {"Content-Type", "application/json"}},
              json});
    Received got = server.last();
    EXPECT_EQ(got.body, json);
    EXPECT_EQ(got.header("Accept"), "application/json");
    EXPECT_EQ(got.header("Content-Type"), "application/json");

    // A body larger than libcurl's threshold for 100-continue still goes in one go.
    std::string big(2 * 1024 * 1024, 'x');
    // The 2 MiB body makes a pause for "100 Continue" likely if the client allowed one; the
    // missing Expect header shows that it does not ask for it.
    exchange({HttpMethod::Post, server.url("/echo/big"), {}, big});
    EXPECT_EQ(server.last().body.size(), big.size());
    EXPECT_EQ(server.last().header("Expect"), std::nullopt);

    exchange({HttpMethod::Post, server.url("/echo/empty"), {}, ""});
    got = server.last();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, "");
    // An empty POST must still state its length as 0. libcurl adds a form content type to a POST
    // by default, so the check after this one shows that the default is suppressed.
    EXPECT_EQ(got.header("Content-Length"), "0");
    EXPECT_EQ(got.header("Content-Type"), std::nullopt);
}

TEST_F(HttpClientTest, PutSendsBodyWithoutContentType) {
    HttpResponse r = exchange({HttpMethod::Put,
                               server.url("/echo/user/updateJournal"),
                               {{"Accept", "application/json"}},
                               R"({"a": "1","b": "x"})"});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "echo PUT /echo/user/updateJournal");
    Received got = server.last();
    EXPECT_EQ(got.method, "PUT");
    EXPECT_EQ(got.body, R"({"a": "1","b": "x"})");
    EXPECT_EQ(got.header("Accept"), "application/json");
    EXPECT_EQ(got.header("Content-Type"), std::nullopt);
}

TEST_F(HttpClientTest, DeleteWithoutKeptBodyStillReportsStatus) {
    HttpRequest request{HttpMethod::Delete, server.url("/echo/user/journal/7"), {}, ""};
    // The server answers with a body as usual; the client drops it and still reports the status.
    request.keep_body = false;
    HttpResponse r = exchange(request);
    EXPECT_EQ(server.last().method, "DELETE");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "");
    EXPECT_FALSE(r.network_error);
}

TEST_F(HttpClientTest, FinalStatusesAndTheirBodies) {
    struct Case {
        int status;
        std::string body;
        std::string error;
    };
    // For 401 and 500 the error text is the status line and the body is kept, so a caller can read
    // the server's message. 204 and 302 leave the error empty. None of the four is a network
    // error, because an answer did arrive.
    for (const Case& c : std::vector<Case>{
             {401, R"({"message":"status 401"})", "HTTP/1.1 401 Unauthorized"},
             {500, R"({"message":"status 500"})", "HTTP/1.1 500 Internal Server Error"},
             {204, "", ""},
             {302, R"({"message":"status 302"})", ""},  // redirects are not followed
         }) {
        SCOPED_TRACE(c.status);
        HttpResponse r =
            exchange({HttpMethod::Get, server.url("/status/" + std::to_string(c.status))});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(r.network_error);
    }
    // One request per case; following the redirect would have made it five.
    EXPECT_EQ(server.received().size(), 4u);
}

TEST_F(HttpClientTest, KeepsTheConnectionAliveBetweenRequests) {
    exchange({HttpMethod::Get, server.url("/echo/one")});
    exchange({HttpMethod::Post, server.url("/echo/two"), {}, "x"});
    exchange({HttpMethod::Get, server.url("/echo/three")});
    auto got = server.received();
    ASSERT_EQ(got.size(), 3u);
    // The remote port is the client's end of the connection. A new connection would normally get
    // another port, so equal ports mean that the three requests, including the POST in the middle,
    // shared one.
    EXPECT_EQ(got[0].remote_port, got[1].remote_port);
    EXPECT_EQ(got[1].remote_port, got[2].remote_port);
}

TEST_F(HttpClientTest, CompletionsRunOnlyInsidePump) {
    int calls = 0;
    HttpResponse seen;
    // The completion starts another request from inside pump(), so the client has to accept new
    // work while it is delivering.
    client.start({HttpMethod::Get, server.url("/echo/a")}, [&](const HttpResponse& r) {
        ++calls;
        seen = r;
        // A request started by a completion is served by a later pump.
        client.start({HttpMethod::Get, server.url("/echo/b")},
                     [&](const HttpResponse&) { ++calls; });
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(client.outstanding(), 1u);
    EXPECT_TRUE(server.received().empty());  // start() itself sends nothing

    ASSERT_TRUE(client.wait_all(10s));
    EXPECT_EQ(calls, 0);  // finished, but not yet delivered
    // A finished exchange still counts as outstanding until its completion has run, so a caller
    // can use the count to decide whether to go on pumping.
    EXPECT_EQ(client.outstanding(), 1u);

    client.pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.body, "echo GET /echo/a");
    // The first request is done and the one its completion started is now the one outstanding. Its
    // own completion does not run in the same pump, which is why the count of calls stopped at 1.
    EXPECT_EQ(client.outstanding(), 1u);

    ASSERT_TRUE(client.wait_all(10s));
    client.pump();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(client.outstanding(), 0u);
}

TEST_F(HttpClientTest, PumpAloneDrivesTransfersToTheEnd) {
    bool done = false;
    client.start({HttpMethod::Get, server.url("/echo/pumped")},
                 [&](const HttpResponse& r) { done = r.status == 200; });
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Without wait_all() the transfer moves forward only through repeated pumps, as in a frame
    // loop. The deadline keeps a stuck transfer from hanging the test.
    while (!done && std::chrono::steady_clock::now() < deadline) {
        client.pump();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(client.outstanding(), 0u);
}

TEST_F(HttpClientTest, ConcurrentRequestsAreInFlightTogether) {
    // Each /gate request is held by the server until all three have arrived, so the
    // exchanges can only finish if the client runs them at the same time.
    std::map<std::string, HttpResponse> responses;
    for (const char* path : {"/gate/1", "/gate/2", "/gate/3"}) {
        // The path is captured by value because the loop variable is gone by the time the
        // completions run in pump().
        client.start({HttpMethod::Get, server.url(path)},
                     [&, path](const HttpResponse& r) { responses[path] = r; });
    }
    EXPECT_EQ(client.outstanding(), 3u);
    ASSERT_TRUE(client.wait_all(10s));
    client.pump();
    EXPECT_EQ(client.outstanding(), 0u);
    ASSERT_EQ(responses.size(), 3u);
    for (const auto& [path, r] : responses) {
        EXPECT_EQ(r.status, 200) << path;
        // "/gate/" has 6 characters, so "/gate/2" leaves "2" and the expected body is "together
        // 2".
        EXPECT_EQ(r.body, "together " + path.substr(6)) << path;
    }
}

TEST_F(HttpClientTest, WaitAllGivesUpAtItsTimeout) {
    bool done = false;
    client.start({HttpMethod::Get, server.url("/slow/1500")},
                 [&](const HttpResponse&) { done = true; });
    // The server holds its reply for 1500 ms, far beyond the 50 ms allowed here. Giving up does
    // not cancel the transfer: it stays outstanding, and the second, longer wait finishes it.
    EXPECT_FALSE(client.wait_all(50ms));
    EXPECT_EQ(client.outstanding(), 1u);
    EXPECT_TRUE(client.wait_all(10s));
    client.pump();
    EXPECT_TRUE(done);
}

TEST(HttpClientNetwork, RefusedConnectionIsANetworkError) {
    int port = closed_port();
    HttpClient client;
    std::optional<HttpResponse> response;
    client.start(
        {HttpMethod::Post, "http://127.0.0.1:" + std::to_string(port) + "/api/login", {}, "a=b"},
        [&](const HttpResponse& r) { response = r; });
    ASSERT_TRUE(client.wait_all(10s));
    client.pump();
    ASSERT_TRUE(response.has_value());
    EXPECT_TRUE(response->network_error);
    // A status of 0 means that no HTTP answer was received; the reason is in the error text.
    EXPECT_EQ(response->status, 0);
    EXPECT_NE(response->error, "");
    EXPECT_EQ(response->body, "");
}

TEST(HttpClientNetwork, HeadersGoOutInOrderWithTheirExactValues) {
    RawListener listener;
    HttpClient client;
    std::optional<HttpResponse> response;
    // These values are easily altered on the way: "Bearer " ends in a blank that must survive, and
    // libcurl takes a plain "X-Empty:" as a request to leave the header out, so an empty value
    // needs special handling.
    client.start({HttpMethod::Post,
                  listener.url(),
                  {{"Authorization", "Bearer "}, {"api_secret", "k"}, {"X-Empty", ""}},
                  "a=1"},
                 [&](const HttpResponse& r) { response = r; });
    ASSERT_TRUE(client.wait_all(10s));
    client.pump();
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->body, "ok");
    // Can be read without a lock: the listener finishes the head before it replies, and the reply
    // has already arrived.
    const std::string& head = listener.head();
    // One search for all three lines checks their order, that nothing stands between them, and
    // each value to the last character.
    EXPECT_NE(head.find("\r\nAuthorization: Bearer \r\napi_secret: k\r\nX-Empty:\r\n"),
              std::string::npos)
        << head;
    EXPECT_EQ(head.find("Content-Type"), std::string::npos) << head;
}

TEST(HttpClientNetwork, UntrustedCertificateIsRefused) {
    // A self-signed certificate for 127.0.0.1: valid for the name, but no system CA vouches
    // for it, so the exchange must fail before any request goes out.
    auto dir = std::filesystem::temp_directory_path() / ("wisp-tls-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
        "-nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 "
        "-keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    // Without a usable openssl command there is no certificate to test with, so the test is
    // skipped and not failed.
    if (std::system(command.c_str()) != 0) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "openssl cannot make a test certificate here";
    }
    httplib::SSLServer server(cert.c_str(), key.c_str());
    // Atomic because the handler would raise it on a server thread while the test reads it here.
    std::atomic<int> answered{0};
    server.Get("/api/ping", [&](const httplib::Request&, httplib::Response& res) {
        ++answered;
        res.set_content("pong", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);

    HttpClient client;
    std::optional<HttpResponse> response;
    client.start({HttpMethod::Get, "https://127.0.0.1:" + std::to_string(port) + "/api/ping"},
                 [&](const HttpResponse& r) { response = r; });
    // A non-fatal check on purpose: a failing ASSERT would leave the test with the server thread
    // still joinable, and destroying such a thread ends the whole program. The fatal check comes
    // only after the join and the cleanup.
    EXPECT_TRUE(client.wait_all(10s));
    client.pump();
    server.stop();
    thread.join();
    std::filesystem::remove_all(dir);

    ASSERT_TRUE(response.has_value());
    EXPECT_TRUE(response->network_error);
    EXPECT_EQ(response->status, 0);
    EXPECT_NE(response->error.find("certificate"), std::string::npos) << response->error;
    // The handler never ran, so the client broke off during the TLS handshake and not after
    // sending its request.
    EXPECT_EQ(answered, 0);
}

TEST(HttpClientNetwork, UnsupportedSchemeFailsInsteadOfReadingFiles) {
    HttpClient client;
    std::optional<HttpResponse> response;
    // libcurl can read local files through this scheme when it is allowed to. The empty body shows
    // that nothing was read, and the failure arrives through the completion like any other.
    client.start({HttpMethod::Get, "file:///etc/hostname"},
                 [&](const HttpResponse& r) { response = r; });
    ASSERT_TRUE(client.wait_all(10s));
    client.pump();
    ASSERT_TRUE(response.has_value());
    EXPECT_TRUE(response->network_error);
    EXPECT_EQ(response->body, "");
}

TEST(HttpForm, EncodesStandardForm) {
    EXPECT_EQ(form_encode({}), "");
    EXPECT_EQ(form_encode({{"a", "1"}}), "a=1");
    // Pairs keep the order they were given in, and an empty value still gets its equals sign.
    EXPECT_EQ(form_encode({{"b", ""}, {"a", "x y"}}), "b=&a=x%20y");
    // Names are escaped like values. Only "-", ".", "_" and "~" stay as they are among these
    // signs; "*", "/" and "?" are escaped.
    EXPECT_EQ(form_encode({{"k&=", "-._~*/?"}}), "k%26%3D=-._~%2A%2F%3F");
}

}  // namespace

// A service that takes the connection and then says nothing: the exchange ends as a network
// error once the stall bound passes, so nothing waits on it for ever.
TEST(HttpClientStall, AnExchangeWhoseServiceStopsAnsweringEndsAsANetworkError) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing here ever calls accept. The kernel completes the connection from the listen queue on
    // its own, so the client connects, sends its request and then waits for an answer.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    HttpClient client;
    // Set before the request starts, and short so that the test ends quickly. The 20 seconds given
    // to wait_all() leave ample room, so a wait that fails means the stall bound did not work.
    client.stall_timeout = std::chrono::seconds(1);
    std::optional<HttpResponse> response;
    client.start({HttpMethod::Get, "http://127.0.0.1:" + std::to_string(port) + "/api/health", {}, ""},
                 [&](const HttpResponse& r) { response = r; });
    EXPECT_TRUE(client.wait_all(20s));  // the kernel accepts; nobody ever answers
    client.pump();
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, 0);
    EXPECT_TRUE(response->network_error);
    EXPECT_FALSE(response->error.empty());
    ::close(listener);
}
