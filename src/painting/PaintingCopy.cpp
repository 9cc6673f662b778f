/*
 * Writes a finished painting to the pictures folder. Save finds the folder, creates it if needed,
 * picks a free name from the painting's time and hands the bytes to AtomicFile; failures come back
 * as a Result with a message for the user.
 */
#include "painting/PaintingCopy.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/data/AtomicFile.hpp"

namespace fs = std::filesystem;

std::string PaintingCopy::PicturesDirectory() {
    const char* home = std::getenv("HOME");
    const std::string homeDir = home ? home : "";
    std::string answer;
    // A fixed command without any outside input in it.
    if (FILE* pipe = ::popen("xdg-user-dir PICTURES 2>/dev/null", "r")) {
        // The answer is gathered piece by piece until the pipe ends. If the command cannot run, it
        // stays empty and the fallback below applies.
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) answer += buffer;
        ::pclose(pipe);
    }
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    // Without a pictures folder of its own the tool answers with the home folder itself.
    if (answer.empty() || fs::path(answer).lexically_normal() == fs::path(homeDir).lexically_normal())
        return (fs::path(homeDir) / "Pictures").string();
    return answer;
}

std::string PaintingCopy::ReadableName(const engine::data::DateTime& when) {
    char text[64];
    std::snprintf(text, sizeof text, "Wisp painting %04d-%02d-%02d %02d.%02d.%02d", when.Year(), when.Month(), when.Day(),
                  when.Hour(), when.Minute(), when.Second());
    return text;
}

engine::data::Result<std::string> PaintingCopy::Save(const std::vector<std::uint8_t>& png, const engine::data::DateTime& when) {
    const fs::path dir = PicturesDirectory();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The test is whether the folder is there now, not what create_directories reported, so one
    // that already existed passes.
    if (!fs::is_directory(dir, ec)) return engine::data::Error::failed("The pictures folder " + dir.string() + " cannot be opened.");
    const std::string stem = ReadableName(when);
    fs::path file = dir / (stem + ".png");
    // Counting starts at 2, so with the plain name and " (2)" taken, the copy becomes " (3)". An
    // error from exists counts as free and ends the loop.
    for (int n = 2; fs::exists(file, ec); ++n) file = dir / (stem + " (" + std::to_string(n) + ").png");
    auto written = engine::data::AtomicFile::replace(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    if (!written) return engine::data::Error::failed("The copy could not be written to " + dir.string() + ".");
    return dir.string();
}
