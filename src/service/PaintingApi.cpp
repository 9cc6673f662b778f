#include "service/PaintingApi.hpp"
#include "service/PrivatePaths.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "service/BodyCheck.hpp"
#include "service/IsoTime.hpp"
#include "service/PngCheck.hpp"
#include "service/Secrets.hpp"

namespace wisp::service {

namespace {

bool fsyncPath(const std::filesystem::path& p, int flags) {
    int fd = ::open(p.c_str(), flags);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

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
    static const std::regex pattern(R"([A-Za-z0-9_-][A-Za-z0-9_.-]{0,99}\.png)");
    return std::regex_match(name, pattern) && name.find("..") == std::string::npos;
}

bool PaintingApi::writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ec;
    createPrivateDirectories(file.parent_path(), ec);
    const auto temp = file.parent_path() / ("." + Secrets::newToken().substr(0, 16) + ".tmp");
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return fsyncPath(file.parent_path(), O_RDONLY | O_DIRECTORY);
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
    if (stage == "before_painting" && image.empty())
        return Reply::error(422, "The painting is missing.");

    auto& tx = call.db();
    const std::string key = filesKey(call);
    const std::int64_t now = IsoTime::nowSeconds();
    if (!image.empty()) {
        if (!isPlainName(name))
            return Reply::error(422, "The painting name must be a plain file name ending in .png.");
        std::string png;
        if (!PngCheck::decodeBase64(image, png))
            return Reply::error(422, "The painting is not valid Base64 text.");
        if (std::string problem = PngCheck::problem(png); !problem.empty())
            return Reply::error(422, problem);
        if (!writeFile(ctx_.settings.files / key / name, png))
            return Reply::error(503, "The painting could not be stored. Please try again later.");
        // The same name saved again replaces its painting instead of adding one.
        tx.exec(
            "INSERT INTO paintings(user_id, file, created_at, brush, meditation_time, words, "
            "saved_at) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(user_id, file) DO UPDATE SET "
            "created_at = excluded.created_at, brush = excluded.brush, meditation_time = "
            "excluded.meditation_time, words = excluded.words",
            call.userId, name, createdAt, brush, meditationTime, wordList.dump(), now);
    }
    if (!wordList.empty()) {
        tx.exec("UPDATE users SET feeling_words = ? WHERE id = ?", wordList.dump(), call.userId);
        tx.exec(
            "INSERT INTO word_choices(user_id, module, module_stage, words, saved_at) VALUES (?, "
            "?, ?, ?, ?)",
            call.userId, module, stage, wordList.dump(), now);
    }
    return Reply::ok({{"success", "Your painting has been saved."},
                      {"painting_url", ctx_.baseUrl(call.req) + "paintings/" + key},
                      {"file", image.empty() ? std::string() : name}});
}

Reply PaintingApi::list(Call& call) {
    const bool withWords = call.req.get_param_value("words") == "true";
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
                    const Json* w =
                        t.is_string() ? ctx_.content.findWord(t.get<std::string>()) : nullptr;
                    words.push_back(w ? *w : Json());
                }
        }
        p["user_painting_words"] = std::move(words);
        paintings.push_back(std::move(p));
    }
    return Reply::ok({{"paintings", std::move(paintings)},
                      {"painting_url", ctx_.baseUrl(call.req) + "paintings/" + filesKey(call)}});
}

Reply PaintingApi::download(Call& call) {
    const std::string key = call.req.matches[1].str();
    const std::string name = call.req.matches[2].str();
    if (!isPlainName(name)) return Reply::error(404, "Not found.");
    // Only files the database lists are served, so the path never comes from outside alone.
    auto s = call.db().query(
        "SELECT 1 FROM paintings p JOIN users u ON u.id = p.user_id WHERE u.files_key = ? AND "
        "p.file = ?",
        key, name);
    if (!s.step()) return Reply::error(404, "Not found.");
    std::ifstream in(ctx_.settings.files / key / name, std::ios::binary);
    if (!in) return Reply::error(404, "Not found.");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Reply r;
    r.rawBody = bytes.str();
    r.contentType = "image/png";
    return r;
}

}  // namespace wisp::service
