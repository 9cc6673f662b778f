/*
 * Stores users' paintings as PNG bytes in the database and serves them back by link. A save can
 * carry a picture, kept once per user and file name, and feeling words, which are stored even
 * without a picture. Links are built from the user's files_key: save and list return the folder
 * part, a slash and the file name complete it, and download turns key and name back into a row. A
 * row may lack its image, and importFiles fills such rows from files on disk.
 */
#include "service/PaintingApi.hpp"

#include <fstream>
#include <regex>
#include <sstream>

#include "service/BodyCheck.hpp"
#include "service/IsoTime.hpp"
#include "service/PngCheck.hpp"
#include "service/Secrets.hpp"

namespace wisp::service {

PaintingApi::PaintingApi(ServiceContext& context) : ctx_(context) {
    auto bind = [this](Reply (PaintingApi::*m)(Call&)) {
        return [this, m](Call& c) { return (this->*m)(c); };
    };
    routes_ = {
        {"POST", "user/save/painting", Access::Bearer, Input::Json, bind(&PaintingApi::save)},
        {"GET", "user/paintings", Access::Bearer, Input::None, bind(&PaintingApi::list)},
        {"GET", "paintings/([0-9a-f]{64})/([^/]+)", Access::Public, Input::None,
         bind(&PaintingApi::download)},
    };
}

bool PaintingApi::isPlainName(const std::string& name) {
    // The first character cannot be a dot, and a slash is not allowed anywhere. "sky.1.png"
    // passes; "a..png" fits the pattern and is refused by the test for two dots.
    static const std::regex pattern(R"([A-Za-z0-9_-][A-Za-z0-9_.-]{0,99}\.png)");
    return std::regex_match(name, pattern) && name.find("..") == std::string::npos;
}

void PaintingApi::importFiles(Database& db, const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
    auto tx = db.begin();
    // The rows are collected first, so the cursor is closed before the updates begin.
    std::vector<std::pair<std::int64_t, std::filesystem::path>> missing;
    {
        auto s = tx.query(
            "SELECT p.id, u.files_key, p.file FROM paintings p JOIN users u ON u.id = p.user_id "
            "WHERE p.image IS NULL");
        while (s.step()) missing.emplace_back(s.integer(0), folder / s.text(1) / s.text(2));
    }
    for (const auto& [id, file] : missing) {
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened leaves its image null, so a later call tries it again.
        if (!in) continue;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        tx.exec("UPDATE paintings SET image = ? WHERE id = ?", Blob{bytes.str()}, id);
    }
    tx.commit();
}

std::string PaintingApi::filesKey(Call& call) const {
    auto s = call.db().query("SELECT files_key FROM users WHERE id = ?", call.userId);
    return s.step() ? s.text(0) : std::string();
}

Reply PaintingApi::save(Call& call) {
    BodyCheck b(call.body);
    const std::string createdAt = b.text("created_at", 64, false);
    const Json* words = b.array("words", 10, false);
    const std::string module = b.text("module", 20, false);
    const std::string stage = b.text("module_stage", 20, true, false);
    const std::string name = b.text("painting_name", 128, false);
    const std::string image = b.text("painting", ctx_.settings.maxBodyBytes, false);
    auto brush = b.nullableText("brush", 100);
    const std::int64_t meditationTime = b.integer("meditation_time", 0, 7 * 24 * 3600, false, 0);
    // The result is dropped; the call matters only because a wrong `saved` makes b.ok() fail.
    b.array("saved", 100000, false);
    if (!b.ok()) return b.refusal();
    if (stage != "after_meditation" && stage != "before_painting" && stage != "after_painting")
        return Reply::error(422, "The field module_stage is not a known stage.");
    if (module != "meditation" && module != "painting")
        return Reply::error(422, "The field module must be \"meditation\" or \"painting\".");
    if (!createdAt.empty() && !IsoTime::parseTicks(createdAt))
        return Reply::error(422, "The field created_at is not a date and time.");
    Json wordList = Json::array();
    if (words)
        for (const auto& w : *words) {
            if (!w.is_string() || w.get_ref<const std::string&>().size() > 64)
                return Reply::error(422, "Every feeling word must be a short text.");
            wordList.push_back(w);
        }
    // Only this stage needs a picture; the other two may bring just words.
    if (stage == "before_painting" && image.empty())
        return Reply::error(422, "The painting is missing.");

    auto& tx = call.db();
    const std::string key = filesKey(call);
    const std::int64_t now = IsoTime::nowSeconds();
    // Name, Base64 and PNG are checked in turn before the first write, so a refusal stores
    // nothing, not even the words. saved_at is not in the update list, so a painting saved again
    // keeps its first time there.
    if (!image.empty()) {
        if (!isPlainName(name))
            return Reply::error(422, "The painting name must be a plain file name ending in .png.");
        std::string png;
        if (!PngCheck::decodeBase64(image, png))
            return Reply::error(422, "The painting is not valid Base64 text.");
        if (std::string problem = PngCheck::problem(png); !problem.empty())
            return Reply::error(422, problem);
        // The same name saved again replaces its painting instead of adding one.
        tx.exec(
            "INSERT INTO paintings(user_id, file, created_at, brush, meditation_time, words, "
            "saved_at, image) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(user_id, file) DO "
            "UPDATE SET created_at = excluded.created_at, brush = excluded.brush, "
            "meditation_time = excluded.meditation_time, words = excluded.words, image = "
            "excluded.image",
            call.userId, name, createdAt, brush, meditationTime, wordList.dump(), now,
            Blob{std::move(png)});
    }
    // The user's row holds the latest words, while word_choices gains a row with each such save.
    // An empty list leaves the latest words as they were.
    if (!wordList.empty()) {
        tx.exec("UPDATE users SET feeling_words = ? WHERE id = ?", wordList.dump(), call.userId);
        tx.exec(
            "INSERT INTO word_choices(user_id, module, module_stage, words, saved_at) VALUES (?, "
            "?, ?, ?, ?)",
            call.userId, module, stage, wordList.dump(), now);
    }
    // `file` is empty when no picture was stored, even if the body gave a name.
    return Reply::ok({{"success", "Your painting has been saved."},
                      {"painting_url", ctx_.publicUrl() + "paintings/" + key},
                      {"file", image.empty() ? std::string() : name}});
}

Reply PaintingApi::list(Call& call) {
    // Any other value, or none, leaves user_painting_words an empty array in each painting.
    const bool withWords = call.req.param("words") == "true";
    Json paintings = Json::array();
    auto s = call.db().query(
        "SELECT id, meditation_time, file, created_at, brush, words FROM paintings WHERE "
        "user_id = ? ORDER BY id",
        call.userId);
    while (s.step()) {
        Json p{{"id", s.integer(0)},
               {"meditation_time", s.integer(1)},
               {"file", s.text(2)},
               {"created_at", s.text(3)},
               {"brush", s.isNull(4) ? Json() : Json(s.text(4))}};
        Json words = Json::array();
        if (withWords) {
            Json texts = Json::parse(s.text(5), nullptr, false);
            if (texts.is_array())
                for (const auto& t : texts) {
                    // A word that the content does not know, or that is not text, becomes null
                    // rather than being skipped, so the list keeps the order and length of the
                    // stored one.
                    const Json* w =
                        t.is_string() ? ctx_.content.findWord(t.get<std::string>()) : nullptr;
                    words.push_back(w ? *w : Json());
                }
        }
        p["user_painting_words"] = std::move(words);
        paintings.push_back(std::move(p));
    }
    return Reply::ok({{"paintings", std::move(paintings)},
                      {"painting_url", ctx_.publicUrl() + "paintings/" + filesKey(call)}});
}

Reply PaintingApi::download(Call& call) {
    const std::string key = call.req.matches[1];
    const std::string name = call.req.matches[2];
    // A bad name, an unknown key and an absent image all get the same 404, so the reply does not
    // tell which it was.
    if (!isPlainName(name)) return Reply::error(404, "Not found.");
    // The route is public, so no user id is used: the key in the path picks the owner. A row still
    // waiting for importFiles counts as not found.
    auto s = call.db().query(
        "SELECT p.image FROM paintings p JOIN users u ON u.id = p.user_id WHERE u.files_key = ? "
        "AND p.file = ? AND p.image IS NOT NULL",
        key, name);
    if (!s.step()) return Reply::error(404, "Not found.");
    Reply r;
    r.rawBody = s.blob(0);
    r.contentType = "image/png";
    return r;
}

}  // namespace wisp::service
