#pragma once
// CredentialStore: the protected credential storage. Owns two files in the data directory:
// "credentials.key" (a random 32-byte key, mode 0600) and "credentials" (the e-mail to
// password table, encrypted and authenticated with libsodium's crypto_secretbox). Passwords
// are encrypted in memory before anything is written, so none touches the disk in the clear.
// Main thread; not locked.
//
// A key file that other users could read is treated as exposed: the key and the passwords it
// protected are dropped and a new key is made (the user signs in again). A key file that
// belongs to another user, or one that is not a plain file, is refused. Every password that
// passes through here is registered with Console::protect.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/Result.hpp"

namespace engine::platform {

class CredentialStore {
  public:
    static constexpr std::string_view KeyFileName = "credentials.key";
    static constexpr std::string_view FileName = "credentials";

    explicit CredentialStore(std::filesystem::path dir);

    // The store in DataDirectory.
    static CredentialStore& shared();
    // Re-binds the shared store to the current data directory (after DataDirectory::set).
    static void reset_shared();

    engine::data::Result<void> set(std::string_view email, std::string_view password);
    // The stored password, or nothing when none is stored or the store cannot be read.
    std::optional<std::string> get(std::string_view email);
    engine::data::Result<void> erase(std::string_view email);
    // Removes every entry and the key.
    engine::data::Result<void> erase_all();

    std::filesystem::path key_file() const { return dir_ / KeyFileName; }
    std::filesystem::path file() const { return dir_ / FileName; }

  private:
    std::filesystem::path dir_;
};

}  // namespace engine::platform
