/*
 * Writes analytics events to a local file, one line of JSON each. Initialising has no SDK to wait
 * for, so it calls back with success before returning. Each event becomes an ordered object with a
 * UTC timestamp and is appended through a descriptor opened for it alone. A failed open or write
 * is kept in last_error_ rather than returned, and the next full write clears it.
 */
#include "engine/platform/AppEventsFileSink.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

namespace engine::platform {

namespace {

std::string utc_now() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    // tm counts years from 1900 and months from 0, hence the offsets: year 70, month 0 prints as
    // 1970-01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(millis.count()));
    return text;
}

}  // namespace

void AppEventsFileSink::initialize(InitializedHandler on_initialized,
                                   VisibilityHandler on_visibility) {
    initialized_ = true;
    if (on_initialized) on_initialized(true);
}

void AppEventsFileSink::log_event(const std::string& name, const AppEventParameters& parameters) {
    nlohmann::ordered_json line;
    line["time"] = utc_now();
    line["event"] = name;
    // Set before the loop so that an event without parameters still carries an empty object.
    line["parameters"] = nlohmann::ordered_json::object();
    for (const auto& entry : parameters) {
        std::visit([&](const auto& v) { line["parameters"][entry.first] = v; }, entry.second);
    }
    // Invalid UTF-8 in a name is replaced rather than failing the whole event.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // O_APPEND puts the write at the file's current end, and mode 0600 applies just when the file
    // is created.
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        last_error_ = "cannot open " + path_.string() + ": " + std::strerror(errno);
        return;
    }
    ssize_t written = write(fd, text.data(), text.size());
    // A partial write counts as a failure too; errno says nothing about it, so it gets its own
    // text.
    if (written != static_cast<ssize_t>(text.size())) {
        last_error_ = "cannot append to " + path_.string() + ": " +
                      (written < 0 ? std::strerror(errno) : "short write");
    } else {
        last_error_.clear();
    }
    close(fd);
}

}  // namespace engine::platform
