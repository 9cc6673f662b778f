/*
 * Frames a payload with a text header (a magic line, then type, version, length and CRC-32 lines,
 * then an empty line) and checks that frame again on reading. Saving goes from the type name check
 * through the header to AtomicFile::replace. Loading reads the file, decodes the frame, compares
 * the type name and then hands the payload to a JSON parser. Failures come back as errors and are
 * also logged on the way, except that a missing file is returned without a log line. keep_aside()
 * renames an unreadable file so that its bytes are kept.
 */
#include "engine/data/RecordFile.hpp"

#include <libdeflate.h>

#include <charconv>
#include <cstdio>
#include <system_error>

#include "engine/data/AtomicFile.hpp"
#include "engine/data/DateTime.hpp"

namespace engine::data {

namespace {

constexpr std::string_view kMagic = "WISP-RECORD 1";

// The whole text must be the number: "12" is read, while "12x" fails because from_chars stops
// before the end, and " 12" or "+12" fails at its first character. A value too large for Int fails
// through ec.
template <class Int>
bool parse_number(std::string_view text, Int& out, int base = 10) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::uint32_t RecordFile::crc32(std::string_view bytes) {
    // libdeflate's CRC-32 (zlib's polynomial and values) folds with carry-less multiplies
    // where the processor has them, several times faster than zlib's.
    return libdeflate_crc32(0, bytes.data(), bytes.size());
}

std::string RecordFile::encode(std::string_view type_name, int version, std::string_view payload) {
    std::string out;
    encode_into(out, type_name, version, payload);
    return out;
}

// Replaces whatever `out` held, so `payload` must not point into `out`. For a two-byte payload the
// length line reads "length: 2"; the checksum is padded to eight hex digits, the width
// decode_view() insists on.
void RecordFile::header_into(std::string& out, std::string_view type_name, int version, std::string_view payload) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", crc32(payload));
    out.clear();
    out += kMagic;
    out += "\ntype: ";
    out += type_name;
    out += "\nversion: " + std::to_string(version);
    out += "\nlength: " + std::to_string(payload.size());
    out += "\ncrc32: ";
    out += crc;
    out += "\n\n";
}

void RecordFile::encode_into(std::string& out, std::string_view type_name, int version, std::string_view payload) {
    header_into(out, type_name, version, payload);
    out.reserve(out.size() + payload.size());
    out += payload;
}

// The view's type name and payload point into `bytes`, which must outlive it. Nothing is returned
// until the header, the length and the checksum have all been accepted.
Result<RecordFile::View> RecordFile::decode_view(std::string_view bytes) {
    if (bytes.empty()) return Error::corrupt("the file is empty");
    std::size_t pos = 0;
    // A line counts only when its newline is present, so a header cut off in the middle of a line
    // is reported as cut short and not read as a shorter value.
    auto next_line = [&](std::string_view& line) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) return false;
        line = bytes.substr(pos, end - pos);
        pos = end + 1;
        return true;
    };
    std::string_view line;
    if (!next_line(line) || line != kMagic) return Error::corrupt("not a record file");

    View contents;
    bool have_type = false, have_version = false, have_length = false, have_crc = false;
    std::size_t length = 0;
    std::uint32_t crc = 0;
    for (;;) {
        if (!next_line(line)) return Error::corrupt("the header is cut short");
        // The empty line ends the header and leaves `pos` on the first payload byte. Newlines
        // inside the payload are therefore never taken for header lines.
        if (line.empty()) break;
        std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) return Error::corrupt("a header line is damaged");
        std::string_view key = line.substr(0, colon), value = line.substr(colon + 2);
        if (key == "type") {
            contents.type_name = value;
            have_type = true;
        } else if (key == "version") {
            have_version = parse_number(value, contents.version);
            if (!have_version) return Error::corrupt("the version is damaged");
        } else if (key == "length") {
            have_length = parse_number(value, length);
            if (!have_length) return Error::corrupt("the length is damaged");
        } else if (key == "crc32") {
            have_crc = value.size() == 8 && parse_number(value, crc, 16);
            if (!have_crc) return Error::corrupt("the checksum is damaged");
        }
        // Other keys belong to later writers of the format and are skipped.
    }
    if (!have_type || !have_version || !have_length || !have_crc)
        return Error::corrupt("the header lacks a field");
    std::string_view payload = bytes.substr(pos);
    // The size is compared before the checksum so that a cut file gets its own message: with
    // "length: 10" and 7 bytes left, the error says 7 of 10 bytes.
    if (payload.size() < length)
        return Error::corrupt("the file is truncated (" + std::to_string(payload.size()) + " of " +
                              std::to_string(length) + " bytes)");
    if (payload.size() > length) return Error::corrupt("the file has trailing bytes");
    if (crc32(payload) != crc) return Error::corrupt("the checksum does not match");
    contents.payload = payload;
    return contents;
}

// Copies the name and payload out of the view, so the result does not depend on `bytes`
// afterwards.
Result<RecordFile::Contents> RecordFile::decode(std::string_view bytes) {
    auto view = decode_view(bytes);
    if (!view) return view.full_error();
    return Contents{std::string(view->type_name), view->version, std::string(view->payload)};
}

// Logs the error and hands it back, so a caller can report and return in one statement.
Error RecordFile::deserialize_failure(Error error) {
    Console::error("Failed to deserialize. Reason: " + error.message);
    return error;
}

