/*
 * Turns a mail into an .eml file that appears under its final name only when complete. Headers and
 * body are built in memory, written to a temporary name, flushed to disk and then renamed. A
 * failed write, flush or rename removes the temporary file and gives an empty path.
 */
#include "service/Outbox.hpp"
#include "service/PrivatePaths.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

#include "service/IsoTime.hpp"
#include "service/Secrets.hpp"

namespace wisp::service {

namespace {

// Header values never carry a line break, so a name or address cannot add headers.
std::string headerSafe(const std::string& value) {
    std::string out;
    for (char c : value)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take just a part of the text, so the loop goes on from what is done.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Outbox::Outbox(std::filesystem::path directory, std::string from)
    : directory_(std::move(directory)), from_(std::move(from)) {}

std::filesystem::path Outbox::send(const std::string& to, const std::string& subject,
                                   const std::string& body) {
    std::error_code ec;
    // ec is not tested: without the directory the open below fails and send returns an empty path.
    createPrivateDirectories(directory_, ec);
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char date[64], stamp[32];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    const std::string id = Secrets::newToken().substr(0, 16);
    std::string text = "From: " + headerSafe(from_) + "\r\nTo: " + headerSafe(to) +
                       "\r\nSubject: " + headerSafe(subject) + "\r\nDate: " + date +
                       "\r\nMessage-ID: <" + id +
                       "@wisp.local>\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: text/plain; charset=utf-8\r\n"
                       "Content-Transfer-Encoding: 8bit\r\n\r\n";
    for (char c : body) {
        if (c == '\n')
            text += "\r\n";
        else
            text += c;
    }
    // The UTC stamp comes first, so names sort by time; the id tells mails of the same second
    // apart.
    const auto final = directory_ / (std::string(stamp) + "-" + id + ".eml");
    // In the same directory, since a rename is atomic only within one file system.
    const auto temp = directory_ / ("." + id + ".tmp");
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return {};
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), final.c_str()) != 0) {
        ::unlink(temp.c_str());
        return {};
    }
    return final;
}

}  // namespace wisp::service
