#pragma once
// Paintings: the painting record at its three stages (words after a meditation, the image
// before painting on, the end of a painting session), the user's list of paintings with the
// address of their files, and the plain download of one file. Files lie under a random
// per-user folder, so the download needs no token but nobody can guess another user's
// files. Built once by Service; handlers run on worker threads.

#include <filesystem>
#include <vector>

#include "service/Call.hpp"
#include "service/ServiceContext.hpp"

namespace wisp::service {

class PaintingApi {
  public:
    explicit PaintingApi(ServiceContext& context);
    const std::vector<Route>& routes() const { return routes_; }

    // Whether a painting name is a plain file name this service stores ("_05_03_2026_18_04_09
    // .png" and the like): no folder part, no leading dot, ends in .png.
    static bool isPlainName(const std::string& name);

  private:
    Reply save(Call& call);
    Reply list(Call& call);
    Reply download(Call& call);

    std::string filesKey(Call& call) const;
    // Writes the bytes to the file atomically (temporary file, fsync, rename, fsync folder).
    static bool writeFile(const std::filesystem::path& file, const std::string& bytes);

    ServiceContext& ctx_;
    std::vector<Route> routes_;
};

}  // namespace wisp::service
