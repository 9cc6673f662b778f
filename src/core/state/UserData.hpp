#pragma once
// The holder of the one user record and the one offline queue of the process: each is loaded
// lazily from its file in the data directory on first use, saved explicitly by whoever changed
// it, and wiped at sign-out. Files are replaced atomically, so a crash leaves the old or the
// new file. A file that cannot be read is kept aside and a fresh record is used. The password
// and the token live in the credential store, keyed to the e-mail. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "core/net/MissedAPIs.hpp"
#include "core/state/User.hpp"
#include "engine/data/JsonTextCache.hpp"
#include "engine/data/RecordFile.hpp"
#include "engine/data/Result.hpp"

class UserData {
public:
    static constexpr const char* USER_FILE_NAME = "User.dat";
    static constexpr const char* MISSED_API_FILE_NAME = "MissedAPI.dat";

    static ::User& User();
    static ::MissedAPIs& MissedAPIs();
    static engine::data::Result<void> SaveUser();
    static engine::data::Result<void> SaveMissedAPIs();
    // Sign-out: preferences cleared, both files and the stored secrets deleted, the user's
    // directory removed, and both cached records dropped.
    static void DeleteAll();

    // The password kept for silent sign-in, as the credential store holds it now.
    static std::string StoredPassword();

    // The generic writer and reader used by the operations above, for any record type. A file
    // names the type of the record it holds, and Load fails on a file of another type.
    template <class T>
    static engine::data::Result<void> Save(const std::string& fileName, const T& record) {
        return engine::data::save_record(PathOf(fileName), RecordType<T>(), record);
    }
    template <class T>
    static engine::data::Result<T> Load(const std::string& fileName) {
        return engine::data::load_record<T>(PathOf(fileName), RecordType<T>());
    }

    // The type name written into a record's file: "User" and "MissedAPIs" for the two files
    // of the app, the compiler's name of the type for any other record.
    template <class T>
    static std::string_view RecordType() {
        if constexpr (std::is_same_v<T, ::User>) return "User";
        else if constexpr (std::is_same_v<T, ::MissedAPIs>) return "MissedAPIs";
        else return typeid(T).name();
    }

    // Drops the cached records without touching files (tests simulate a restart with it).
    static void ForgetCache();

    // Told when saving the user record or the queue fails (a full disk, an I/O error), with
    // the text to show the user; it answers whether the user was told, and once told it is not
    // told again until a save has worked. The screens' shared pop-up sets it; the files on disk
    // keep their last good version.
    static inline std::function<bool(const std::string& message)> onSaveFailed;
    static constexpr const char* kSaveFailedMessage =
        "Your latest progress could not be saved on this device: its storage may be full. Please "
        "free some space. Everything saved before is kept.";

private:
    static std::filesystem::path PathOf(const std::string& fileName);
    // Tells onSaveFailed of a failed save once, and re-arms after a save that worked.
    static engine::data::Result<void> Noted(engine::data::Result<void> saved);
    static inline bool saveFailureShown_ = false;
    static inline std::unique_ptr<::User> user;
    // The texts of the saved paintings and journal entries as last written: a save writes
    // again only those that changed. Dropped with the record.
    static inline engine::json::JsonTextCache<PaintingInfo, Entry> userTexts_;
    static inline std::unique_ptr<::MissedAPIs> missedAPIs;
};
