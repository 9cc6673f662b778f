// Clients that misbehave on purpose: slow heads, many connections, oversized chunked bodies,
// forged Host headers, wrong methods. The transport is the same on both stores, so these
// run on SQLite.
#include <fstream>
#include <latch>
#include <regex>
#include <thread>
#include <vector>

#include "RawConnection.hpp"
#include "ServiceFixture.hpp"

namespace {

// Measures the test process itself, so the client side of the connections counts too. The number
// starts after the six characters of the label; stol skips the blanks before it and stops at the
// unit. Without such a line the result is 0.
long residentKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

std::string journalEntry() {
    return Json{{"day_scale", 3},          {"category", "Work"},
                {"status", "published"},   {"category_index", 0},
                {"message", "Chunked."},   {"feelingsScale", 2},
                {"control", 0},            {"hasControlMessage", nullptr},
                {"created", "2026-04-01T09:00:00+02:00"},
                {"createdLocal", nullptr}, {"updatedOnTime", nullptr},
                {"deletedOnTime", nullptr}, {"hasControl", false}}
        .dump();
}

// Each piece is preceded by its size in hex, not counting the line ends: 250 bytes in pieces of
// 100 give sizes 64, 64 and 32. The zero chunk ends the body, and is all there is for an empty
// one. piece must be above 0 or the loop would not advance.
std::string chunked(const std::string& body, size_t piece) {
    std::string out;
    char size[32];
    for (size_t at = 0; at < body.size(); at += piece) {
        const std::string part = body.substr(at, piece);
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

}  // namespace

class HostileClients : public ServiceFixture {
  protected:
    void configure(wisp::service::ServiceSettings& s) override {
        // One MiB, far below the 24 MiB body that has to be refused.
        s.maxBodyBytes = 1024 * 1024;
        s.http.maxConnections = 4000;
        s.http.maxConnectionsPerAddress = 2000;  // every test client comes from 127.0.0.1
        // Long enough that the slow connections outlive the measurements; with a short deadline
        // the final count of 1000 would fail.
        s.http.headTimeout = std::chrono::seconds(30);
    }
};

TEST_P(HostileClients, ThousandSlowConnectionsLeaveHealthQuickAndMemoryBounded) {
    const long before = residentKiB();
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 1000; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service_->port()));
        ASSERT_GE(slow.back()->fd(), 0) << i;
        // No blank line follows, so the service has an unfinished head on each of these
        // connections.
        ASSERT_TRUE(slow.back()->send("GET /api/health HTTP/1.1\r\nHost: x\r\n"));
    }
    std::atomic<bool> done{false};
    // Adds a header line to each head about twice a second without ever ending one, so the
    // connections stay active while health is timed. done is read once per pass, so join waits for
    // the current pass and its pause.
    std::thread dribble([&] {
        while (!done) {
            for (auto& c : slow) c->send("X-Slow: 1\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    std::vector<double> ms;
    for (int i = 0; i < 300; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Answer a = get("health");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                               start)
                         .count());
        ASSERT_EQ(a.status, 200);
    }
    done = true;
    dribble.join();
    std::sort(ms.begin(), ms.end());
    // With 300 samples this is index 297 of the sorted times, the third slowest, so two outliers
    // are allowed.
    EXPECT_LT(ms[ms.size() * 99 / 100], 100.0);
    // Every slow connection is still held, each costing a socket and a little memory.
    int open = 0;
    for (auto& c : slow) open += c->send("X-Slow: 2\r\n");
    EXPECT_EQ(open, 1000);
    // 64 MiB over 1000 connections is about 65 KiB each, both ends included.
    EXPECT_LT(residentKiB() - before, 64 * 1024);
}

// Requests arriving on many connections at once, round after round on new connections:
// libmicrohttpd's own event thread at times left every one of them unread until the head
// deadline cut them (about one round in thirty here).
TEST_P(HostileClients, ABurstOfRequestsAtOnceIsAnsweredPromptly) {
    // 4 * 64 = 256 connections a round, well under the limits set in configure. They are closed
    // when links goes out of scope at the end of the round.
    constexpr int kThreads = 4, kEach = 64;
    for (int round = 0; round < 30; ++round) {
        std::vector<std::vector<std::unique_ptr<RawConnection>>> links(kThreads);
        for (auto& mine : links)
            for (int i = 0; i < kEach; ++i)
                mine.push_back(std::make_unique<RawConnection>(service_->port()));
        std::atomic<int> answered{0};
        // Holds the threads until all four are running, so that their first requests arrive
        // together.
        std::latch go(kThreads);
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        // mine is a reference to an element of links, so each thread keeps its own group after the
        // loop has moved on.
        for (auto& mine : links)
            threads.emplace_back([&] {
                go.arrive_and_wait();
                for (int k = 0; k < 20; ++k) {
                    // The whole group is sent before any answer is read, which puts 64 requests
                    // per thread in flight at once.
                    for (auto& c : mine) c->send("GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n");
                    for (auto& c : mine) {
                        // An ASSERT in a thread would only leave the lambda, so a bad or late
                        // answer ends the thread early and shows up as a low count after the join.
                        if (c->readAnswer(2.0).rfind("HTTP/1.1 200", 0) != 0) return;
                        ++answered;
                    }
                }
            });
        for (auto& t : threads) t.join();
        // The full count is 4 * 64 * 20 = 5120 answers.
        ASSERT_EQ(answered.load(), kThreads * kEach * 20) << "round " << round;
        // The limit is far below the 30 second head deadline, so a round that stalls until
        // connections are cut cannot pass.
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
            << "round " << round;
    }
}

TEST_P(HostileClients, ChunkedBodiesCountAgainstTheLimit) {
    const std::string token = signUp("chunks@example.com");
    // Uses a new connection for each call. Connection: close makes the service end it, which tells
    // readAll that the answer is complete.
    auto post = [&](const std::string& chunks) {
        RawConnection c(service_->port());
        c.send("POST /api/user/journal/save HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
               "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
               "Connection: close\r\n\r\n");
        c.send(chunks);
        return c.readAll(10);
    };
    // Leading spaces are valid JSON, so size is the only reason to refuse this body. The spaces
    // alone fill 384 chunks of 64 KiB, and no Content-Length announces the total beforehand.
    const std::string huge = chunked(std::string(24 * 1024 * 1024, ' ') + journalEntry(), 64 * 1024);
    // Taken after huge is built, so the test's own copy of the body is not charged to the service.
    const long before = residentKiB();
    EXPECT_EQ(post(huge).rfind("HTTP/1.1 413", 0), 0u);
    EXPECT_LT(residentKiB() - before, 8 * 1024);  // the body was counted, never kept
    // A refused body must not leave an entry behind; the later count of 1 relies on this as well.
    EXPECT_TRUE(get("user/journals", token).json["data"]["journals"].empty());
    // Under the limit, a chunked body is an ordinary one.
    EXPECT_EQ(post(chunked(journalEntry(), 100)).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(get("user/journals", token).json["data"]["journals"].size(), 1u);
}

TEST_P(HostileClients, LinksNeverComeFromTheHostHeader) {
    const std::string token = signUp("links@example.com");
    // Taken from the service, and used below as the required start of its links. It ends in a
    // slash, since paths are appended directly.
    const std::string base = service_->baseUrl();
    RawConnection c(service_->port());
    // The length must match the form exactly: login= is 6 characters and the address 17, together
    // 23.
    c.send("POST /api/resend-verfication-email HTTP/1.1\r\nHost: evil.example.com\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 23\r\n\r\n"
           "login=links@example.com");
    ASSERT_EQ(c.readAll(0.5).rfind("HTTP/1.1 200", 0), 0u);
    const std::string mail = newestMail();
    // Two checks are needed: the right link must be there, and the forged host must appear nowhere
    // in the mail, not even beside a correct link.
    EXPECT_NE(mail.find(base + "email/verify/"), std::string::npos) << mail;
    EXPECT_EQ(mail.find("evil"), std::string::npos);
    // The same rule for links in a JSON answer. The list must hold at least one painting for a new
    // account, or the search finds no painting_url.
    RawConnection list(service_->port());
    list.send("GET /api/user/paintings HTTP/1.1\r\nHost: evil.example.com\r\nAuthorization: "
              "Bearer " + token + "\r\nConnection: close\r\n\r\n");
    const std::string answer = list.readAll(5);
    EXPECT_NE(answer.find("\"painting_url\":\"" + base + "paintings/"), std::string::npos)
        << answer;
    EXPECT_EQ(answer.find("evil"), std::string::npos);
}

TEST_P(HostileClients, AWrongMethodIs405WithAllow) {
    struct Case {
        const char* method;
        const char* path;
        int status;
        const char* allow;
    };
    // An empty allow means the header is not checked. The last case shows that an unknown path
    // stays 404 and is not taken for a wrong method.
    const Case cases[] = {{"GET", "login", 405, "POST"},
                          {"POST", "user/journals", 405, "GET"},
                          {"DELETE", "user/journal/save", 405, "POST"},
                          {"PUT", "email/verify/" "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", 405, "GET"},
                          {"GET", "no/such/endpoint", 404, ""}};
    for (const auto& c : cases) {
        RawConnection raw(service_->port());
        raw.send(std::string(c.method) + " /api/" + c.path +
                 " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        const std::string answer = raw.readAll(5);
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u) << c.path;
        if (*c.allow) {
            std::smatch m;
            // The group runs up to the carriage return, so the whole header value is compared: an
            // answer of GET, HEAD would not pass for GET.
            ASSERT_TRUE(std::regex_search(answer, m, std::regex("Allow: ([^\r]*)\r", std::regex::icase)))
                << answer;
            EXPECT_EQ(m[1].str(), c.allow) << c.path;
        }
    }
}

// HEAD answers as GET would, headers only: the next answer on the connection follows the
// head at once.
TEST_P(HostileClients, HeadAnswersWithTheHeadAlone) {
    for (const char* path : {"health", "user/journals", "clinics"}) {
        RawConnection raw(service_->port());
        // Both requests go out in one send. Only the GET asks to close, so the connection must
        // survive the HEAD, and readAll gets both answers. Neither carries a token, so they should
        // meet the same outcome whatever the path requires.
        raw.send(std::string("HEAD /api/") + path + " HTTP/1.1\r\nHost: x\r\n\r\n" +
                 "GET /api/" + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const std::string answer = raw.readAll(5);
        const size_t headEnd = answer.find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string::npos) << answer;
        const std::string head = answer.substr(0, headEnd);
        const std::string rest = answer.substr(headEnd + 4);
        // Whatever follows the blank line must be the next status line; a single stray body byte
        // would shift it.
        EXPECT_EQ(rest.rfind("HTTP/1.1 ", 0), 0u) << path << ": a body followed the head: " << rest;
        // The same status and length as the GET that follows.
        EXPECT_EQ(head.substr(0, 12), rest.substr(0, 12)) << path;
        std::smatch headLength, getLength;
        const std::regex length("Content-Length: *([0-9]+)", std::regex::icase);
        ASSERT_TRUE(std::regex_search(head, headLength, length)) << head;
        ASSERT_TRUE(std::regex_search(rest, getLength, length)) << rest;
        EXPECT_EQ(headLength[1].str(), getLength[1].str()) << path;
        const size_t bodyStart = rest.find("\r\n\r\n");
        ASSERT_NE(bodyStart, std::string::npos);
        // Shows that the length HEAD announced is the real size of the GET body; the 4 is the
        // blank line between head and body.
        EXPECT_EQ(rest.size() - bodyStart - 4, std::stoul(getLength[1].str())) << path;
    }
}

WISP_ON_SQLITE(HostileClients);

class TightLimits : public ServiceFixture {
  protected:
    // Limits small enough to reach within a test: eight connections, and one second to finish a
    // head.
    void configure(wisp::service::ServiceSettings& s) override {
        s.http.maxConnectionsPerAddress = 8;
        s.http.headTimeout = std::chrono::seconds(1);
    }
};

TEST_P(TightLimits, ASlowHeadIsCutAtItsDeadline) {
    RawConnection slow(service_->port());
    slow.send("GET /api/health HTTP/1.1\r\n");
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    // Four seconds leave ample room for the one second deadline, yet end the loop if the service
    // never closes.
    while (!closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
        slow.send("X-Slow: 1\r\n");  // a byte now and then does not keep it open
        closed = slow.closedWithin(0.3);
    }
    EXPECT_TRUE(closed);
    // Cutting the slow connection must not disturb service to others.
    EXPECT_EQ(get("health").status, 200);
}

TEST_P(TightLimits, ConnectionsPerAddressAreBounded) {
    client_.reset();  // the fixture's own keep-alive connection would count too
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 8; ++i) held.push_back(std::make_unique<RawConnection>(service_->port()));
    // Gives the service time to take in all eight, so that the next connection is the one over the
    // limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawConnection ninth(service_->port());
    EXPECT_TRUE(ninth.closedWithin(1.0));
    held.clear();
    // The service has to notice the closed connections before their places are free again.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Replaces the client dropped at the start, because get goes through client_. An answer now
    // proves that closing connections gives their places back.
    client_ = std::make_unique<httplib::Client>("127.0.0.1", service_->port());
    EXPECT_EQ(get("health").status, 200);
}

WISP_ON_SQLITE(TightLimits);
