#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/image/Base64.hpp"
#include "engine/image/Png.hpp"
#include "engine/image/Resize.hpp"

using namespace engine::image;

namespace {

Image gradient_pattern(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7), p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>(x ^ y), p[3] = static_cast<std::uint8_t>(255 - x);
        }
    }
    return img;
}

std::filesystem::path temp_dir() {
    auto dir = std::filesystem::path(WISP_BINARY_DIR) / "test-tmp" / "image";
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(Png, RoundTripsThroughARealFile) {
    const Image original = gradient_pattern(37, 21);  // odd sizes catch stride mistakes
    const auto path = (temp_dir() / "round.png").string();
    std::filesystem::remove(path);
    ASSERT_TRUE(write_png_file(path, original));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");

    auto decoded = read_png_file(path);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(*decoded, original);

    auto fast = encode_png(original, {.compression_level = 1});
    ASSERT_TRUE(fast);
    EXPECT_EQ(*decode_png(*fast), original);
}

TEST(Png, RejectsGarbageAndMissingFilesWithReasons) {
    std::vector<std::uint8_t> garbage(500);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 31 + 7);
    auto bad = decode_png(garbage);
    ASSERT_FALSE(bad);
    EXPECT_FALSE(bad.error().empty());

    EXPECT_FALSE(decode_png({}));

    // A real PNG cut short must fail rather than return a half-filled picture.
    auto good = encode_png(gradient_pattern(64, 64));
    ASSERT_TRUE(good);
    std::vector<std::uint8_t> truncated(good->begin(), good->begin() + good->size() / 2);
    EXPECT_FALSE(decode_png(truncated));

    auto missing = read_png_file((temp_dir() / "does-not-exist.png").string());
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.not_found());

    EXPECT_FALSE(encode_png(Image{}));
    EXPECT_FALSE(write_png_file((temp_dir() / "no-such-dir" / "x.png").string(), gradient_pattern(2, 2)));
}

TEST(Resize, KnownPatterns) {
    // 4x4 made of four 2x2 blocks halves to exactly the block colours.
    Image blocks(4, 4);
    const std::uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 255}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) std::copy_n(colours[(y / 2) * 2 + x / 2], 4, blocks.pixel(x, y));
    Image half = resize_bilinear(blocks, 2, 2);
    ASSERT_EQ(half.width, 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0, std::memcmp(half.pixel(i % 2, i / 2), colours[i], 4)) << "block " << i;
    }

    // A horizontal ramp 0..255 over two pixels upscaled to four: borders clamp, middle blends.
    Image ramp(2, 1);
    ramp.fill(0, 0, 0);
    ramp.pixel(1, 0)[0] = 200;
    Image wide = resize_bilinear(ramp, 4, 1);
    EXPECT_EQ(wide.pixel(0, 0)[0], 0);
    EXPECT_EQ(wide.pixel(1, 0)[0], 50);
    EXPECT_EQ(wide.pixel(2, 0)[0], 150);
    EXPECT_EQ(wide.pixel(3, 0)[0], 200);

    // A transparent neighbour does not darken an opaque pixel's colour.
    Image edge(2, 1);
    std::copy_n(std::array<std::uint8_t, 4>{255, 255, 255, 255}.data(), 4, edge.pixel(0, 0));
    std::copy_n(std::array<std::uint8_t, 4>{0, 0, 0, 0}.data(), 4, edge.pixel(1, 0));
    Image soft = resize_bilinear(edge, 4, 1);
    EXPECT_EQ(soft.pixel(1, 0)[0], 255);
    EXPECT_EQ(soft.pixel(1, 0)[3], 191);

    EXPECT_TRUE(resize_bilinear(blocks, 0, 5).empty());
    EXPECT_EQ(resize_bilinear(blocks, 4, 4), blocks);
    Image one = resize_bilinear(blocks, 1, 1);
    EXPECT_EQ(one.width, 1);
}

TEST(Base64, TableOfCases) {
    struct Case {
        std::string plain, encoded;
    };
    const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                          {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64_encode(c.plain), c.encoded) << c.plain;
        auto back = base64_decode(c.encoded);
        ASSERT_TRUE(back) << c.encoded;
        EXPECT_EQ(std::string(back->begin(), back->end()), c.plain);
    }
    EXPECT_EQ(base64_decode("Zm9v\r\nYmFy\n").value().size(), 6u);

    for (const char* bad : {"Zm9", "Zm9v!", "Zm=v", "=Zm9", "Zg==Zg==", "Z===", "Zm9vY", "Zm 9", "Zm9-"}) {
        EXPECT_FALSE(base64_decode(bad)) << bad;
    }

    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(base64_decode(base64_encode(all)), all);
}
