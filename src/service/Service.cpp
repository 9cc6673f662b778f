#include "service/Service.hpp"
#include "service/PrivatePaths.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "service/AccountApi.hpp"
#include "service/IsoTime.hpp"
#include "service/JournalApi.hpp"
#include "service/OracleApi.hpp"
#include "service/PaintingApi.hpp"
#include "service/ProgressApi.hpp"

namespace wisp::service {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one application/x-www-form-urlencoded component; false on a broken escape or NUL.
bool formDecode(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= in.size()) return false;
            int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out.find('\0') == std::string::npos;
}

bool parseForm(std::string_view body, Form& form) {
    size_t pos = 0;
    while (pos <= body.size() && !body.empty()) {
        size_t amp = body.find('&', pos);
        std::string_view pair =
            body.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string key, value;
            if (!formDecode(pair.substr(0, eq), key)) return false;
            if (eq != std::string_view::npos && !formDecode(pair.substr(eq + 1), value))
                return false;
            form.emplace(std::move(key), std::move(value));  // the first of repeated keys wins
        }
        if (amp == std::string_view::npos) break;
        pos = amp + 1;
    }
    return true;
}

std::string statusText(int status) {
    switch (status) {
        case 400:
            return "The request could not be understood.";
        case 401:
            return "Unauthenticated.";
        case 404:
            return "Not found.";
        case 405:
            return "Method not allowed.";
        case 413:
            return "The request body is too large.";
        case 414:
            return "The request address is too long.";
        case 415:
            return "Unsupported content type.";
        case 429:
            return "Too many requests. Please try again later.";
        default:
            return status >= 500 ? "The service could not complete the request."
                                 : "The request could not be processed.";
    }
}

bool validIdempotencyKey(const std::string& key) {
    if (key.empty() || key.size() > 200) return false;
    for (unsigned char c : key)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

}  // namespace

Service::Service(const ServiceSettings& settings)
    : settings_(settings),
      secrets_(settings.passwordCost),
      loginThrottle_(settings.loginMaxFailures, settings.loginWindow),
      codeThrottle_(settings.resetMaxTries, settings.resetCodeLifetime) {}

Service::~Service() {
    stop();
}

std::unique_ptr<Service> Service::create(const ServiceSettings& given, std::string& error) {
    if (!Secrets::init()) {
        error = "libsodium could not be initialised";
        return nullptr;
    }
    ServiceSettings settings = given;
    const auto home = settings.database.has_parent_path() ? settings.database.parent_path()
                                                          : std::filesystem::path(".");
    if (settings.outbox.empty()) settings.outbox = home / "outbox";
    if (settings.files.empty()) settings.files = home / "files";
    std::unique_ptr<Service> s(new Service(settings));
    try {
        s->db_ = std::make_unique<Database>(settings.database);
        if (s->db_->isNew()) {
            std::string text;
            if (settings.seed.empty()) {
                text = std::string(SeedContent::builtIn());
            } else {
                std::ifstream in(settings.seed, std::ios::binary);
                if (!in) {
                    error = "cannot read the seed file " + settings.seed.string();
                    return nullptr;
                }
                std::ostringstream buf;
                buf << in.rdbuf();
                text = buf.str();
            }
            auto seed = SeedContent::parse(text, error);
            if (!seed) return nullptr;
            seed->store(*s->db_);
        }
        s->content_ = SeedContent::load(*s->db_, error);
        if (!s->content_) return nullptr;
    } catch (const DatabaseError& e) {
        error = e.what();
        return nullptr;
    }
    std::error_code ec;
    createPrivateDirectories(settings.files, ec);
    if (ec) {
        error = "cannot create " + settings.files.string() + ": " + ec.message();
        return nullptr;
    }
    s->outbox_ = std::make_unique<Outbox>(settings.outbox, settings.mailFrom);
    s->settings_ = settings;
    s->tls_ = !settings.certificate.empty() || !settings.privateKey.empty();
    s->context_.reset(new ServiceContext{s->settings_, *s->db_, *s->content_, s->secrets_,
                                         *s->outbox_, s->loginThrottle_, s->codeThrottle_,
                                         s->tls_});

    if (s->tls_) {
        auto tls = std::make_unique<httplib::SSLServer>(settings.certificate.c_str(),
                                                        settings.privateKey.c_str());
        if (!tls->is_valid()) {
            error = "the certificate or key cannot be used";
            return nullptr;
        }
        s->server_ = std::move(tls);
    } else {
        s->server_ = std::make_unique<httplib::Server>();
    }
    auto& server = *s->server_;
    const int threads = settings.threads < 1 ? 1 : settings.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(10);
    server.set_read_timeout(30);
    server.set_write_timeout(30);
    server.set_payload_max_length(settings.maxBodyBytes);
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            Json body{{"message", statusText(res.status)},
                      {"data", {{"error", statusText(res.status)}}}};
            res.set_content(body.dump(), "application/json");
        }
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            send(Reply::error(500, statusText(500)), res);
        });

    s->account_ = std::make_unique<AccountApi>(*s->context_);
    s->oracle_ = std::make_unique<OracleApi>(*s->context_);
    s->progress_ = std::make_unique<ProgressApi>(*s->context_);
    s->painting_ = std::make_unique<PaintingApi>(*s->context_);
    s->journal_ = std::make_unique<JournalApi>(*s->context_);
    // A fixed answer that touches nothing: for health checks, and the baseline that the
    // benchmarks compare real endpoints with.
    s->mount({"GET", "health", Access::Public, Input::None,
              [](Call&) {
                  return Reply::ok({{"status", "ok"}}, "ok");
              },
              Locking::Manual});
    for (const auto* routes :
         {&s->account_->routes(), &s->oracle_->routes(), &s->progress_->routes(),
          &s->painting_->routes(), &s->journal_->routes()})
        for (const auto& r : *routes) s->mount(r);

    if (settings.port == 0) {
        s->port_ = server.bind_to_any_port(settings.host);
        if (s->port_ < 0) {
            error = "cannot bind " + settings.host;
            return nullptr;
        }
    } else {
        if (!server.bind_to_port(settings.host, settings.port)) {
            error = "cannot bind " + settings.host + ":" + std::to_string(settings.port);
            return nullptr;
        }
        s->port_ = settings.port;
    }
    return s;
}

