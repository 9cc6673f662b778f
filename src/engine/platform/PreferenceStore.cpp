/*
 * Keeps typed values in a map that is filled from a JSON file on construction and written back by
 * save. Setters and deletions raise dirty_, and save does nothing while it is down, so changes
 * reach the disk only through a save that succeeds. Each store guards its map and flag with its
 * own mutex, while a separate global mutex guards the creation and dropping of the shared store.
 */
#include "engine/platform/PreferenceStore.hpp"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/Json.hpp"
#include "engine/data/RecordFile.hpp"
#include "engine/platform/DataDirectory.hpp"

namespace engine::platform {

using engine::data::AtomicFile;
using engine::data::Console;
using engine::json::Json;

namespace {

std::mutex g_shared_mutex;
std::unique_ptr<PreferenceStore> g_shared;

}  // namespace

// load takes no lock, since no other thread can know the object while it is being constructed.
PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

PreferenceStore& PreferenceStore::shared() {
    std::lock_guard lock(g_shared_mutex);
    if (!g_shared) g_shared = std::make_unique<PreferenceStore>(DataDirectory::file(FileName));
    return *g_shared;
}

// This destroys the store, so a reference obtained earlier from shared() must not be used
// afterwards.
void PreferenceStore::reset_shared() {
    std::lock_guard lock(g_shared_mutex);
    g_shared.reset();
}

void PreferenceStore::load() {
    auto text = AtomicFile::read_file(file_);
    if (!text) {
        if (text.not_found()) return;
        Console::error("Could not read the preferences: " + text.error());
        (void)engine::data::keep_aside(file_);
        // The store stays empty with dirty_ down, so save writes no new file until something is
        // set or deleted.
        return;
    }
    auto j = engine::json::parse(*text);
    if (!j || !j->is_object()) {
        Console::error("The preference file " + file_.string() + " is damaged; starting empty");
        (void)engine::data::keep_aside(file_);
        return;
    }
    for (auto it = j->begin(); it != j->end(); ++it) {
        const Json& v = it.value();
        if (v.is_number_integer()) {
            // Values that no int can hold were not written by this store; they are skipped.
            std::int64_t n = v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX
                                 ? INT64_MAX
                                 : v.get<std::int64_t>();
            // The cap on large unsigned values matters here: converted directly,
            // 18446744073709551615 would become -1 and pass this test. Capped to INT64_MAX, it
            // lies above the int range and is skipped.
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                values_[it.key()] = static_cast<int>(n);
        } else if (v.is_number_float()) {
            // Likewise a number no float can hold: kept as infinity it would be saved as null.
            const double d = v.get<double>();
            if (std::fabs(d) <= std::numeric_limits<float>::max())
                values_[it.key()] = static_cast<float>(d);
        } else if (v.is_string()) {
            // Booleans, nulls, arrays and objects match no branch and are left out, so the next
            // save that writes drops them from the file.
            values_[it.key()] = v.get<std::string>();
        }
    }
}

int PreferenceStore::get_int(std::string_view key, int fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // get_if gives null when the key holds another type, so a value stored by set_float yields the
    // fallback here, with no conversion.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float PreferenceStore::get_float(std::string_view key, float fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string PreferenceStore::get_string(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

void PreferenceStore::set_int(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), value);
    // The flag goes up even when the new value equals the old one.
    dirty_ = true;
}

void PreferenceStore::set_float(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

void PreferenceStore::set_string(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), std::string(value));
    dirty_ = true;
}

// True for a value of whatever type, so a getter of another type can still return its fallback for
// this key.
bool PreferenceStore::has_key(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void PreferenceStore::delete_key(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Deleting an absent key leaves dirty_ alone and causes no write, unlike delete_all, which
    // raises it even on an empty store.
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void PreferenceStore::delete_all() {
    std::lock_guard lock(mutex_);
    values_.clear();
    dirty_ = true;
}

bool PreferenceStore::has_unsaved_changes() const {
    std::lock_guard lock(mutex_);
    return dirty_;
}

engine::data::Result<void> PreferenceStore::save() {
    // The lock is held through the file write, so no setter can slip in a change that clearing
    // dirty_ would then hide; other callers wait meanwhile.
    std::lock_guard lock(mutex_);
    if (!dirty_) return {};
    Json object = Json::object();
    for (const auto& entry : values_) {
        std::visit([&](const auto& v) { object[entry.first] = v; }, entry.second);
    }
    auto written = AtomicFile::replace(file_, engine::json::dump(object, 1));
    if (!written) {
        Console::error("Could not save the preferences: " + written.error());
        // dirty_ stays up after a failure, so a later save tries again.
        return written;
    }
    dirty_ = false;
    return {};
}

}  // namespace engine::platform
