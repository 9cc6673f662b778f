#pragma once
// The records every endpoint handler works with: what came in (Call), what goes out (Reply)
// and how a route is declared (Route). Handlers run on the server's worker threads.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/Database.hpp"
#include "service/HttpRequest.hpp"

namespace wisp::service {

using Json = nlohmann::ordered_json;
using Form = std::map<std::string, std::string>;

// The answer of one handler. Failures carry the envelope the app's records read:
// {"message": text, "data": {"error": text or object}}.
struct Reply {
    int status = 200;
    Json body = Json::object();
    bool keepChanges = false;  // commit the transaction even though status is not 200
    std::string rawBody;       // set with contentType for file downloads
    std::string contentType;
    int retryAfter = 0;

    static Reply ok(Json data, const std::string& message = "success") {
        Reply r;
        r.body = Json{{"message", message}, {"data", std::move(data)}};
        return r;
    }
    static Reply error(int status, const std::string& text) {
        Reply r;
        r.status = status;
        r.body = Json{{"message", text}, {"data", {{"error", text}}}};
        return r;
    }
    static Reply errorObject(int status, const std::string& message, Json error) {
        Reply r;
        r.status = status;
        r.body = Json{{"message", message}, {"data", {{"error", std::move(error)}}}};
        return r;
    }
};

struct Call {
    const HttpRequest& req;
    Database::Transaction* tx = nullptr;  // null for routes that lock on their own
    std::int64_t userId = 0;
    Form form;
    Json body;  // the parsed JSON body of JSON routes (always an object)
    // The stored digest of the bearer token, worked out before the transaction; none when
    // the request carries no token.
    std::optional<std::string> tokenDigest;
    std::any prepared;  // what the route's `prepare` made of the request

    Database::Transaction& db() { return *tx; }
    // A form field; empty when absent.
    std::string field(const std::string& name) const {
        auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    }
    bool has(const std::string& name) const { return form.count(name) != 0; }
};

enum class Access { Public, Bearer };
enum class Input { None, Form, Json };
// Auto: the handler runs inside one write transaction that commits when it answers 200.
// Manual: the handler opens its own transactions (for slow password hashing outside them).
enum class Locking { Auto, Manual };

// A signed-in user's write as one statement, so that where the database pipelines it travels
// with the sign-in check and the commit in one round trip. `sql` (PostgreSQL's) begins with
// "WITH " and reads the user from `me(user_id)`, which has a row only for a valid token; it
// changes nothing without one, nor when its answer is not 200, and its final SELECT reads
// FROM me, so that no row means the token was not valid. `answer` builds the reply from it.
struct OneTripWrite {
    std::string sql;
    std::vector<SqlValue> params;
    std::function<Reply(Cursor&)> answer;
};

struct Route {
    std::string method;
    std::string pattern;  // regular expression on the decoded path
    Access access;
    Input input;
    std::function<Reply(Call&)> handler;
    Locking locking = Locking::Auto;
    // The same write in one statement, or none when the request needs the handler's way
    // (the body is refused, say); used on PostgreSQL.
    std::function<std::optional<OneTripWrite>(Call&)> oneTrip;
    // Work on the request that needs no database (checking the body, say), done before
    // the transaction so that the database is held for none of it (on SQLite, where
    // transactions take turns on one thread): it may leave what it made in `call.prepared`
    // for the handler, or give the refusal, which is answered after the sign-in check.
    std::function<std::optional<Reply>(Call&)> prepare;
};

}  // namespace wisp::service