std::string Service::baseUrl() const {
    std::string host = settings_.host == "0.0.0.0" ? "127.0.0.1" : settings_.host;
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return std::string(tls_ ? "https" : "http") + "://" + host + ":" + std::to_string(port_) +
           "/api/";
}

bool Service::run() {
    return server_->listen_after_bind();
}

void Service::stop() {
    if (server_) server_->stop();
}

void Service::waitUntilRunning() const {
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Service::mount(const Route& route) {
    auto handler = [this, route](const httplib::Request& req, httplib::Response& res) {
        handle(route, req, res);
    };
    const std::string pattern = "/api/" + route.pattern;
    if (route.method == "GET")
        server_->Get(pattern, handler);
    else
        server_->Post(pattern, handler);
}

void Service::send(const Reply& reply, httplib::Response& res) {
    res.status = reply.status;
    if (reply.retryAfter > 0) res.set_header("Retry-After", std::to_string(reply.retryAfter));
    if (!reply.contentType.empty()) {
        res.set_content(reply.rawBody, reply.contentType.c_str());
        return;
    }
    res.set_content(reply.body.dump(-1, ' ', false, Json::error_handler_t::replace),
                    "application/json");
}

bool Service::authenticate(Database::Transaction& tx, const httplib::Request& req, Call& call) {
    const std::string header = req.get_header_value("Authorization");
    static const std::string kScheme = "Bearer ";
    if (header.size() != kScheme.size() + 64 || header.compare(0, kScheme.size(), kScheme) != 0)
        return false;
    auto s = tx.query("SELECT user_id FROM sessions WHERE token_hash = ?",
                      Secrets::digest(std::string_view(header).substr(kScheme.size())));
    if (!s.step()) return false;
    call.userId = s.integer(0);
    return true;
}

void Service::handle(const Route& route, const httplib::Request& req, httplib::Response& res) {
    Call call{req};
    try {
        std::optional<Database::Transaction> tx;
        if (route.locking == Locking::Auto) {
            tx.emplace(*db_);
            call.tx = &*tx;
            if (route.access == Access::Bearer && !authenticate(*tx, req, call)) {
                send(Reply::error(401, "Unauthenticated."), res);
                return;
            }
        }
        if (route.input == Input::Form) {
            const std::string type = req.get_header_value("Content-Type");
            if (!req.body.empty() && type.rfind("application/x-www-form-urlencoded", 0) != 0) {
                send(Reply::error(415, "Send the fields as a URL-encoded form."), res);
                return;
            }
            if (!parseForm(req.body, call.form)) {
                send(Reply::error(400, "The form fields are not properly encoded."), res);
                return;
            }
        } else if (route.input == Input::Json) {
            call.body = Json::parse(req.body, nullptr, false);
            if (call.body.is_discarded()) {
                send(Reply::error(400, "The request body is not valid JSON."), res);
                return;
            }
            if (!call.body.is_object()) {
                send(Reply::error(422, "The request body must be a JSON object."), res);
                return;
            }
        }

        // A request that was answered before under the same key gets that answer again and
        // changes nothing; the key is stored in the same transaction as the change it names.
        std::string idemKey;
        if (tx && route.access == Access::Bearer && req.method == "POST" &&
            req.has_header("Idempotency-Key")) {
            idemKey = req.get_header_value("Idempotency-Key");
            if (!validIdempotencyKey(idemKey)) {
                send(Reply::error(400, "The Idempotency-Key header is not valid."), res);
                return;
            }
            auto s = tx->query(
                "SELECT method, path, status, body FROM idempotency WHERE user_id = ? AND key = ?",
                call.userId, idemKey);
            if (s.step()) {
                if (s.text(0) != req.method || s.text(1) != req.path) {
                    send(Reply::error(422, "This Idempotency-Key was used for another request."),
                         res);
                    return;
                }
                res.status = static_cast<int>(s.integer(2));
                res.set_header("Idempotent-Replayed", "true");
                res.set_content(s.text(3), "application/json");
                return;
            }
        }

        Reply reply = route.handler(call);
        if (tx) {
            if (reply.status == 200) {
                if (!idemKey.empty())
                    tx->exec(
                        "INSERT INTO idempotency(user_id, key, method, path, status, body, "
                        "saved_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                        call.userId, idemKey, req.method, req.path, reply.status,
                        reply.body.dump(-1, ' ', false, Json::error_handler_t::replace),
                        IsoTime::nowSeconds());
                tx->commit();
            } else if (reply.keepChanges) {
                tx->commit();
            }
        }
        send(reply, res);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wisp-service: %s %s failed: %s\n", req.method.c_str(),
                     req.path.c_str(), e.what());
        send(Reply::error(500, statusText(500)), res);
    }
}

}  // namespace wisp::service
