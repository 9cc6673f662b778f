#pragma once
// The service's outgoing mail: each mail becomes one .eml file (RFC 5322 text) in the outbox
// directory, written atomically, for a mail relay or a person to pick up. Thread-safe.

#include <filesystem>
#include <string>

namespace wisp::service {

class Outbox {
  public:
    Outbox(std::filesystem::path directory, std::string from);

    // Writes the mail; the file's path, or empty when it could not be written.
    std::filesystem::path send(const std::string& to, const std::string& subject,
                               const std::string& body);

    const std::filesystem::path& directory() const { return directory_; }

  private:
    std::filesystem::path directory_;
    std::string from_;
};

}  // namespace wisp::service
