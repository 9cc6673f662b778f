#pragma once
// Creation of the service's own folders and database file so that only the owner can read
// them: folders the service makes get 0700, a database file it makes gets 0600 (SQLite gives
// its journal files the database's mode). Folders that already exist, such as the parents of
// the data directory, are left as they are. Any thread.

#include <filesystem>
#include <system_error>

namespace wisp::service {

// Makes `dir` and every missing parent with mode 0700.
void createPrivateDirectories(const std::filesystem::path& dir, std::error_code& ec);
// Makes `file` empty with mode 0600 when it is missing (its folder first, 0700), and narrows an
// existing one to 0600.
void preparePrivateFile(const std::filesystem::path& file, std::error_code& ec);

}  // namespace wisp::service