// The name is written raw into the type line. A newline in it would end that line early, and the
// rest would be read back as further header lines.
Result<void> RecordFile::checked_type_name(std::string_view type_name) {
    if (type_name.empty() || type_name.find('\n') != std::string_view::npos)
        return Error::failed("the record type name is empty or spans lines");
    return {};
}

Result<void> RecordFile::save_payload(const std::filesystem::path& path, std::string_view type_name,
                                      int version, std::string_view payload) {
    Result<void> result = checked_type_name(type_name);
    if (result) {
        // The buffer keeps its capacity from one save to the next on the same thread, which spares
        // an allocation when records of similar size are written repeatedly.
        thread_local std::string bytes;
        encode_into(bytes, type_name, version, payload);
        result = AtomicFile::replace(path, bytes);
    }
    if (!result) Console::error("Failed to serialize. Reason: " + result.error());
    return result;
}

// Saves without copying the payload. The caller leaves the first kHeaderRoom bytes of `buffer`
// free and puts the payload after them; a shorter buffer makes substr throw. The free bytes are
// overwritten, the payload is not.
Result<void> RecordFile::save_framed(const std::filesystem::path& path, std::string_view type_name,
                                     int version, std::string& buffer) {
    Result<void> result = checked_type_name(type_name);
    if (result) {
        const std::string_view payload = std::string_view(buffer).substr(kHeaderRoom);
        std::string header;
        header_into(header, type_name, version, payload);
        // save_payload() builds the frame in another buffer and logs its own failure, so returning
        // here directly avoids a second log line.
        if (header.size() > kHeaderRoom) return save_payload(path, type_name, version, payload);  // a long name
        // The header is set flush against the payload, leaving the unused room in front of it. If
        // the room were 100 bytes and the header 80, the file would start at byte 20 of the
        // buffer.
        const std::size_t start = kHeaderRoom - header.size();
        buffer.replace(start, header.size(), header);
        result = AtomicFile::replace(path, std::string_view(buffer).substr(start));
    }
    if (!result) Console::error("Failed to serialize. Reason: " + result.error());
    return result;
}

// Returns the whole file and sets `payload_at` to the payload's offset in it, once the frame and
// the type name have passed. On failure `payload_at` is left as it was.
Result<std::string> RecordFile::read_checked(const std::filesystem::path& path, std::string_view type_name,
                                             std::size_t& payload_at) {
    auto bytes = AtomicFile::read_file(path);
    if (!bytes) {
        // A missing file is returned unlogged, so the caller can tell it apart with not_found()
        // and decide what it means.
        if (bytes.not_found()) return bytes.full_error();
        return deserialize_failure(bytes.full_error());
    }
    auto contents = decode_view(*bytes);
    if (!contents)
        return deserialize_failure(Error::corrupt(path.string() + ": " + contents.error()));
    if (contents->type_name != type_name)
        return deserialize_failure(Error::corrupt(path.string() + " holds a " +
                                                  std::string(contents->type_name) + ", not a " +
                                                  std::string(type_name)));
    // An offset is handed out because moving the string may move its characters, as with a short
    // string stored inside the object, which would leave a view dangling.
    payload_at = static_cast<std::size_t>(contents->payload.data() - bytes->data());
    return std::move(*bytes);
}

Result<json::Json> RecordFile::load_payload(const std::filesystem::path& path,
                                            std::string_view type_name) {
    std::size_t payload_at = 0;
    auto bytes = read_checked(path, type_name, payload_at);
    // read_checked() has already logged what needed logging, so the error is passed on as it is.
    if (!bytes) return bytes.full_error();
    auto parsed = json::parse(std::string_view(*bytes).substr(payload_at));
    if (!parsed)
        return deserialize_failure(Error::corrupt(path.string() + ": the payload is not JSON"));
    return std::move(*parsed);
}

// The tree's strings lie in the parser's own buffer, so the file's bytes may be freed on return
// while the tree stays usable.
Result<void> RecordFile::load_tree(const std::filesystem::path& path, std::string_view type_name,
                                   json::JsonTree& tree) {
    std::size_t payload_at = 0;
    auto bytes = read_checked(path, type_name, payload_at);
    if (!bytes) return bytes.full_error();
    // The payload runs to the end of the bytes; what lies beyond it in their buffer may be read.
    if (!tree.parse(std::string_view(*bytes).substr(payload_at), bytes->capacity() - bytes->size()))
        return deserialize_failure(Error::corrupt(path.string() + ": the payload is not JSON"));
    return {};
}

// Renames the file within its own folder and returns the new path: "a.rec" becomes
// "a.rec.corrupt-" plus the local stamp. If the rename fails, the error is logged and returned.
Result<std::filesystem::path> keep_aside(const std::filesystem::path& path) {
    const DateTime now = DateTime::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(),
                  now.Day(), now.Hour(), now.Minute(), now.Second());
    const std::string base = path.filename().string() + ".corrupt-" + stamp;
    std::filesystem::path target = path.parent_path() / base;
    std::error_code ec;
    // Tries the plain name, then "-2", "-3" and so on, as two files kept in the same second share
    // a stamp. symlink_status does not follow links, so a link whose target is gone still counts
    // as a taken name.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n)
        target = path.parent_path() / (base + "-" + std::to_string(n));
    std::filesystem::rename(path, target, ec);
    if (ec) {
        Console::error("Could not keep aside the unreadable file " + path.string() + ": " +
                       ec.message());
        return Error::failed("cannot rename " + path.string() + ": " + ec.message());
    }
    Console::warning("Kept the unreadable file " + path.string() + " aside as " +
                     target.filename().string());
    return target;
}

}  // namespace engine::data
