/*
 * Works out an identifier for the device and the name of its time zone, each by trying several
 * sources in turn until one gives a usable value. Text read from files is trimmed and, for
 * identifiers, checked for its exact length and hex digits, so a damaged file falls through to the
 * next source. A newly made random identifier is written back when there is a directory for it,
 * which is what keeps it the same on later calls.
 */
#include "engine/platform/DeviceInfo.hpp"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "engine/data/AtomicFile.hpp"

namespace engine::platform {

namespace {

constexpr std::size_t kIdBytes = 16;
// Fixed per application, so other programs hashing the same machine id get other ids.
constexpr unsigned char kIdKey[] = "wisp.device-id.v1";
// The key is 17 characters without its terminating NUL, which the -1 leaves out; libsodium's
// minimum is 16.
static_assert(sizeof kIdKey - 1 >= crypto_generichash_KEYBYTES_MIN);

std::string trim(std::string text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // base() of the reverse iterator points just past the last non-blank character, so only the
    // trailing blanks go.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

bool is_hex(const std::string& text, std::size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isxdigit(c) != 0;
           });
}

std::string to_hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a terminating NUL, so 16 bytes need 33 characters; pop_back()
    // then removes the NUL.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// Strips what comes before the zone name in a zoneinfo path.
std::string zone_from_path(std::string path) {
    // "/usr/share/zoneinfo/posix/Europe/Berlin" gives "Europe/Berlin"; the 9 below is the length
    // of "zoneinfo/". A path without that part gives an empty name.
    auto at = path.find("zoneinfo/");
    if (at == std::string::npos) return {};
    std::string zone = path.substr(at + 9);
    for (std::string_view prefix : {"posix/", "right/"}) {
        if (zone.starts_with(prefix)) zone.erase(0, prefix.size());
    }
    return zone;
}

}  // namespace

std::string DeviceInfo::unique_id(const std::filesystem::path& fallback_dir,
                                  const std::filesystem::path& machine_id_file) {
    // Must come before the hash and the random bytes. It returns 1 when already initialised, so
    // only a negative value is a failure.
    if (sodium_init() < 0) return {};
    if (auto machine = data::AtomicFile::read_file(machine_id_file)) {
        std::string id = trim(*machine);
        // systemd writes "uninitialized" until the first boot has finished.
        if (is_hex(id, 32)) {
            unsigned char hash[kIdBytes];
            crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(id.data()),
                               id.size(), kIdKey, sizeof kIdKey - 1);
            return to_hex(hash, sizeof hash);
        }
    }
    std::filesystem::path stored =
        fallback_dir.empty() ? std::filesystem::path{} : fallback_dir / "device-id";
    if (!stored.empty()) {
        if (auto text = data::AtomicFile::read_file(stored)) {
            std::string id = trim(*text);
            if (is_hex(id, kIdBytes * 2)) return id;
        }
    }
    unsigned char random[kIdBytes];
    randombytes_buf(random, sizeof random);
    std::string id = to_hex(random, sizeof random);
    // A failed write is ignored: the caller still gets an id, but the next call will make a
    // different one.
    if (!stored.empty()) (void)data::AtomicFile::replace(stored, id + "\n");
    return id;
}

std::string DeviceInfo::time_zone_name() {
    return time_zone_name(std::getenv("TZ"), "/etc/timezone", "/etc/localtime");
}

std::string DeviceInfo::time_zone_name(const char* tz_variable,
                                       const std::filesystem::path& timezone_file,
                                       const std::filesystem::path& localtime_link) {
    if (tz_variable != nullptr) {
        std::string tz = trim(tz_variable);
        // POSIX allows a leading colon, so ":Europe/Berlin" is read as "Europe/Berlin".
        if (!tz.empty() && tz.front() == ':') tz.erase(0, 1);
        if (!tz.empty() && tz.front() == '/') tz = zone_from_path(tz);
        if (!tz.empty()) return tz;
    }
    {
        std::ifstream file(timezone_file);
        std::string line;
        if (std::getline(file, line)) {
            line = trim(line);
            if (!line.empty()) return line;
        }
    }
    std::error_code error;
    if (std::filesystem::is_symlink(localtime_link, error)) {
        // The link is not resolved further, so a relative target such as
        // "../usr/share/zoneinfo/Europe/Berlin" works as well.
        std::string zone = zone_from_path(std::filesystem::read_symlink(localtime_link, error));
        if (!error && !zone.empty()) return zone;
    }
    return "UTC";
}

}  // namespace engine::platform
