/*
 * Starts the service and carries each HTTP request from its path to its answer. create() opens the
 * database, loads the content, binds the port, collects the routes and only then lets requests in.
 * dispatch() finds the route, handle() reads the body and opens the transaction, and respond()
 * checks the token, replays a stored answer or runs the handler. On PostgreSQL suitable routes
 * skip respond() for writeTogether() or writeOnce(), which check the token inside their SQL.
 * Answers that rest on a transaction wait until its data is durable, often in a callback that
 * still reads the request.
 */
#include "service/Service.hpp"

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
            // A % needs two characters after it: `%41` becomes `A`, while `%4` at the end is
            // refused.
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

// Splits the body at & and each pair at its first =, and decodes afterwards, so an encoded & or =
// stays part of its value. `a=1&&b` gives a = 1 and an empty b: empty pairs are skipped, and a
// missing = means an empty value. On false the form may already hold the pairs before the bad one.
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

// Gives a general text for any status: an unlisted one such as 503 gets the first default, 409 the
// second.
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

// An empty file counts as read and leaves `out` empty; false means that it could not be opened.
bool readFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    out = buf.str();
    return true;
}

// Allows 1 to 200 visible ASCII characters, from ! (0x21) to ~ (0x7e), which leaves out spaces and
// control characters.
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

// Also runs for a service that create() gave up on, when server_ may still be null; stop() allows
// for that.
Service::~Service() {
    stop();
}

// Returns a service that already accepts requests, or null with the reason in `error`; an early
// return destroys the half-built service.
std::unique_ptr<Service> Service::create(const ServiceSettings& given, std::string& error) {
    if (!Secrets::init()) {
        error = "libsodium could not be initialised";
        return nullptr;
    }
    ServiceSettings settings = given;
    // Outbox and files default to folders beside the database; a bare file name has no parent, so
    // the current folder stands in.
    const auto home = settings.database.has_parent_path() ? settings.database.parent_path()
                                                          : std::filesystem::path(".");
    if (settings.outbox.empty()) settings.outbox = home / "outbox";
    if (settings.files.empty()) settings.files = home / "files";
    std::unique_ptr<Service> s(new Service(settings));
    try {
        s->db_ = Database::open(settings);
        // The seed is used for a new database alone. The content is then loaded from the tables in
        // both cases, so changing the seed file later has no effect on an existing database.
        if (s->db_->isNew()) {
            std::string text;
            if (settings.seed.empty()) {
                text = std::string(SeedContent::builtIn());
            } else if (!readFile(settings.seed, text)) {
                error = "cannot read the seed file " + settings.seed.string();
                return nullptr;
            }
            auto seed = SeedContent::parse(text, error);
            if (!seed) return nullptr;
            seed->store(*s->db_);
        }
        s->content_ = SeedContent::load(*s->db_, error);
        if (!s->content_) return nullptr;
        PaintingApi::importFiles(*s->db_, settings.files);
    } catch (const DatabaseError& e) {
        error = e.what();
        return nullptr;
    }
    s->outbox_ = std::make_unique<Outbox>(settings.outbox, settings.mailFrom);
    // Either path turns TLS on, and then both files must be readable, so a setting with just one
    // of them stops the start instead of falling back to plain HTTP.
    s->tls_ = !settings.certificate.empty() || !settings.privateKey.empty();
    std::string certificate, key;
    if (s->tls_ && (!readFile(settings.certificate, certificate) ||
                    !readFile(settings.privateKey, key))) {
        error = "cannot read the certificate or key";
        return nullptr;
    }

    HttpLimits limits = settings.http;
    limits.maxBodyBytes = settings.maxBodyBytes;
    limits.workers = settings.threads;
    // Binding comes before the public address is built, because baseUrl() needs the port that the
    // server reports, and tls_ as well.
    s->server_ = HttpServer::bind(settings.host, settings.port, limits, certificate, key, error);
    if (!s->server_) return nullptr;
    s->port_ = s->server_->port();
    // Links in mails and painting addresses come from the configured address only, or from
    // the address we listen on; never from what a request claims.
    settings.publicBaseUrl = settings.publicBaseUrl.empty() ? s->baseUrl() : settings.publicBaseUrl;
    // The value is not empty here, since baseUrl() fills in for a blank one, so back() is valid.
    if (settings.publicBaseUrl.back() != '/') settings.publicBaseUrl += '/';
    // Stored before the context is made from settings_, so that the Api objects see the completed
    // paths and address.
    s->settings_ = settings;
    s->context_.reset(new ServiceContext{s->settings_, *s->db_, *s->content_, s->secrets_,
                                         *s->outbox_, s->loginThrottle_, s->codeThrottle_,
                                         s->tls_});

    s->account_ = std::make_unique<AccountApi>(*s->context_);
    s->oracle_ = std::make_unique<OracleApi>(*s->context_);
    s->progress_ = std::make_unique<ProgressApi>(*s->context_);
    s->painting_ = std::make_unique<PaintingApi>(*s->context_);
    s->journal_ = std::make_unique<JournalApi>(*s->context_);
    // A fixed answer that touches nothing: for health checks, and the baseline that the
    // benchmarks compare real endpoints with.
    s->routes_.push_back({{"GET", "health", Access::Public, Input::None,
                           [](Call&) { return Reply::ok({{"status", "ok"}}, "ok"); },
                           Locking::Manual},
                          std::regex("health")});
    // Each pattern is compiled once here. Order matters: dispatch() takes the first route whose
    // pattern and method fit. routes_ must not change after serve(), since requests refer to its
    // elements without a lock.
    for (const auto* routes :
         {&s->account_->routes(), &s->oracle_->routes(), &s->progress_->routes(),
          &s->painting_->routes(), &s->journal_->routes()})
        for (const auto& r : *routes) s->routes_.push_back({r, std::regex(r.pattern)});

    // The callback keeps a bare pointer, so the Service must outlive the server's work. It stays
    // at one address inside its unique_ptr, and the destructor stops the server before the members
    // go.
    Service* self = s.get();
    if (!s->server_->serve([self](HttpRequest& req, HttpServer::Answer answer) {
            self->dispatch(req, std::move(answer));
        }, error))
        return nullptr;
    return s;
}

