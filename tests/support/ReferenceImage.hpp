#pragma once
// Reference images: a screenshot a test wrote is compared with the picture of that screen kept
// in the tree (tests/reference/NAME.png, at half the design size), so a change in how a
// screen looks fails a test. Small differences (anti-aliasing, rounding) pass: a pixel counts
// as changed only past kPixelTolerance in some channel, and the screen as changed only when
// more than kChangedShare of its pixels did. On a failure the half-size picture and a map of
// the changed pixels go to build/screenshots/reference-diff/.
//
// A screen changed on purpose: ./scripts/refresh-reference-images runs these tests with
// WISP_UPDATE_REFERENCES=1, which writes the pictures instead of comparing them. Main thread
// of a test only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/image/Png.hpp"
#include "engine/image/Resize.hpp"

namespace testing_support {

inline constexpr int kPixelTolerance = 40;
inline constexpr double kChangedShare = 0.001;

inline bool UpdatingReferences() {
    const char* v = std::getenv("WISP_UPDATE_REFERENCES");
    return v && std::string(v) == "1";
}

inline ::testing::AssertionResult MatchesReference(const std::string& screenshot, const std::string& name) {
    namespace fs = std::filesystem;
    auto shot = engine::image::read_png_file(screenshot);
    if (!shot) return ::testing::AssertionFailure() << "no screenshot " << screenshot << ": " << shot.error();
    const engine::image::Image half = engine::image::resize_bilinear(*shot, shot->width / 2, shot->height / 2);
    const fs::path reference = fs::path(WISP_SOURCE_DIR) / "tests" / "reference" / (name + ".png");
    if (UpdatingReferences()) {
        fs::create_directories(reference.parent_path());
        if (auto written = engine::image::write_png_file(reference.string(), half); !written)
            return ::testing::AssertionFailure() << "cannot write " << reference << ": " << written.error();
        return ::testing::AssertionSuccess() << "refreshed " << reference;
    }
    auto expected = engine::image::read_png_file(reference.string());
    if (!expected)
        return ::testing::AssertionFailure() << "no reference image " << reference
                                             << " (./scripts/refresh-reference-images makes it)";
    if (expected->width != half.width || expected->height != half.height)
        return ::testing::AssertionFailure() << name << " is " << half.width << "x" << half.height
                                             << ", its reference " << expected->width << "x" << expected->height;
    engine::image::Image diff(half.width, half.height);
    long changed = 0;
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x) {
            const auto* a = half.pixel(x, y);
            const auto* b = expected->pixel(x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[c] - b[c]));
            auto* d = diff.pixel(x, y);
            const bool off = worst > kPixelTolerance;
            changed += off;
            d[0] = off ? 255 : a[0] / 4, d[1] = off ? 0 : a[1] / 4, d[2] = off ? 64 : a[2] / 4, d[3] = 255;
        }
    const long allowed = static_cast<long>(kChangedShare * half.width * half.height);
    if (changed <= allowed) return ::testing::AssertionSuccess();
    const fs::path out = fs::path(WISP_BINARY_DIR) / "screenshots" / "reference-diff";
    fs::create_directories(out);
    (void)engine::image::write_png_file((out / (name + "-actual.png")).string(), half);
    (void)engine::image::write_png_file((out / (name + "-changed.png")).string(), diff);
    return ::testing::AssertionFailure() << name << " no longer looks like its reference: " << changed
                                         << " pixels changed (at most " << allowed << "); see " << out;
}

}  // namespace testing_support
