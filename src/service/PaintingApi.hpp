#pragma once
// Paintings: the painting record at its three stages (words after a meditation, the image
// before painting on, the end of a painting session), the user's list of paintings with the
// address of their files, and the plain download of one file. The images are kept in the
// database with their rows (one transaction for both, and any instance sharing the database
// serves them); their addresses hold a random per-user key, so the download needs no token
// but nobody can guess another user's files. Built once by Service; handlers run on worker
// threads.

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
    // Moves the images that older versions kept as files under `folder` into the database.
    static void importFiles(Database& db, const std::filesystem::path& folder);

  private:
    Reply save(Call& call);
    Reply list(Call& call);
    Reply download(Call& call);

    std::string filesKey(Call& call) const;

    ServiceContext& ctx_;
    std::vector<Route> routes_;
};

}  // namespace wisp::service