std::string Service::baseUrl() const {
    // Wildcard listen addresses are no use to a caller, so loopback replaces them, and an IPv6
    // host needs brackets in a URL: `::` ends up as `[::1]`.
    std::string host = settings_.host == "0.0.0.0" ? "127.0.0.1" : settings_.host;
    if (host == "::") host = "::1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return std::string(tls_ ? "https" : "http") + "://" + host + ":" + std::to_string(port_) +
           "/api/";
}

// Only blocks the caller until stop(); requests are served from create() on. After an earlier
// stop() it returns at once.
bool Service::run() {
    std::unique_lock lock(runMutex_);
    running_ = true;
    runWake_.notify_all();
    runWake_.wait(lock, [this] { return stopped_; });
    return true;
}

// The flag, set under the mutex, makes a second call return at once. The lock is released before
// the server stops, so a thread in run() can leave meanwhile.
void Service::stop() {
    {
        std::lock_guard lock(runMutex_);
        if (stopped_) return;
        stopped_ = true;
    }
    runWake_.notify_all();
    if (server_) server_->stop();
}

void Service::waitUntilRunning() const {
    std::unique_lock lock(runMutex_);
    // Gives up after five seconds, so returning is no proof that run() has begun.
    runWake_.wait_for(lock, std::chrono::seconds(5), [this] { return running_ || stopped_; });
}

// A reply with a content type carries its raw body, which goes out unchanged; otherwise the JSON
// body is written, with invalid UTF-8 replaced instead of throwing.
HttpResponse Service::send(const Reply& reply) {
    HttpResponse res;
    res.status = reply.status;
    if (reply.retryAfter > 0) res.headers.emplace_back("Retry-After", std::to_string(reply.retryAfter));
    if (!reply.contentType.empty()) {
        res.body = reply.rawBody;
        res.contentType = reply.contentType;
        return res;
    }
    res.body = reply.body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return res;
}

