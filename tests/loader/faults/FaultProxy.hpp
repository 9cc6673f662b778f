#pragma once
// A stand-in service for tests: an HTTP server on loopback that passes each request on to the
// real service, or answers it with a fault instead, as a flaky network or an overloaded
// service would. The fault of each request is picked by its index among all it received.
// Requests are served on the proxy's own threads; pick() runs there too. Served over HTTPS
// with a certificate no authority vouches for, it stands for a service that is not who it
// claims to be.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

namespace queue_faults {

enum class Fault {
    Pass,             // the real service's answer
    ServerError,      // 503, the service never sees the request
    TooManyRequests,  // 429 with Retry-After, the service never sees the request
    CutMidBody,       // the service handles it; its answer is cut off half-way
    GarbageOk,        // 200 with a body that is no JSON (a captive portal), not passed on
};

class FaultProxy {
  public:
    std::function<Fault(int index)> pick;

    // Plain HTTP; with a certificate and key (PEM files), HTTPS.
    explicit FaultProxy(int servicePort, const std::string& certificate = "", const std::string& key = "")
        : servicePort_(servicePort),
          tls_(!certificate.empty()),
          server_(tls_ ? std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str())
                       : std::make_unique<httplib::Server>()) {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
        server_->Get(".*", handler);
        server_->Post(".*", handler);
        server_->Put(".*", handler);
        server_->Delete(".*", handler);
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultProxy() {
        server_->stop();
        thread_.join();
    }

    std::string baseUrl() const {
        return (tls_ ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port_) + "/api/";
    }
    int received() const { return received_; }

  private:
    void serve(const httplib::Request& req, httplib::Response& res) {
        const Fault fault = pick ? pick(received_++) : (received_++, Fault::Pass);
        if (fault == Fault::ServerError) {
            res.status = 503;
            res.set_content(R"({"message":"Service unavailable."})", "application/json");
            return;
        }
        if (fault == Fault::TooManyRequests) {
            res.status = 429;
            res.set_header("Retry-After", "30");
            res.set_content(R"({"message":"Too many requests."})", "application/json");
            return;
        }
        if (fault == Fault::GarbageOk) {
            res.set_content("<html><body>Sign in to the hotel network</body></html>", "text/html");
            return;
        }
        httplib::Client upstream("127.0.0.1", servicePort_);
        httplib::Headers headers;
        for (const auto& [name, value] : req.headers)
            if (name != "Host" && name != "Content-Length" && name != "Connection") headers.emplace(name, value);
        httplib::Request forwarded;
        forwarded.method = req.method;
        forwarded.path = req.target;
        forwarded.headers = headers;
        forwarded.body = req.body;
        auto answer = upstream.send(forwarded);
        if (!answer) {
            res.status = 502;
            return;
        }
        res.status = answer->status;
        const std::string type = answer->get_header_value("Content-Type");
        if (fault == Fault::CutMidBody) {
            // The length of the whole answer is announced, half of it arrives, then the line drops.
            const std::string body = answer->body;
            res.set_content_provider(body.size(), type, [body](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                sink.write(body.data(), body.size() / 2);
                return true;
            });
            return;
        }
        res.set_content(answer->body, type);
    }

    int servicePort_;
    bool tls_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> received_{0};
};

}  // namespace queue_faults
