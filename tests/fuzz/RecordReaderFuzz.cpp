// The readers of what the app keeps on disk: record files (User.dat, MissedAPI.dat) and the
// preference file. The first byte picks the reader, the rest is the file's content, or the
// JSON payload of a record file that gets a sound header and checksum (so mutations reach the
// record mapping past the checksum).
// Checks: nothing crashes or throws; a record file that decodes encodes back to the same
// header fields and payload; a decoded User or MissedAPIs payload loads through the real file
// reader; a preference file that loads saves to a file that loads to the same values.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzCheck.hpp"
#include "core/net/MissedAPIs.hpp"
#include "core/state/User.hpp"
#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/RecordFile.hpp"
#include "engine/platform/PreferenceStore.hpp"

namespace {

using engine::data::AtomicFile;
using engine::data::RecordFile;
using engine::platform::PreferenceStore;

std::filesystem::path g_dir;

void LoadRecord(std::string_view bytes, std::string_view type_name) {
    const auto file = g_dir / "record";
    if (!AtomicFile::replace(file, bytes)) return;
    if (type_name == "User")
        (void)engine::data::load_record<User>(file, "User");
    else
        (void)engine::data::load_record<MissedAPIs>(file, "MissedAPIs");
}

void CheckRecordFile(std::string_view bytes) {
    auto decoded = RecordFile::decode(bytes);
    if (!decoded) return;
    const std::string again = RecordFile::encode(decoded->type_name, decoded->version, decoded->payload);
    auto redecoded = RecordFile::decode(again);
    FUZZ_CHECK(redecoded.ok(), "an encoded record does not decode: %s", redecoded.error().c_str());
    FUZZ_CHECK(redecoded->type_name == decoded->type_name && redecoded->version == decoded->version &&
                   redecoded->payload == decoded->payload,
               "a record changes when encoded again");
    // Through the file layer, as the app reads its two files.
    LoadRecord(bytes, decoded->type_name);
}

void CheckPreferences(std::string_view bytes) {
    const auto file = g_dir / "prefs";
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
    std::filesystem::create_directories(g_dir, ec);
    if (!AtomicFile::replace(file, bytes)) return;
    PreferenceStore store(file);
    if (!std::filesystem::exists(file)) return;  // damaged: kept aside, the store is empty
    // A change makes save() write every value; a fresh store must read them all back.
    store.set_string("\x01fuzz", "x");
    FUZZ_CHECK(store.save().ok(), "preferences that loaded cannot be saved");
    PreferenceStore reread(file);
    const auto saved = AtomicFile::read_file(file);
    FUZZ_CHECK(saved.ok(), "the saved preferences cannot be read");
    FUZZ_CHECK(reread.get_string("\x01fuzz") == "x", "a saved value is lost");
    reread.set_string("\x01fuzz", "y");
    FUZZ_CHECK(reread.save().ok(), "saved preferences cannot be saved again");
    reread.set_string("\x01fuzz", "x");
    FUZZ_CHECK(reread.save().ok(), "saved preferences cannot be saved again");
    const auto resaved = AtomicFile::read_file(file);
    FUZZ_CHECK(resaved.ok() && *resaved == *saved, "preferences change when saved again:\n%s\n%s",
               saved->c_str(), resaved.ok() ? resaved->c_str() : "");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* shm = "/dev/shm";
    g_dir = std::filesystem::path(std::filesystem::is_directory(shm) ? shm : "/tmp") /
            ("wisp-fuzz-records-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_dir);
    engine::data::Console::set_enabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: CheckRecordFile(bytes); break;
        case 1: LoadRecord(RecordFile::encode("User", 1, bytes), "User"); break;
        case 2: LoadRecord(RecordFile::encode("MissedAPIs", 1, bytes), "MissedAPIs"); break;
        default: CheckPreferences(bytes); break;
    }
    return 0;
}
