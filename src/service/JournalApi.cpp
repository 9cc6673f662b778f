/*
 * Keeps a user's journal as one row per entry, found by user and creation instant, with the whole
 * entry as JSON text beside its status. A save body is checked in the route's prepare step, which
 * leaves an Entry in the call; the save then runs either as one PostgreSQL statement or as a query
 * followed by a write, and both must decide and answer alike. Deleting only marks the row. The
 * status stands in the column and in the JSON: saves test the column, remove tests the JSON, so a
 * write has to set both.
 */
#include "service/JournalApi.hpp"

#include "service/BodyCheck.hpp"
#include "service/IsoTime.hpp"

namespace wisp::service {

namespace {

// A nullable date-time member: absent or null gives null; text must be a date-time.
Json optionalTime(BodyCheck& b, const Json& body, const char* key) {
    auto text = b.nullableText(key, 64);
    if (!text) return nullptr;
    // The text is only tested, not rewritten, so the client's own form and zone offset are stored.
    // The caller must test b.ok() before using the result.
    if (!IsoTime::parseTicks(*text)) b.fail(key, "is not a date and time");
    return *text;
}

Reply saved() { return Reply::ok({{"success", "Your journal entry has been saved."}}); }
Reply updated() { return Reply::ok({{"success", "Your journal entry has been updated."}}); }
Reply refusedAsDeleted() {
    return Reply::error(409, "This entry was deleted and cannot be changed any more.");
}

}  // namespace

JournalApi::JournalApi(ServiceContext& context) : ctx_(context) {
    // The handlers capture `this`, so the object must stay where it was built for as long as its
    // routes are in use.
    auto bind = [this](Reply (JournalApi::*m)(Call&)) {
        return [this, m](Call& c) { return (this->*m)(c); };
    };
    routes_ = {
        {"GET", "user/journals", Access::Bearer, Input::None, bind(&JournalApi::list)},
        {"POST", "user/journal/save", Access::Bearer, Input::Json, bind(&JournalApi::save),
         Locking::Auto, [this](Call& c) { return saveInOneTrip(c); },
         [](Call& c) -> std::optional<Reply> {
             auto checked = entryOf(c.body);
             if (auto* refusal = std::get_if<Reply>(&checked)) return std::move(*refusal);
             c.prepared = std::move(std::get<Entry>(checked));
             // The entry is all the save needs: the parsed body is freed here rather than
             // on the thread that the transactions take turns on.
             c.body = Json();
             return std::nullopt;
         }},
        {"POST", "user/journal/delete", Access::Bearer, Input::Json, bind(&JournalApi::remove)},
    };
}

Reply JournalApi::list(Call& call) {
    Json journals = Json::array();
    auto s = call.db().query(
        "SELECT entry FROM journals WHERE user_id = ? ORDER BY created_ticks, id", call.userId);
    while (s.step()) {
        // Parsing without exceptions turns unreadable text into a value that is not an object, so
        // one bad row is left out instead of failing the whole list.
        Json entry = Json::parse(s.text(0), nullptr, false);
        if (entry.is_object()) journals.push_back(std::move(entry));
    }
    return Reply::ok({{"journals", std::move(journals)}});
}

std::variant<JournalApi::Entry, Reply> JournalApi::entryOf(const Json& body) {
    BodyCheck b(body);
    Json entry = Json::object();
    entry["day_scale"] = b.integer("day_scale", 0, 100, false, 3);
    entry["category"] = b.text("category", 100, false);
    const std::string status = b.text("status", 20, true, false);
    entry["status"] = status;
    entry["category_index"] = b.integer("category_index", 0, 100, false, 0);
    // Room for a long entry: the app takes up to 128 000 characters, four bytes at most each.
    entry["message"] = b.text("message", 512000, false);
    entry["feelingsScale"] = b.integer("feelingsScale", 0, 100, false, 2);
    entry["control"] = b.integer("control", 0, 1, false, 0);
    auto controlMessage = b.nullableText("hasControlMessage", 200);
    entry["hasControlMessage"] = controlMessage ? Json(*controlMessage) : Json();
    const std::string created = b.text("created", 64, true, false);
    entry["created"] = created;
    entry["createdLocal"] = optionalTime(b, body, "createdLocal");
    entry["updatedOnTime"] = optionalTime(b, body, "updatedOnTime");
    entry["deletedOnTime"] = optionalTime(b, body, "deletedOnTime");
    entry["hasControl"] = b.boolean("hasControl", false, true);
    if (!b.ok()) return b.refusal();
    if (status != "published" && status != "deleted")
        return Reply::error(422, "The field status must be \"published\" or \"deleted\".");
    // The instant, not its text, identifies the entry: 10:11:12+05:30 and 04:41:12Z on the same
    // day give the same ticks. Zero, the first instant of year 1, is refused like unreadable text.
    const auto ticks = IsoTime::parseTicks(created);
    if (!ticks || *ticks == 0)
        return Reply::error(422, "The field created is not a date and time.");
    if (status == "deleted" && entry["deletedOnTime"].is_null())
        entry["deletedOnTime"] = IsoTime::nowUtc();
    // The replace handler puts U+FFFD for bytes that are not UTF-8, where the default one would
    // throw.
    return Entry{status, *ticks, entry.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

std::variant<JournalApi::Entry, Reply> JournalApi::entryOf(Call& call) {
    // Moves the prepared entry out, so call this once per request: a second call would find the
    // emptied Entry, and the parsed body is already freed.
    if (auto* e = std::any_cast<Entry>(&call.prepared)) return std::move(*e);
    return entryOf(call.body);
}

Reply JournalApi::save(Call& call) {
    auto checked = entryOf(call);
    if (auto* refusal = std::get_if<Reply>(&checked)) return std::move(*refusal);
    const Entry& e = std::get<Entry>(checked);

    auto& tx = call.db();
    auto s = tx.query("SELECT id, status FROM journals WHERE user_id = ? AND created_ticks = ?",
                      call.userId, e.ticks);
    if (s.step()) {
        // A deletion is final: published over a stored deleted is refused, while deleted over
        // deleted, or either status over published, replaces the entry.
        if (s.text(1) == "deleted" && e.status != "deleted") return refusedAsDeleted();
        tx.exec("UPDATE journals SET status = ?, entry = ?, saved_at = ? WHERE id = ?", e.status,
                e.text, IsoTime::nowSeconds(), s.integer(0));
        return updated();
    }
    tx.exec(
        "INSERT INTO journals(user_id, created_ticks, status, entry, saved_at) VALUES (?, ?, ?, "
        "?, ?)",
        call.userId, e.ticks, e.status, e.text, IsoTime::nowSeconds());
    return saved();
}

// All parts of the statement see the table as it was at the start, so the last SELECT yields the
// status from before the update. Selecting from `me` still gives a row when `old` is empty, with
// null as the status. `changed` and `added` run although that SELECT does not read them.
std::optional<OneTripWrite> JournalApi::saveInOneTrip(Call& call) {
    auto checked = entryOf(call);
    if (!std::holds_alternative<Entry>(checked)) return std::nullopt;
    Entry& e = std::get<Entry>(checked);
    // As save(): the stored entry of that time changes unless it was deleted and this one is
    // not; else the entry is added. The row tells which: the stored status, or null.
    static const std::string kSql =
        "WITH given AS (SELECT ?::bigint AS ticks, ?::text AS status, ?::text AS entry, "
        "?::bigint AS saved_at), "
        "old AS (SELECT j.id, j.status FROM journals j, me, given "
        "WHERE j.user_id = me.user_id AND j.created_ticks = given.ticks), "
        "changed AS (UPDATE journals j SET status = given.status, entry = given.entry, "
        "saved_at = given.saved_at FROM old, given WHERE j.id = old.id "
        "AND (old.status <> 'deleted' OR given.status = 'deleted') RETURNING j.id), "
        "added AS (INSERT INTO journals(user_id, created_ticks, status, entry, saved_at) "
        "SELECT me.user_id, given.ticks, given.status, given.entry, given.saved_at FROM me, given "
        "WHERE NOT EXISTS (SELECT 1 FROM old) RETURNING id) "
        "SELECT (SELECT status FROM old) FROM me";
    // Copied out because the callback outlives e, which refers to a local of this function.
    const bool deleting = e.status == "deleted";
    return OneTripWrite{kSql,
                        {e.ticks, e.status, std::move(e.text), IsoTime::nowSeconds()},
                        [deleting](Cursor& row) {
                            // Null means `added` inserted the row. Stored deleted with published
                            // given means the WHERE in `changed` held the update back, so the test
                            // here must match that one.
                            if (row.isNull(0)) return saved();
                            if (row.text(0) == "deleted" && !deleting) return refusedAsDeleted();
                            return updated();
                        }};
}

Reply JournalApi::remove(Call& call) {
    BodyCheck b(call.body);
    const std::string created = b.text("created", 64, true, false);
    if (!b.ok()) return b.refusal();
    const auto ticks = IsoTime::parseTicks(created);
    if (!ticks) return Reply::error(422, "The field created is not a date and time.");
    auto& tx = call.db();
    auto s = tx.query("SELECT id, entry FROM journals WHERE user_id = ? AND created_ticks = ?",
                      call.userId, *ticks);
    if (!s.step()) return Reply::error(404, "There is no journal entry with that time.");
    Json entry = Json::parse(s.text(1), nullptr, false);
    // An unreadable entry becomes an object with just the status and deletion time, so it can
    // still be deleted.
    if (!entry.is_object()) entry = Json::object();
    // Deleting again writes nothing and keeps the first deletedOnTime, yet still answers with
    // success.
    if (entry.value("status", "") != "deleted") {
        entry["status"] = "deleted";
        entry["deletedOnTime"] = IsoTime::nowUtc();
        tx.exec("UPDATE journals SET status = 'deleted', entry = ?, saved_at = ? WHERE id = ?",
                entry.dump(), IsoTime::nowSeconds(), s.integer(0));
    }
    return Reply::ok({{"success", "Your journal entry has been deleted."}});
}

}  // namespace wisp::service