void Service::dispatch(HttpRequest& req, HttpServer::Answer answer) {
    static const std::string kPrefix = "/api/";
    if (req.path.compare(0, kPrefix.size(), kPrefix) == 0) {
        const std::string rest = req.path.substr(kPrefix.size());
        // HEAD finds the GET route here, while req.method keeps its own value.
        const std::string method = req.method == "HEAD" ? "GET" : req.method;
        std::string allowed;
        for (const auto& m : routes_) {
            std::smatch match;
            // The pattern must match the whole rest of the path: `health` does not fit `health/x`.
            if (!std::regex_match(rest, match, m.pattern)) continue;
            if (m.route.method == method) {
                // Element 0 is the whole match; the pattern's own groups follow from 1.
                for (const auto& group : match) req.matches.push_back(group.str());
                return handle(m.route, req, answer);
            }
            // The path fits but the method does not. The methods are collected for the Allow
            // header of a 405, such as `GET, POST`; if the list stays empty the answer is 404.
            if (allowed.find(m.route.method) == std::string::npos)
                allowed += (allowed.empty() ? "" : ", ") + m.route.method;
        }
        if (!allowed.empty()) {
            HttpResponse res = send(Reply::error(405, statusText(405)));
            res.headers.emplace_back("Allow", allowed);
            return answer(std::move(res));
        }
    }
    answer(send(Reply::error(404, statusText(404))));
}

// Returns the digest under which a session is stored, or nothing when the header is not `Bearer `
// plus 64 characters, 71 in all. The 64 match the length that Secrets::newToken() makes, so the
// two must change together.
std::optional<std::string> Service::tokenDigest(const HttpRequest& req) {
    const std::string header = req.header("Authorization");
    static const std::string kScheme = "Bearer ";
    if (header.size() != kScheme.size() + 64 || header.compare(0, kScheme.size(), kScheme) != 0)
        return std::nullopt;
    return Secrets::digest(std::string_view(header).substr(kScheme.size()));
}

// Seconds that must pass before the last use is written again. Half the idle time is the upper
// limit, so that a short setting is still refreshed before it runs out: an idle time of 3600 gives
// 60, one of 30 gives 15.
std::int64_t Service::touchAfter() const {
    return std::min<std::int64_t>(60, settings_.tokenIdleTime.count() / 2);
}

// Finds the session for the request's token, fills call.userId and takes the user's lock; false
// leads to a 401. The digest is taken from the call when handle() has already worked it out.
bool Service::authenticate(Database::Transaction& tx, const HttpRequest& req, Call& call) {
    const auto found = call.tokenDigest ? call.tokenDigest : tokenDigest(req);
    if (!found) return false;
    const std::string& digest = *found;
    // One user's requests take turns, on whichever instance they arrive. On PostgreSQL the
    // statement that finds the user takes the user's lock too, which saves a round trip per
    // request; what it read before the lock is only the coarse last use.
    const bool lockHere = db_->backend() == Database::Backend::Postgres;
    // The lock's result is a third column that is not read; user_id and last_used_at stay columns
    // 0 and 1 in both forms.
    auto s = tx.query(lockHere ? "SELECT user_id, last_used_at, pg_advisory_xact_lock(user_id) "
                                 "FROM sessions WHERE token_hash = ?"
                               : "SELECT user_id, last_used_at FROM sessions WHERE token_hash = ?",
                      digest);
    if (!s.step()) return false;
    const std::int64_t now = IsoTime::nowSeconds(), lastUsed = s.integer(1);
    const std::int64_t idle = settings_.tokenIdleTime.count();
    if (now - lastUsed > idle) return false;  // expired: the app signs in again
    call.userId = s.integer(0);
    if (!lockHere) tx.lock(call.userId);
    // The last use is kept coarsely, so most requests read without writing.
    if (now - lastUsed >= touchAfter())
        tx.exec("UPDATE sessions SET last_used_at = ? WHERE token_hash = ?", now, digest);
    return true;
}

// Picks how a route's single-statement write goes. None means the normal way through respond():
// another backend, manual locking, no sign-in, a refusal, or a key that is not valid or not on a
// POST. Without a key the write may join others (Together); with one it needs a transaction of its
// own to store the answer (Once).
Service::OneTrip Service::oneTripWay(const Route& route, const HttpRequest& req,
                                     const std::optional<Reply>& refusal) const {
    if (!route.oneTrip || route.locking != Locking::Auto || route.access != Access::Bearer ||
        refusal || db_->backend() != Database::Backend::Postgres)
        return OneTrip::None;
    if (!req.hasHeader("Idempotency-Key")) return OneTrip::Together;
    // A key that is not valid is refused by the handler's way.
    return req.method == "POST" && validIdempotencyKey(req.header("Idempotency-Key"))
               ? OneTrip::Once
               : OneTrip::None;
}

