#pragma once
// PreferenceStore: the key-value preference store (ints, floats, strings by key), kept in the
// file "prefs" of the data directory as a JSON object. Owns its values in memory; set_... and
// delete_... change memory only, and save() replaces the file atomically (the app calls it
// when going to the background). Main thread; calls are also safe from other threads.
//
// A value read as another type than it was stored with gives the fallback. A damaged file is
// kept aside (renamed, never deleted) and the store starts empty.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "engine/data/Result.hpp"

namespace engine::platform {

class PreferenceStore {
  public:
    static constexpr std::string_view FileName = "prefs";

    // Loads the file now; a missing file is an empty store.
    explicit PreferenceStore(std::filesystem::path file);

    // The process's store in DataDirectory, loaded on first use.
    static PreferenceStore& shared();
    // Drops the shared store so the next shared() loads from the current data directory
    // (after DataDirectory::set in tests). Unsaved changes are lost.
    static void reset_shared();

    int get_int(std::string_view key, int fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view fallback = "") const;
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    bool has_key(std::string_view key) const;
    void delete_key(std::string_view key);
    void delete_all();

    // Writes the store when it changed since it was loaded or last saved.
    engine::data::Result<void> save();
    bool has_unsaved_changes() const;
    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<int, float, std::string>;

    void load();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace engine::platform
