/*
 * Answers four signed-in routes that list a user's modules, unlock one, save a meditation and
 * record an activity log. The constructor ties each route to its method, which then works in the
 * transaction that the call carries. The two save methods check the body first and write only when
 * it passes. The counters are not stored: modules() counts table rows afresh for each listing, so
 * a row saved twice would raise a total.
 */
#include "service/ProgressApi.hpp"

#include <map>
#include <set>

#include "service/BodyCheck.hpp"
#include "service/IsoTime.hpp"

namespace wisp::service {

namespace {

// Runs a query whose one placeholder is the user id and returns column 0 of its first row, or 0
// without a row. The callers pass a COUNT, which yields one row even when nothing matches.
std::int64_t count(Database::Transaction& tx, const char* sql, std::int64_t userId) {
    auto s = tx.query(sql, userId);
    return s.step() ? s.integer(0) : 0;
}

}  // namespace

ProgressApi::ProgressApi(ServiceContext& context) : ctx_(context) {
    // Wraps a member function as a route handler that holds `this`, so this object must stay at
    // its address for as long as the routes, or copies of them, are in use.
    auto bind = [this](Reply (ProgressApi::*m)(Call&)) {
        return [this, m](Call& c) { return (this->*m)(c); };
    };
    routes_ = {
        {"GET", "user/modules", Access::Bearer, Input::None, bind(&ProgressApi::listModules)},
        {"POST", "user/module/unlock", Access::Bearer, Input::Form,
         bind(&ProgressApi::unlockModule)},
        {"POST", "user/saveMeditation", Access::Bearer, Input::Json,
         bind(&ProgressApi::saveMeditation)},
        {"POST", "user/tracking/log/save", Access::Bearer, Input::Json,
         bind(&ProgressApi::saveTrackingLog)},
    };
}

Json ProgressApi::modules(const ServiceContext& ctx, Database::Transaction& tx,
                          std::int64_t userId) {
    std::map<std::string, std::string> status;
    {
        auto s = tx.query("SELECT module, status FROM user_modules WHERE user_id = ?", userId);
        while (s.step()) status[s.text(0)] = s.text(1);
    }
    std::set<std::string> brushes;
    {
        auto s = tx.query("SELECT brush FROM user_brushes WHERE user_id = ?", userId);
        while (s.step()) brushes.insert(s.text(0));
    }
    // `id` is the primary key of users, so this is 0 or 1: a finished survey adds one to the
    // Oracle's total.
    const std::int64_t surveys =
        count(tx, "SELECT COUNT(*) FROM users WHERE id = ? AND survey_done_at IS NOT NULL", userId);
    const std::int64_t weekly =
        count(tx, "SELECT COUNT(*) FROM weekly_answers WHERE user_id = ?", userId);
    const std::int64_t meditations =
        count(tx, "SELECT COUNT(*) FROM meditations WHERE user_id = ?", userId);
    const std::int64_t paintings =
        count(tx, "SELECT COUNT(*) FROM paintings WHERE user_id = ?", userId);
    const std::int64_t journals =
        count(tx, "SELECT COUNT(*) FROM journals WHERE user_id = ?", userId);
    const std::int64_t liveJournals = count(
        tx, "SELECT COUNT(*) FROM journals WHERE user_id = ? AND status = 'published'", userId);
    const std::int64_t shrineVisits = count(
        tx, "SELECT COUNT(*) FROM tracking_logs WHERE user_id = ? AND type = 1 AND code = 'shrine'",
        userId);

    Json oracleBrushes = Json::array();
    for (const auto& b : ctx.content.brushes()) {
        const std::string key = b["key"].get<std::string>();
        oracleBrushes.push_back({{"name", b["name"]},
                                 {"key", key},
                                 {"status", brushes.count(key) ? "Unlocked" : "Locked"}});
    }
    // A finished survey and three weekly_answers rows give the Oracle 1 + 3 = 4. Journal counts
    // rows of any status here, while total_journals below counts the published ones. The keys must
    // cover every module name in the content, since totals.at() throws on an unknown one;
    // SeedContent::check() admits just these five.
    const std::map<std::string, std::int64_t> totals{{"Oracle", surveys + weekly},
                                                     {"Meditation", meditations},
                                                     {"Journal", journals},
                                                     {"Painting", paintings},
                                                     {"Dojo", shrineVisits}};
    Json list = Json::array();
    for (const auto& m : ctx.content.modules()) {
        const std::string name = m["name"].get<std::string>();
        // A module without a stored row reads as Locked, so a user needs no rows to begin with.
        auto st = status.find(name);
        list.push_back({{"name", name},
                        {"key", m["key"]},
                        {"status", st != status.end() ? st->second : "Locked"},
                        {"child", name == "Oracle" ? oracleBrushes : Json::array()},
                        {"badges", m["badges"]},
                        {"stepValue", m["stepValue"]},
                        {"total", totals.at(name)},
                        {"total_painting", paintings},
                        {"total_journals", liveJournals},
                        {"unlocked_brushes_count", static_cast<std::int64_t>(brushes.size())},
                        {"total_brushes_available", ctx.content.brushes().size()}});
    }
    return list;
}

Reply ProgressApi::listModules(Call& call) {
    return Reply::ok({{"modules", modules(ctx_, call.db(), call.userId)}});
}

Reply ProgressApi::unlockModule(Call& call) {
    const std::string name = call.field("key");
    if (name.empty()) return Reply::error(422, "The key field is required.");
    if (!ctx_.content.findModule(name))
        return Reply::error(422, "There is no module with that name.");
    // Update first, and insert only when no row matched. A second unlock finds the row again,
    // where a plain insert would break the primary key (user_id, module).
    call.db().exec("UPDATE user_modules SET status = 'Unlocked' WHERE user_id = ? AND module = ?",
                   call.userId, name);
    if (call.db().changes() == 0)
        call.db().exec(
            "INSERT INTO user_modules(user_id, module, status) VALUES (?, ?, 'Unlocked')",
            call.userId, name);
    return Reply::ok({{"success", name}, {"error", ""}}, "Module unlocked");
}

Reply ProgressApi::saveMeditation(Call& call) {
    BodyCheck b(call.body);
    const std::string timestamp = b.text("meditation_timestamp", 64, true, false);
    const std::string badge = b.text("meditation_badge_key", 100, false);
    const double selected = b.number("meditation_selected_duration", 0, 86400);
    const double completed = b.number("meditation_completed_duration", 0, 86400);
    const std::string mandala = b.text("meditation_mandala", 200, false);
    const std::string audio = b.text("meditation_audio", 200, false);
    const std::string sound = b.text("meditation_sound", 200, false);
    // All fields are read before ok() is asked, and nothing reaches the database until the whole
    // body has passed.
    if (!b.ok()) return b.refusal();
    if (!IsoTime::parseTicks(timestamp))
        return Reply::error(422, "The field meditation_timestamp is not a date and time.");
    auto& tx = call.db();
    // A replayed result carries the same completion time; it is stored once.
    auto s = tx.query("SELECT 1 FROM meditations WHERE user_id = ? AND meditation_timestamp = ?",
                      call.userId, timestamp);
    // The match is on the exact timestamp text for this user. A replay skips the insert but still
    // gets the normal success reply, with a total that it has not raised.
    if (!s.step())
        tx.exec(
            "INSERT INTO meditations(user_id, meditation_timestamp, badge_key, selected_duration, "
            "completed_duration, mandala, audio, sound, saved_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?)",
            call.userId, timestamp, badge, selected, completed, mandala, audio, sound,
            IsoTime::nowSeconds());
    const std::int64_t total =
        count(tx, "SELECT COUNT(*) FROM meditations WHERE user_id = ?", call.userId);
    return Reply::ok({{"success", "Your meditation has been saved. Well done!"}, {"total", total}});
}

Reply ProgressApi::saveTrackingLog(Call& call) {
    BodyCheck b(call.body);
    const std::int64_t type = b.integer("type", 0, 1);
    const std::string code = b.text("code", 100, true, false);
    // The value is not kept; the call is made for its check, which ok() then reports with the
    // others.
    b.text("id", 200, false);
    if (!b.ok()) return b.refusal();
    // The whole body is stored as text, including fields that are not checked above. The replace
    // handler swaps invalid UTF-8 for a replacement character, where the default would throw.
    const std::string text = call.body.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Measured on the text to be stored: 65536 bytes pass, 65537 are refused.
    if (text.size() > 64 * 1024) return Reply::error(413, "The log record is too large.");
    // `type` and `code` get columns of their own beside the full log, since modules() counts
    // shrine visits by them.
    call.db().exec(
        "INSERT INTO tracking_logs(user_id, type, code, log, saved_at) VALUES (?, ?, ?, ?, ?)",
        call.userId, type, code, text, IsoTime::nowSeconds());
    return Reply::ok({{"success", "The activity has been recorded."}});
}

}  // namespace wisp::service