// Sends the lock and the write as a pair and answers from the last callback. An unknown or expired
// token leaves `me` without rows; when the write then returns no row, the 401 prepared below is
// what gets sent.
void Service::writeTogether(const HttpRequest& req, OneTripWrite& write,
                            const HttpServer::Answer& answer) {
    const auto digest = tokenDigest(req);
    if (!digest) return answer(send(Reply::error(401, "Unauthenticated.")));
    // The user's lock is a statement of its own, so that the write, which reads its rows
    // when it starts, starts once the lock is held and sees what the previous holder wrote.
    // The write checks the token again, and keeps its last use coarsely as authenticate() does.
    const std::int64_t now = IsoTime::nowSeconds();
    // Same limit as in authenticate(): a session last used exactly the idle time ago still counts.
    const std::int64_t validSince = now - settings_.tokenIdleTime.count();
    static const std::string kMe =
        "WITH me AS (SELECT user_id FROM sessions WHERE token_hash = ? AND last_used_at >= ?), "
        "touched AS (UPDATE sessions SET last_used_at = ? WHERE token_hash = ? "
        "AND last_used_at >= ? AND last_used_at <= ? RETURNING 1), ";
    // The order follows the question marks: two for `me`, four for `touched`, then the write's
    // own.
    std::vector<SqlValue> params{*digest, validSince, now, *digest, validSince, now - touchAfter()};
    for (SqlValue& v : write.params) params.push_back(std::move(v));
    // Shared because the callbacks may run after this method has returned: the first fills it, the
    // second sends it.
    auto reply = std::make_shared<Reply>(Reply::error(401, "Unauthenticated."));
    // substr(5) drops the write's leading `WITH `, since kMe already opens that list; the SQL from
    // a route's oneTrip must therefore begin with exactly that word and one space.
    db_->writeTogether(
        {{"SELECT pg_advisory_xact_lock(user_id) FROM sessions WHERE token_hash = ?", {*digest}},
         {kMe + write.sql.substr(5), std::move(params)}},
        [reply, read = std::move(write.answer)](Cursor& rows) {
            if (rows.next()) *reply = read(rows);
        },
        [answer, &req, reply](bool durable) {
            if (durable) return answer(send(*reply));
            std::fprintf(stderr, "wisp-service: %s %s failed\n", req.method.c_str(), req.path.c_str());
            answer(send(Reply::error(500, statusText(500))));
        });
}

