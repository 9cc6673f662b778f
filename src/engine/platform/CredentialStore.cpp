/*
 * Keeps passwords in one encrypted file, sealed with a random key held in a second file. Setting,
 * getting and erasing an entry each start libsodium, load the key and decrypt the whole JSON
 * table; a change then seals the table again and replaces the file. No key or table is cached
 * between calls. Storing a password creates a missing key, while reading and erasing do not. An
 * unreadable table makes a read return nothing, but a change sets it aside and starts from an
 * empty one.
 */
#include "engine/platform/CredentialStore.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/Json.hpp"
#include "engine/data/RecordFile.hpp"
#include "engine/platform/DataDirectory.hpp"

namespace engine::platform {

using engine::data::AtomicFile;
using engine::data::Console;
using engine::data::Error;
using engine::data::Result;
using engine::json::Json;

namespace {

// Leads the credential file, so that a file of another kind or layout is rejected before any
// decryption.
constexpr std::string_view kMagic = "WISP-CRED1";

std::unique_ptr<CredentialStore> g_shared;

// Wipes its bytes when destroyed. The declared destructor means there is no implicit move, so
// handing a key on may copy it, and each copy wipes itself.
struct Key {
    std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
    Key() = default;
    Key(const Key&) = default;
    Key& operator=(const Key&) = default;
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

// sodium_memzero is used because a compiler may drop an ordinary clearing of memory that is not
// read again.
void wipe(std::string& s) {
    if (!s.empty()) sodium_memzero(s.data(), s.size());
    s.clear();
}

Result<void> ready() {
    // sodium_init returns 1 when the library is already running, so calling this before each
    // operation is fine.
    if (sodium_init() < 0) return Error::failed("libsodium could not start");
    return {};
}

Result<Key> make_key(const CredentialStore& store) {
    Key key;
    // The old table is set aside before the new key is written. In the other order, a stop in
    // between would leave a key beside entries it cannot open.
    randombytes_buf(key.bytes.data(), key.bytes.size());
    // Entries sealed with a key that no longer exists can never be opened again.
    if (std::filesystem::exists(store.file())) (void)engine::data::keep_aside(store.file());
    auto written = AtomicFile::replace(
        store.key_file(),
        std::string_view(reinterpret_cast<const char*>(key.bytes.data()), key.bytes.size()), 0600);
    if (!written) return Error::failed("cannot store the credential key: " + written.error());
    return key;
}

// Reads the key, checking that only its owner can reach it. Missing: NotFound unless create.
Result<Key> load_key(const CredentialStore& store, bool create) {
    const auto path = store.key_file();
    // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a symbolic link,
    // which is reported separately below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            if (create) return make_key(store);
            return Error::not_found("no credential key");
        }
        if (errno == ELOOP)
            return Error::failed("refusing the credential key " + path.string() +
                                 ": it is a symbolic link");
        return Error::failed("cannot open the credential key " + path.string() + ": " +
                             std::strerror(errno));
    }
    struct stat info {};
    // The checks use the open descriptor rather than the path, so they describe the same file that
    // is read later, even if the path is replaced meanwhile.
    const bool stat_ok = ::fstat(fd, &info) == 0;
    auto close_fd = [&] { ::close(fd); };
    if (!stat_ok || !S_ISREG(info.st_mode)) {
        close_fd();
        return Error::failed("refusing the credential key " + path.string() +
                             ": it is not a plain file");
    }
    if (info.st_uid != ::geteuid()) {
        close_fd();
        return Error::failed("refusing the credential key " + path.string() +
                             ": it belongs to another user");
    }
    // The mask keeps the group and other permission bits: mode 0640 leaves 040 and counts as
    // exposed, while 0600 leaves 0. A wrong size means the file cannot be a whole key.
    if ((info.st_mode & 077) != 0 || info.st_size != crypto_secretbox_KEYBYTES) {
        close_fd();
        const bool exposed = (info.st_mode & 077) != 0;
        Console::warning(std::string("The credential key ") + path.string() +
                         (exposed ? " could be read by other users" : " is damaged") +
                         "; stored passwords are dropped and a new key is made");
        // An exposed key's entries are removed, not kept: whoever read the key can open them.
        if (exposed)
            (void)AtomicFile::remove(store.file());
        else
            (void)engine::data::keep_aside(store.file());
        // The old key must be gone before a new one is made; if it cannot be removed, the caller
        // gets that error.
        if (auto removed = AtomicFile::remove(path); !removed) return removed.full_error();
        if (create) return make_key(store);
        return Error::not_found("no credential key");
    }
    Key key;
    std::size_t got = 0;
    // read may return fewer bytes than asked or be interrupted by a signal, so it is repeated
    // until the key is full. End of file or an error leaves got short, which is caught after the
    // loop.
    while (got < key.bytes.size()) {
        ssize_t n = ::read(fd, key.bytes.data() + got, key.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close_fd();
    if (got != key.bytes.size()) return Error::failed("cannot read the credential key");
    return key;
}

// The decrypted table; a missing file is an empty table.
Result<Json> load_entries(const CredentialStore& store, const Key& key) {
    auto sealed = AtomicFile::read_file(store.file());
    if (!sealed) {
        if (sealed.not_found()) return Json::object();
        return sealed.full_error();
    }
    // The file holds the magic, the nonce, then the authentication tag and ciphertext. With 10, 24
    // and 16 bytes for the first three, anything under 50 bytes is rejected, which also keeps the
    // plaintext size below from wrapping under zero.
    const std::size_t header = kMagic.size() + crypto_secretbox_NONCEBYTES;
    if (sealed->size() < header + crypto_secretbox_MACBYTES ||
        std::string_view(*sealed).substr(0, kMagic.size()) != kMagic)
        return Error::corrupt("the credential file is damaged");
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed->data() + kMagic.size());
    const auto* cipher = reinterpret_cast<const unsigned char*>(sealed->data() + header);
    const std::size_t cipher_size = sealed->size() - header;
    std::string plain(cipher_size - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified as part of opening, so a wrong key or a changed byte of ciphertext ends
    // here instead of yielding garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher,
                                   cipher_size, nonce, key.bytes.data()) != 0)
        return Error::corrupt("the credential file does not open with the key");
    auto table = engine::json::parse(plain);
    // Wiped before the result is looked at, so the text is cleared when parsing failed as well.
    wipe(plain);
    if (!table || !table->is_object()) return Error::corrupt("the credential table is damaged");
    return std::move(*table);
}

Result<void> save_entries(const CredentialStore& store, const Key& key, const Json& table) {
    // An empty table is stored as no file, which load_entries reads back as an empty table.
    if (table.empty()) return AtomicFile::remove(store.file());
    std::string plain = engine::json::dump(table);
    std::string sealed(
        kMagic.size() + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
        '\0');
    std::memcpy(sealed.data(), kMagic.data(), kMagic.size());
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data() + kMagic.size());
    // Each save draws a new nonce, because two tables sealed with the same key and nonce would
    // reveal how they differ. The nonce is not secret and is stored in the clear.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    // Writes the tag and ciphertext straight after the nonce; a 100-byte table makes a 150-byte
    // file.
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          key.bytes.data());
    wipe(plain);
    auto written = AtomicFile::replace(store.file(), sealed, 0600);
    if (!written) return Error::failed("cannot store the credentials: " + written.error());
    return {};
}

