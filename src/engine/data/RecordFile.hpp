#pragma once
// RecordFile: self-describing files holding one record graph, for the user record and the
// offline queue. Main-thread helpers with no state of their own; any caller may use them.
//
// A file is a short text header followed by the record's JSON:
//
//     WISP-RECORD 1
//     type: User
//     version: 1
//     length: 1234
//     crc32: 0a1b2c3d
//
//     {"name":"...", ...}
//
// The length and checksum of the JSON catch truncated and damaged files; the type name keeps a
// file of one record type from being read as another. Files are replaced atomically.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/data/Console.hpp"
#include "engine/data/Json.hpp"
#include "engine/data/Result.hpp"

namespace engine::data {

class RecordFile {
  public:
    struct Contents {
        std::string type_name;
        int version = 0;
        std::string payload;  // the JSON text
    };

    static std::string encode(std::string_view type_name, int version, std::string_view payload);
    // Checks the header, length and checksum; fails with ErrorKind::Corrupt otherwise.
    static Result<Contents> decode(std::string_view bytes);
    static std::uint32_t crc32(std::string_view bytes);

    // Atomic write of an encoded record; on failure logs "Failed to serialize. Reason: ...".
    static Result<void> save_payload(const std::filesystem::path& path, std::string_view type_name,
                                     int version, std::string_view payload);
    // Reads, checks and parses; a missing file fails with ErrorKind::NotFound and no log line,
    // any other failure logs "Failed to deserialize. Reason: ..." and is ErrorKind::Corrupt
    // (or Failed for an I/O error).
    static Result<json::Json> load_payload(const std::filesystem::path& path,
                                           std::string_view type_name);
    // Logs the deserialize failure line and returns the error.
    static Error deserialize_failure(Error error);
};

template <class T>
Result<void> save_record(const std::filesystem::path& path, std::string_view type_name,
                         const T& record, int version = 1) {
    return RecordFile::save_payload(path, type_name, version, json::to_text(record));
}

template <class T>
Result<T> load_record(const std::filesystem::path& path, std::string_view type_name) {
    auto payload = RecordFile::load_payload(path, type_name);
    if (!payload) return payload.full_error();
    T record{};
    if (!json::read(*payload, record))
        return RecordFile::deserialize_failure(
            Error::corrupt(path.string() + " does not hold a " + std::string(type_name)));
    return record;
}

// Renames an unreadable file to "<name>.corrupt-<local date-time>" beside it, so nothing the
// user made is deleted; logs the new name. Returns the new path.
Result<std::filesystem::path> keep_aside(const std::filesystem::path& path);

}  // namespace engine::data