// Does the write for a request with an Idempotency-Key. Returns an answer when there is nothing to
// keep, and handle() then rolls back; returns nullopt after it has committed and answered by
// itself.
std::optional<HttpResponse> Service::writeOnce(Database::Transaction& tx, const HttpRequest& req,
                                               OneTripWrite& write,
                                               const HttpServer::Answer& answer) {
    const auto digest = tokenDigest(req);
    if (!digest) return send(Reply::error(401, "Unauthenticated."));
    const std::string key = req.header("Idempotency-Key");
    const std::int64_t now = IsoTime::nowSeconds();
    const std::int64_t validSince = now - settings_.tokenIdleTime.count();
    // As writeTogether(), but `me` has no row when the key was stored already, so that the
    // write then changes nothing; the key's stored answer is read after the lock.
    static const std::string kStored =
        "SELECT i.method, i.path, i.status, i.body FROM idempotency i JOIN sessions s "
        "ON s.user_id = i.user_id WHERE s.token_hash = ? AND s.last_used_at >= ? AND i.key = ?";
    static const std::string kMe =
        "WITH me AS (SELECT user_id FROM sessions WHERE token_hash = ? AND last_used_at >= ? "
        "AND NOT EXISTS (SELECT 1 FROM idempotency i WHERE i.user_id = sessions.user_id "
        "AND i.key = ?)), "
        "touched AS (UPDATE sessions SET last_used_at = ? WHERE token_hash = ? "
        "AND last_used_at >= ? AND last_used_at <= ? RETURNING 1), ";
    std::vector<SqlValue> params{*digest, validSince, key,       now,
                                 *digest, validSince, now - touchAfter()};
    for (SqlValue& v : write.params) params.push_back(std::move(v));
    std::optional<HttpResponse> replayed;
    std::optional<Reply> reply;
    tx.runAll({{"SELECT pg_advisory_xact_lock(user_id) FROM sessions WHERE token_hash = ?", {*digest}},
               {kStored, {*digest, validSince, key}},
               {kMe + write.sql.substr(5), std::move(params)}},
              [&](size_t i, Cursor& rows) {
                  // The index follows the list above: 0 is the lock, 1 the stored answer, 2 the
                  // write.
                  if (i == 1 && rows.next()) {
                      // A key belongs to one method and path; when both agree, the stored status
                      // and body are sent again.
                      if (rows.text(0) != req.method || rows.text(1) != req.path) {
                          replayed = send(Reply::error(
                              422, "This Idempotency-Key was used for another request."));
                          return;
                      }
                      HttpResponse res;
                      res.status = static_cast<int>(rows.integer(2));
                      res.headers.emplace_back("Idempotent-Replayed", "true");
                      res.body = rows.text(3);
                      replayed = std::move(res);
                  }
                  if (i == 2 && rows.next()) reply = write.answer(rows);
              });
    // The replay is tested before the missing reply, because a stored key leaves `me` empty as
    // well and would otherwise look like a failed sign-in.
    if (replayed) return replayed;
    if (!reply) return send(Reply::error(401, "Unauthenticated."));
    if (reply->status != 200) return send(*reply);  // the write changed nothing
    HttpResponse res = send(*reply);
    // The answer is stored in the same commit as the write, so either both last or neither does.
    // It is sent after runAndCommit() returns; an exception there reaches handle(), which answers
    // 500.
    tx.runAndCommit({{"INSERT INTO idempotency(user_id, key, method, path, status, body, saved_at) "
                      "VALUES ((SELECT user_id FROM sessions WHERE token_hash = ?), ?, ?, ?, ?, ?, ?)",
                      {*digest, key, req.method, req.path, std::int64_t{reply->status}, res.body,
                       now}}},
                    [](Cursor&) {});
    answer(std::move(res));
    return std::nullopt;
}

// Makes the callback for a commit or rollback: the prepared answer when the data is durable,
// otherwise a logged 500. It holds a pointer to the request, which must live until the answer is
// given.
std::function<void(bool)> Service::answerWhenDurable(const HttpServer::Answer& answer,
                                                     const HttpRequest& req, HttpResponse res) {
    return [answer, req = &req, res = std::move(res)](bool durable) {
        if (durable) return answer(res);
        std::fprintf(stderr, "wisp-service: %s %s failed: %s\n", req->method.c_str(),
                     req->path.c_str(), "the database cannot make writes durable");
        answer(send(Reply::error(500, statusText(500))));
    };
}