// Reads the table for a change; a damaged one is kept aside and replaced by an empty one.
Json entries_for_change(const CredentialStore& store, const Key& key) {
    // The caller gets a table to edit even when loading fails, so one damaged file does not block
    // later changes.
    auto table = load_entries(store, key);
    if (table) return std::move(*table);
    Console::warning("Stored credentials could not be read (" + table.error() + ")");
    (void)engine::data::keep_aside(store.file());
    return Json::object();
}

}  // namespace

CredentialStore::CredentialStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

// Made on the first call with the data directory of that moment. After reset_shared() earlier
// references are dangling, and the next call asks for the directory again.
CredentialStore& CredentialStore::shared() {
    if (!g_shared) g_shared = std::make_unique<CredentialStore>(DataDirectory::path());
    return *g_shared;
}

void CredentialStore::reset_shared() {
    g_shared.reset();
}

Result<void> CredentialStore::set(std::string_view email, std::string_view password) {
    // Comes first, ahead of the steps below that may log.
    Console::protect(password);
    if (auto ok = ready(); !ok) return ok;
    auto key = load_key(*this, true);
    if (!key) {
        Console::error("Could not store the password: " + key.error());
        return key.full_error();
    }
    Json table = entries_for_change(*this, *key);
    // Assigning through the key replaces an earlier password for the same email.
    table[std::string(email)] = std::string(password);
    auto saved = save_entries(*this, *key, table);
    if (!saved) Console::error("Could not store the password: " + saved.error());
    return saved;
}

std::optional<std::string> CredentialStore::get(std::string_view email) {
    if (!ready()) return std::nullopt;
    auto key = load_key(*this, false);
    if (!key) {
        // A missing key just means nothing has been stored, so it is not logged; other failures
        // are, and the caller sees nullopt either way.
        if (!key.not_found()) Console::error("Could not read the password: " + key.error());
        return std::nullopt;
    }
    auto table = load_entries(*this, *key);
    if (!table) {
        Console::warning("Stored credentials could not be read (" + table.error() + ")");
        return std::nullopt;
    }
    auto it = table->find(std::string(email));
    if (it == table->end() || !it->is_string()) return std::nullopt;
    std::string password = it->get<std::string>();
    Console::protect(password);
    return password;
}

Result<void> CredentialStore::erase(std::string_view email) {
    if (auto ok = ready(); !ok) return ok;
    auto key = load_key(*this, false);
    if (!key) {
        // Without its key the table cannot be opened by anyone; it goes too.
        if (key.not_found()) return AtomicFile::remove(file());
        return key.full_error();
    }
    Json table = entries_for_change(*this, *key);
    // An unknown email counts as success and skips the rewrite.
    if (!table.contains(std::string(email))) return {};
    table.erase(std::string(email));
    // Erasing the last entry leaves an empty table, so this removes the file; the key stays for
    // later use.
    return save_entries(*this, *key, table);
}

Result<void> CredentialStore::erase_all() {
    // The table goes first: if that fails, the key is kept and the entries can still be opened.
    if (auto removed = AtomicFile::remove(file()); !removed) return removed;
    return AtomicFile::remove(key_file());
}

}  // namespace engine::platform
