/*
 * Puts a layer in front of SQLite's default VFS that passes file work through but steps in at each
 * sync of a database or its write-ahead log. There it can delay or fail a log sync, counts the log
 * syncs that succeed, and remembers what the file held when the sync began. Those remembered
 * contents can be written to a folder as the state that would survive a crash. The callbacks find
 * the one live object through a static pointer, and connections must be closed before that object
 * is destroyed.
 */
#include "CountingVfs.hpp"

#include <sqlite3.h>

#include <fstream>
#include <stdexcept>
#include <thread>

// SQLite calls plain functions, so the static callbacks reach the object through this pointer; it
// is null when there is none.
CountingVfs* CountingVfs::active_ = nullptr;

// Our file in front of the real one, which lives in the bytes right after it.
struct CountingVfs::File {
    // This must stay the first member, because SQLite's sqlite3_file pointer is cast to File and
    // back.
    sqlite3_file base;
    sqlite3_file* real;
    bool wal;
    bool kept;  // a database or log, whose synced content is kept
    // A raw pointer, because SQLite hands over plain memory and runs no constructor or destructor
    // on it; the close callback deletes the string.
    std::string* path;
};

const sqlite3_io_methods* CountingVfs::methods() {
    // Everything but the sync goes straight to the real file.
    static const auto r = [](sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; };
    // The entries are matched by position, so they must keep the order of sqlite3_io_methods.
    // Version 3 tells SQLite that the shared memory and fetch entries are present.
    static const sqlite3_io_methods table = {
        3,
        [](sqlite3_file* f) {
            delete reinterpret_cast<File*>(f)->path;
            return r(f)->pMethods->xClose(r(f));
        },
        [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return r(f)->pMethods->xRead(r(f), p, n, o); },
        [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) { return r(f)->pMethods->xWrite(r(f), p, n, o); },
        [](sqlite3_file* f, sqlite3_int64 n) { return r(f)->pMethods->xTruncate(r(f), n); },
        &CountingVfs::sync,
        [](sqlite3_file* f, sqlite3_int64* n) { return r(f)->pMethods->xFileSize(r(f), n); },
        [](sqlite3_file* f, int l) { return r(f)->pMethods->xLock(r(f), l); },
        [](sqlite3_file* f, int l) { return r(f)->pMethods->xUnlock(r(f), l); },
        [](sqlite3_file* f, int* out) { return r(f)->pMethods->xCheckReservedLock(r(f), out); },
        [](sqlite3_file* f, int op, void* a) { return r(f)->pMethods->xFileControl(r(f), op, a); },
        [](sqlite3_file* f) { return r(f)->pMethods->xSectorSize(r(f)); },
        [](sqlite3_file* f) { return r(f)->pMethods->xDeviceCharacteristics(r(f)); },
        [](sqlite3_file* f, int i, int n, int e, void volatile** p) { return r(f)->pMethods->xShmMap(r(f), i, n, e, p); },
        [](sqlite3_file* f, int o, int n, int fl) { return r(f)->pMethods->xShmLock(r(f), o, n, fl); },
        [](sqlite3_file* f) { r(f)->pMethods->xShmBarrier(r(f)); },
        [](sqlite3_file* f, int d) { return r(f)->pMethods->xShmUnmap(r(f), d); },
        [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return r(f)->pMethods->xFetch(r(f), o, n, p); },
        [](sqlite3_file* f, sqlite3_int64 o, void* p) { return r(f)->pMethods->xUnfetch(r(f), o, p); },
    };
    return &table;
}

int CountingVfs::sync(sqlite3_file* f, int flags) {
    auto* file = reinterpret_cast<File*>(f);
    sqlite3_file* real = file->real;
    CountingVfs* vfs = active_;
    if (!file->kept || !vfs) return real->pMethods->xSync(real, flags);
    // The exchange clears the request, so one log sync fails for each request. The log test comes
    // first so that a database sync cannot use it up.
    if (file->wal && vfs->failNext_.exchange(false)) return SQLITE_IOERR_FSYNC;
    // What the file holds as the sync starts is what the sync makes durable.
    std::string content;
    sqlite3_int64 size = 0;
    if (real->pMethods->xFileSize(real, &size) == SQLITE_OK && size > 0) {
        content.resize(static_cast<size_t>(size));
        if (real->pMethods->xRead(real, content.data(), static_cast<int>(size), 0) != SQLITE_OK)
            content.clear();
    }
    // The content was read before this wait, so writes that arrive during it are not taken for
    // durable.
    if (file->wal && vfs->syncDelay_.count() > 0) std::this_thread::sleep_for(vfs->syncDelay_);
    const int rc = real->pMethods->xSync(real, flags);
    // After a failed sync the earlier image stays and nothing is counted.
    if (rc != SQLITE_OK) return rc;
    if (file->wal) ++vfs->walSyncs_;
    std::lock_guard lock(vfs->imagesMutex_);
    vfs->images_[*file->path] = std::move(content);
    return rc;
}

void CountingVfs::writeDurableImage(const std::filesystem::path& file,
                                    const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::lock_guard lock(imagesMutex_);
    for (const std::string suffix : {"", "-wal"}) {
        const std::string path = std::filesystem::absolute(file).string() + suffix;
        auto it = images_.find(path);
        // A file that has had no successful sync gets no output file at all.
        if (it == images_.end()) continue;
        std::ofstream out(folder / (file.filename().string() + suffix), std::ios::binary);
        out.write(it->second.data(), static_cast<std::streamsize>(it->second.size()));
    }
}

CountingVfs::CountingVfs(std::chrono::milliseconds syncDelay)
    : real_(sqlite3_vfs_find(nullptr)), vfs_(new sqlite3_vfs(*real_)), syncDelay_(syncDelay) {
    if (active_) throw std::logic_error("one CountingVfs at a time");
    // SQLite allocates this many bytes per open file: our File, then the room the real VFS needs.
    vfs_->szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_->zName = "wisp-counting";
    vfs_->pNext = nullptr;
    vfs_->xOpen = &CountingVfs::open;
    active_ = this;
    // The 1 makes this the default VFS, so connections that name none go through it.
    sqlite3_vfs_register(vfs_, 1);
}

CountingVfs::~CountingVfs() {
    sqlite3_vfs_unregister(vfs_);
    sqlite3_vfs_register(real_, 1);
    active_ = nullptr;
    delete vfs_;
}

int CountingVfs::open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // SQLite calls close even after a failed open if the methods are set, so they stay null until
    // the real open has run.
    file->base.pMethods = nullptr;
    if (!active_) return SQLITE_CANTOPEN;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->wal = (flags & SQLITE_OPEN_WAL) != 0;
    file->kept = (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_DB)) != 0 && name;
    file->path = nullptr;
    const int rc = active_->real_->xOpen(active_->real_, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? methods() : nullptr;
    // The string is made just when the methods are set, since otherwise no close would come to
    // delete it.
    if (file->base.pMethods)
        file->path = new std::string(file->kept ? std::filesystem::absolute(name).string() : "");
    return rc;
}
