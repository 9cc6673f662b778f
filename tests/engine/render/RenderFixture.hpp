#pragma once
// An offscreen display per test, with helpers to read back what was drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/image/Image.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/SdlDisplay.hpp"

namespace render_test {

using namespace engine::render;
using engine::image::Image;

inline Color at(const Image& img, int x, int y) {
    const std::uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// A picture whose red grows along x and green along y (`kx`, `ky` a pixel), with a fixed
// blue, and an alpha of `alpha0` growing by `alpha_step` along x.
inline ImageHandle gradient_picture(int w, int h, int kx, int ky, std::uint8_t blue, int alpha0 = 255, int alpha_step = 0) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * kx), p[1] = static_cast<std::uint8_t>(y * ky), p[2] = blue;
            p[3] = static_cast<std::uint8_t>(alpha0 + x * alpha_step);
        }
    return ImageHandle(std::move(img));
}

inline std::string screenshot_path(const std::string& name) {
    auto dir = std::filesystem::path(WISP_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto made = SdlDisplay::create(SdlDisplay::Mode::Offscreen);
        ASSERT_TRUE(made) << made.error();
        display = std::move(*made);
    }
    // Draws one frame on a known background and returns it.
    template <class Draw>
    Image frame(Draw draw, Color background = {20, 24, 40, 255}) {
        Canvas& c = display->begin_frame();
        c.clear(background);
        draw(c);
        display->end_frame();
        Image img;
        EXPECT_TRUE(display->capture({0, 0, kDesignWidth, kDesignHeight}, img));
        return img;
    }
    std::unique_ptr<SdlDisplay> display;
};

// A second display that paints every frame whole, in place, without damage or layers: the
// reference that frames painted through damage and layers on `display` are compared with.
class TwoDisplays : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        auto made = SdlDisplay::create(SdlDisplay::Mode::Offscreen);
        ASSERT_TRUE(made) << made.error();
        whole = std::move(*made);
        whole->canvas().set_damage_tracking(false);
        whole->canvas().set_layers_enabled(false);
    }
    Image paint(SdlDisplay& d, const std::function<void(Canvas&)>& draw) {
        Canvas& c = d.begin_frame();
        draw(c);
        d.end_frame();
        Image img;
        EXPECT_TRUE(d.capture({0, 0, kDesignWidth, kDesignHeight}, img));
        return img;
    }
    // Frames through moving layers against frames painted in place: see-through pixels of a
    // moving layer are blended once instead of call by call, a unit or two of rounding in a few
    // bytes.
    static ::testing::AssertionResult CloseToPaintedInPlace(const Image& a, const Image& b) {
        long differing = 0;
        int worst = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i) {
            const int d = std::abs(a.rgba[i] - b.rgba[i]);
            worst = std::max(worst, d);
            differing += d > 0;
        }
        if (worst <= 2 && differing < static_cast<long>(a.rgba.size() / 100)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "worst " << worst << ", " << differing << " bytes differ";
    }
    std::unique_ptr<SdlDisplay> whole;
};

}  // namespace render_test
