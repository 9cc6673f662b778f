/*
 * Creates folders and files that only their owner can open, reporting failures through `ec`, with
 * a file's folders made before the file itself.
 */
#include "service/PrivatePaths.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace wisp::service {

void createPrivateDirectories(const std::filesystem::path& dir, std::error_code& ec) {
    ec.clear();
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path p = dir; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        // A root is its own parent, so without this the walk would not end.
        if (p == p.parent_path()) break;
    }
    ec.clear();
    // Reverse order makes `a` before `a/b`; EEXIST covers a folder that appeared meanwhile.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return;
        }
}

void preparePrivateFile(const std::filesystem::path& file, std::error_code& ec) {
    ec.clear();
    if (file.has_parent_path()) createPrivateDirectories(file.parent_path(), ec);
    if (ec) return;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        ec = std::error_code(errno, std::generic_category());
        return;
    }
    // The mode given to open() applies to a new file alone, so an existing one is narrowed here.
    if (::fchmod(fd, 0600) != 0) ec = std::error_code(errno, std::generic_category());
    ::close(fd);
}

}  // namespace wisp::service