// Prepares the call without the database, then hands over `work`, which opens the transaction. The
// call is shared so that it lives on while `work` waits its turn; route and request are held by
// reference and must last as long.
void Service::handle(const Route& route, HttpRequest& req, const HttpServer::Answer& answer) {
    auto call = std::make_shared<Call>(Call{req});
    // The body is read before the transaction begins, so that the database waits for
    // none of it; a refusal is still answered after the sign-in check.
    std::optional<Reply> refusal;
    if (route.input == Input::Form) {
        const std::string type = req.header("Content-Type");
        // An empty body passes under any type, since it has no fields. The test is for a prefix,
        // so a charset after the type is accepted.
        if (!req.body.empty() && type.rfind("application/x-www-form-urlencoded", 0) != 0)
            refusal = Reply::error(415, "Send the fields as a URL-encoded form.");
        else if (!parseForm(req.body, call->form))
            refusal = Reply::error(400, "The form fields are not properly encoded.");
    } else if (route.input == Input::Json) {
        call->body = Json::parse(req.body, nullptr, false);
        if (call->body.is_discarded())
            refusal = Reply::error(400, "The request body is not valid JSON.");
        else if (!call->body.is_object())
            refusal = Reply::error(422, "The request body must be a JSON object.");
    }
    // So is the token's digest, and whatever else the route can do without the database.
    if (route.access == Access::Bearer) call->tokenDigest = tokenDigest(req);
    // Skipped after a refusal, so prepare can count on a form or body that was parsed.
    if (!refusal && route.prepare) refusal = route.prepare(*call);
    auto work = [this, &route, &req, answer, call, refusal = std::move(refusal)] {
        std::optional<Database::Transaction> tx;
        std::optional<HttpResponse> res;
        try {
            // A plain write goes as one statement where the database pipelines, and joins
            // the writes of other requests made meanwhile.
            const OneTrip way = oneTripWay(route, req, refusal);
            std::optional<OneTripWrite> write;
            if (way != OneTrip::None) write = route.oneTrip(*call);
            if (write && way == OneTrip::Together) return writeTogether(req, *write, answer);
            // Only Auto routes get a transaction. With manual locking respond() does neither the
            // sign-in check nor the key replay and goes on to the handler.
            if (route.locking == Locking::Auto) call->tx = &tx.emplace(*db_);
            res = write ? writeOnce(*call->tx, req, *write, answer)
                        : respond(route, req, *call, refusal, answer);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "wisp-service: %s %s failed: %s\n", req.method.c_str(),
                         req.path.c_str(), e.what());
            if (tx) tx->rollbackThen([](bool) {});  // a failure shows nothing it read
            return answer(send(Reply::error(500, statusText(500))));
        }
        if (!res) return;  // handed to the commit, which sends it once durable
        if (!tx) return answer(std::move(*res));
        // Sent once what the transaction read is durable.
        tx->rollbackThen(answerWhenDurable(answer, req, std::move(*res)));
    };
    // A transaction's work runs where the database commits it cheapest (on SQLite, in turn
    // with others on one thread).
    if (route.locking == Locking::Auto)
        db_->runInTurn(std::move(work));
    else
        work();
}

// Returns an answer that handle() sends, after a rollback if there is a transaction, or nullopt
// when the commit has taken charge of sending it.
std::optional<HttpResponse> Service::respond(const Route& route, HttpRequest& req, Call& call,
                                             const std::optional<Reply>& refusal,
                                             const HttpServer::Answer& answer) {
    Database::Transaction* tx = call.tx;
    // The sign-in check comes before the refusal, so a request without a valid token gets 401 even
    // when its body is broken.
    if (tx && route.access == Access::Bearer && !authenticate(*tx, req, call))
        return send(Reply::error(401, "Unauthenticated."));
    if (refusal) return send(*refusal);

    // A request that was answered before under the same key gets that answer again and
    // changes nothing; the key is stored in the same transaction as the change it names.
    std::string idemKey;
    if (tx && route.access == Access::Bearer && req.method == "POST" &&
        req.hasHeader("Idempotency-Key")) {
        idemKey = req.header("Idempotency-Key");
        if (!validIdempotencyKey(idemKey))
            return send(Reply::error(400, "The Idempotency-Key header is not valid."));
        // authenticate() has taken the user's lock by now, so two requests with the same key run
        // in turn and the second finds the row that the first stored.
        auto s = tx->query(
            "SELECT method, path, status, body FROM idempotency WHERE user_id = ? AND key = ?",
            call.userId, idemKey);
        if (s.step()) {
            if (s.text(0) != req.method || s.text(1) != req.path)
                return send(
                    Reply::error(422, "This Idempotency-Key was used for another request."));
            HttpResponse res;
            res.status = static_cast<int>(s.integer(2));
            res.headers.emplace_back("Idempotent-Replayed", "true");
            res.body = s.text(3);
            return res;
        }
    }

    Reply reply = route.handler(call);
    if (tx) {
        if (reply.status == 200) {
            // Only a 200 is stored under the key, so a refused request can be tried again with the
            // same one.
            if (!idemKey.empty())
                tx->exec(
                    "INSERT INTO idempotency(user_id, key, method, path, status, body, "
                    "saved_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    call.userId, idemKey, req.method, req.path, reply.status,
                    reply.body.dump(-1, ' ', false, Json::error_handler_t::replace),
                    IsoTime::nowSeconds());
        }
        // keepChanges lets a reply other than 200 commit what its handler wrote; without it the
        // rollback in handle() undoes those changes.
        if (reply.status == 200 || reply.keepChanges) {
            // The answer goes once the work is on disk; no thread waits for that.
            tx->commitThen(answerWhenDurable(answer, req, send(reply)));
            return std::nullopt;
        }
    }
    return send(reply);
}

}  // namespace wisp::service
