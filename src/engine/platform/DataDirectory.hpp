#pragma once
// DataDirectory: where the app keeps its files (the per-app private storage). The program's
// start-up sets it from --data-dir before anything reads it; afterwards anyone may ask for it.
// Default: $XDG_DATA_HOME/wisp, else $HOME/.local/share/wisp. The directory is created
// (mode 0700) the first time it is used.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/data/Result.hpp"

namespace engine::platform {

class DataDirectory {
  public:
    // Chooses the directory; an empty path goes back to the default.
    static void set(std::filesystem::path dir);
    // Takes "--data-dir DIR" or "--data-dir=DIR" from the arguments when present.
    static void set_from_args(int argc, const char* const* argv);

    // The directory, created when missing. Creation failures are logged once; the path is
    // returned either way so later file operations fail with their own clear errors.
    static std::filesystem::path path();
    // path() / name.
    static std::filesystem::path file(std::string_view name);
    // Creates the directory when missing.
    static engine::data::Result<void> ensure();

    // The default from the environment, without creating it.
    static std::filesystem::path default_path();
};

}  // namespace engine::platform
