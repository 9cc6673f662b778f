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
#include "engine/data/JsonTree.hpp"
#include "engine/data/JsonTreeReader.hpp"
#include "engine/data/JsonTextCache.hpp"
#include "engine/data/JsonWriter.hpp"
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
    // The same into `out`, replacing what it held (its buffer is kept).
    static void encode_into(std::string& out, std::string_view type_name, int version, std::string_view payload);
    // Checks the header, length and checksum; fails with ErrorKind::Corrupt otherwise.
    static Result<Contents> decode(std::string_view bytes);
    static std::uint32_t crc32(std::string_view bytes);

    // Atomic write of an encoded record; on failure logs "Failed to serialize. Reason: ...".
    static Result<void> save_payload(const std::filesystem::path& path, std::string_view type_name,
                                     int version, std::string_view payload);
    // The same for a payload written into `buffer` after kHeaderRoom bytes of room: the header
    // is put just before the payload (no copy of the payload is made). The room's bytes, and
    // those of the header, are overwritten.
    static constexpr std::size_t kHeaderRoom = 128;
    static Result<void> save_framed(const std::filesystem::path& path, std::string_view type_name,
                                    int version, std::string& buffer);
    // Reads, checks and parses; a missing file fails with ErrorKind::NotFound and no log line,
    // any other failure logs "Failed to deserialize. Reason: ..." and is ErrorKind::Corrupt
    // (or Failed for an I/O error).
    static Result<json::Json> load_payload(const std::filesystem::path& path,
                                           std::string_view type_name);
    // The same, parsed into `tree` (which load_record reads records from).
    static Result<void> load_tree(const std::filesystem::path& path, std::string_view type_name,
                                  json::JsonTree& tree);
    // Logs the deserialize failure line and returns the error.
    static Error deserialize_failure(Error error);

  private:
    // The header for `payload`, into `out` (replacing what it held).
    static void header_into(std::string& out, std::string_view type_name, int version, std::string_view payload);
    static Result<void> checked_type_name(std::string_view type_name);
    struct View {
        std::string_view type_name;
        int version = 0;
        std::string_view payload;
    };
    static Result<View> decode_view(std::string_view bytes);
    // Reads the file and checks its header for `type_name`; gives the bytes, whose JSON starts
    // at `payload_at`.
    static Result<std::string> read_checked(const std::filesystem::path& path, std::string_view type_name,
                                            std::size_t& payload_at);
};

// Writes the record's JSON straight into a buffer kept from save to save; `cache` (see
// JsonTextCache.hpp) lets elements that did not change since the last save be copied.
template <class T, class Cache>
Result<void> save_record(const std::filesystem::path& path, std::string_view type_name,
                         const T& record, Cache& cache, int version = 1) {
    thread_local std::string bytes;
    bytes.assign(RecordFile::kHeaderRoom, '\0');
    json::append_text(bytes, record, cache);
    return RecordFile::save_framed(path, type_name, version, bytes);
}

template <class T>
Result<void> save_record(const std::filesystem::path& path, std::string_view type_name,
                         const T& record, int version = 1) {
    json::NoTextCache none;
    return save_record(path, type_name, record, none, version);
}

template <class T>
Result<T> load_record(const std::filesystem::path& path, std::string_view type_name) {
    // A record is loaded once a run or so: the parser's buffers go with the tree.
    json::JsonTree tree;
    if (auto loaded = RecordFile::load_tree(path, type_name, tree); !loaded) return loaded.full_error();
    T record{};
    if (!json::read_tree(tree, json::JsonTree::root(), record))
        return RecordFile::deserialize_failure(
            Error::corrupt(path.string() + " does not hold a " + std::string(type_name)));
    return record;
}

// Renames an unreadable file to "<name>.corrupt-<local date-time>" beside it, so nothing the
// user made is deleted; logs the new name. Returns the new path.
Result<std::filesystem::path> keep_aside(const std::filesystem::path& path);

}  // namespace engine::data
