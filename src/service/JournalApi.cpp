#include "service/JournalApi.hpp"

#include "service/BodyCheck.hpp"
#include "service/IsoTime.hpp"

namespace wisp::service {

namespace {

// A nullable date-time member: absent or null gives null; text must be a date-time.
Json optionalTime(BodyCheck& b, const Json& body, const char* key) {
    auto text = b.nullableText(key, 64);
    if (!text) return nullptr;
    if (!IsoTime::parseTicks(*text)) b.fail(key, "is not a date and time");
    return *text;
}

}  // namespace

JournalApi::JournalApi(ServiceContext& context) : ctx_(context) {
    auto bind = [this](Reply (JournalApi::*m)(Call&)) {
        return [this, m](Call& c) { return (this->*m)(c); };
    };
    routes_ = {
        {"GET", "user/journals", Access::Bearer, Input::None, bind(&JournalApi::list)},
        {"POST", "user/journal/save", Access::Bearer, Input::Json, bind(&JournalApi::save)},
        {"POST", "user/journal/delete", Access::Bearer, Input::Json, bind(&JournalApi::remove)},
    };
}

Reply JournalApi::list(Call& call) {
    Json journals = Json::array();
    auto s = call.db().query(
        "SELECT entry FROM journals WHERE user_id = ? ORDER BY created_ticks, id", call.userId);
    while (s.step()) {
        Json entry = Json::parse(s.text(0), nullptr, false);
        if (entry.is_object()) journals.push_back(std::move(entry));
    }
    return Reply::ok({{"journals", std::move(journals)}});
}

Reply JournalApi::save(Call& call) {
    const Json& body = call.body;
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
    const auto ticks = IsoTime::parseTicks(created);
    if (!ticks || *ticks == 0)
        return Reply::error(422, "The field created is not a date and time.");
    if (status == "deleted" && entry["deletedOnTime"].is_null())
        entry["deletedOnTime"] = IsoTime::nowUtc();

    auto& tx = call.db();
    auto s = tx.query("SELECT id, status FROM journals WHERE user_id = ? AND created_ticks = ?",
                      call.userId, *ticks);
    const std::string text = entry.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.step()) {
        if (s.text(1) == "deleted" && status != "deleted")
            return Reply::error(409, "This entry was deleted and cannot be changed any more.");
        tx.exec("UPDATE journals SET status = ?, entry = ?, saved_at = ? WHERE id = ?", status,
                text, IsoTime::nowSeconds(), s.integer(0));
        return Reply::ok({{"success", "Your journal entry has been updated."}});
    }
    tx.exec(
        "INSERT INTO journals(user_id, created_ticks, status, entry, saved_at) VALUES (?, ?, ?, "
        "?, ?)",
        call.userId, *ticks, status, text, IsoTime::nowSeconds());
    return Reply::ok({{"success", "Your journal entry has been saved."}});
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
    if (!entry.is_object()) entry = Json::object();
    if (entry.value("status", "") != "deleted") {
        entry["status"] = "deleted";
        entry["deletedOnTime"] = IsoTime::nowUtc();
        tx.exec("UPDATE journals SET status = 'deleted', entry = ?, saved_at = ? WHERE id = ?",
                entry.dump(), IsoTime::nowSeconds(), s.integer(0));
    }
    return Reply::ok({{"success", "Your journal entry has been deleted."}});
}

}  // namespace wisp::service
