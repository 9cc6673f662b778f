/*
 * Checks PNG coding, bilinear scaling and Base64 against pictures and strings whose right answer
 * is known beforehand. Test pictures come mostly from one formula, so a test can rebuild the
 * expected pixels for a given size and compare whole images. PNG data travels through a file,
 * through memory and through the band-by-band decoder, and must give the same picture each way.
 * Damaged or cut input has to end in a failed result, not in a partial picture.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/image/Base64.hpp"
#include "engine/image/Png.hpp"
#include "engine/image/PngRowDecoder.hpp"
#include "engine/image/Resize.hpp"

using namespace engine::image;

namespace {

// The four channels depend on the position in different ways, so swapped channels, shifted rows or
// mirrored columns show up in a comparison. Pixel (3, 2) is 21, 26, 1, 252. The casts wrap at 256
// on larger pictures, and alpha varies too, so a decoder that drops it is caught.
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

// The directory outlives the run, so a test that checks a written file has to delete the old one
// first.
std::filesystem::path temp_dir() {
    auto dir = std::filesystem::path(WISP_BINARY_DIR) / "test-tmp" / "image";
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(Png, RoundTripsThroughARealFile) {
    const Image original = gradient_pattern(37, 21);  // odd sizes catch stride mistakes
    const auto path = (temp_dir() / "round.png").string();
    // Without this, a picture from an earlier run could be read back in place of the one just
    // written.
    std::filesystem::remove(path);
    ASSERT_TRUE(write_png_file(path, original));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // The PNG signature starts with a non-ASCII byte, so the three letters begin at index 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");

    auto decoded = read_png_file(path);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(*decoded, original);

    // PNG is lossless: the compression level may change the size of the data but not one pixel.
    auto fast = encode_png(original, {.compression_level = 1});
    ASSERT_TRUE(fast);
    EXPECT_EQ(*decode_png(*fast), original);
}

TEST(Png, RejectsGarbageAndMissingFilesWithReasons) {
    std::vector<std::uint8_t> garbage(500);
    // The bytes start 7, 38, 69 and are the same on every run; not even the signature matches.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 31 + 7);
    auto bad = decode_png(garbage);
    ASSERT_FALSE(bad);
    EXPECT_FALSE(bad.error().empty());

    EXPECT_FALSE(decode_png({}));

    // A real PNG cut short must fail rather than return a half-filled picture.
    auto good = encode_png(gradient_pattern(64, 64));
    ASSERT_TRUE(good);
    // The first half still holds the signature and the header, so the failure has to come from the
    // missing row data.
    std::vector<std::uint8_t> truncated(good->begin(), good->begin() + good->size() / 2);
    EXPECT_FALSE(decode_png(truncated));

    auto missing = read_png_file((temp_dir() / "does-not-exist.png").string());
    ASSERT_FALSE(missing);
    // A missing file is told apart from a broken one, so callers can treat the two differently.
    EXPECT_TRUE(missing.not_found());

    EXPECT_FALSE(encode_png(Image{}));
    // The writer does not create missing parent directories; it reports failure.
    EXPECT_FALSE(write_png_file((temp_dir() / "no-such-dir" / "x.png").string(), gradient_pattern(2, 2)));
}

// gradient_pattern(13, 9) saved with Adam7 interlacing, as other programs may write it.
const std::uint8_t kInterlaced13x9[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x0d, 0x00, 0x00, 0x00, 0x09, 0x08, 0x06, 0x00, 0x00, 0x01, 0x9e, 0x7d, 0x96,
    0xfc, 0x00, 0x00, 0x01, 0x75, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x0d, 0x8f, 0xa9, 0x0e, 0x85,
    0x30, 0x00, 0x04, 0x97, 0xb3, 0x5c, 0x2d, 0x0a, 0xd3, 0xe0, 0x10, 0x4d, 0x70, 0x24, 0x15, 0x38,
    0x52, 0x83, 0xa3, 0x0a, 0xd7, 0x1f, 0xe8, 0xff, 0x3f, 0xee, 0xf3, 0x21, 0x37, 0x93, 0x99, 0x64,
    0x01, 0xe0, 0x6d, 0x11, 0xad, 0x80, 0x8d, 0xde, 0xd6, 0x62, 0x45, 0x09, 0xff, 0x1c, 0x91, 0xfd,
    0x50, 0xda, 0xec, 0x1c, 0xad, 0xff, 0x03, 0xa4, 0xff, 0x96, 0x12, 0x67, 0x2b, 0xb3, 0x75, 0x94,
    0xd1, 0x0f, 0x0c, 0xee, 0x5d, 0x23, 0xdc, 0x7b, 0x24, 0x33, 0x98, 0x0c, 0xef, 0x5a, 0xba, 0x7b,
    0x2f, 0xd9, 0x37, 0x6c, 0x72, 0xd7, 0x96, 0xed, 0xbd, 0x75, 0x67, 0x80, 0xbb, 0x2f, 0xe3, 0xb8,
    0x4b, 0x1e, 0x9e, 0x35, 0xf7, 0xf7, 0x96, 0x27, 0x6b, 0xcf, 0xa3, 0x79, 0xe4, 0xec, 0x8b, 0xea,
    0xf0, 0x65, 0xda, 0xbf, 0x4b, 0xed, 0x9e, 0xb5, 0xc6, 0xde, 0x6a, 0xb6, 0xf6, 0x3a, 0x9b, 0x47,
    0x9d, 0xfc, 0x40, 0xe0, 0x3c, 0x05, 0xbc, 0xab, 0x42, 0x70, 0x34, 0x20, 0x5b, 0x87, 0x78, 0x19,
    0x90, 0x4e, 0x20, 0xdc, 0x7b, 0x0a, 0xee, 0x5c, 0x15, 0x27, 0x47, 0xc3, 0x83, 0xad, 0xe3, 0xe9,
    0x32, 0xf0, 0xf8, 0x03, 0x32, 0x78, 0x0a, 0x49, 0xae, 0x4a, 0x3a, 0x47, 0x23, 0xbd, 0xad, 0x93,
    0x74, 0x19, 0x64, 0xfe, 0x01, 0x4d, 0x9e, 0x42, 0x07, 0x57, 0xa5, 0xbd, 0xa3, 0xd1, 0xce, 0xd6,
    0xe9, 0x7c, 0x19, 0x34, 0xfd, 0x80, 0x8d, 0x9f, 0xc2, 0xa6, 0x57, 0x65, 0xe9, 0xd1, 0xd8, 0x7c,
    0xeb, 0xac, 0xb3, 0x0c, 0xd6, 0x9b, 0x00, 0xea, 0xbc, 0x84, 0xe2, 0x61, 0xd4, 0xbb, 0x0b, 0xea,
    0x5e, 0x25, 0x0d, 0xce, 0x8a, 0xfa, 0x47, 0x4d, 0xc9, 0xde, 0xd0, 0x70, 0x6b, 0x69, 0xbc, 0x76,
    0x34, 0x5a, 0x7a, 0x9a, 0xce, 0x03, 0x4d, 0xa6, 0x91, 0xd2, 0xef, 0x8e, 0xf0, 0x5e, 0x22, 0xdc,
    0x87, 0x09, 0xe7, 0x2e, 0x04, 0xae, 0x52, 0x90, 0xb3, 0x12, 0xe1, 0x51, 0x8b, 0x60, 0x6f, 0x84,
    0xbf, 0xb5, 0x22, 0x5d, 0x3b, 0x91, 0x2c, 0xbd, 0x88, 0xe7, 0x41, 0x44, 0xd3, 0x28, 0xf2, 0x4f,
    0x52, 0xc1, 0x4b, 0x94, 0xff, 0x30, 0x45, 0xee, 0x42, 0x85, 0x57, 0xa9, 0x9c, 0xb3, 0x52, 0x38,
    0x6a, 0xe5, 0xed, 0x8d, 0x72, 0xb7, 0x56, 0xd1, 0xb5, 0x53, 0xd9, 0xd2, 0xab, 0x7c, 0x1e, 0x14,
    0x9b, 0x46, 0x15, 0x7f, 0x92, 0x21, 0x2f, 0x31, 0xe1, 0xc3, 0x4c, 0x70, 0x17, 0xc6, 0xbf, 0x4a,
    0xe3, 0x9d, 0x95, 0x71, 0x8f, 0xda, 0x38, 0x7b, 0x63, 0xb0, 0xb5, 0x26, 0x5f, 0x3b, 0xc3, 0x96,
    0xde, 0xd0, 0x79, 0x30, 0xd9, 0x34, 0x9a, 0xf4, 0xf7, 0x07, 0xf7, 0x91, 0x9f, 0xd6, 0x75, 0x23,
    0x0e, 0x71, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// decode_rows gives an error or a flag, and the flag turns true with the band that completes the
// picture. Only then is take called for the result.
TEST(Png, ARowDecoderBuildsThePictureABandAtATimeInterlacedOrNot) {
    const Image original = gradient_pattern(37, 21);
    auto png = encode_png(original);
    ASSERT_TRUE(png);
    auto decoder = PngRowDecoder::open(*png);
    ASSERT_TRUE(decoder) << decoder.error();
    EXPECT_EQ(decoder->width(), 37);
    int bands = 0;
    for (;;) {
        auto finished = decoder->decode_rows(5);
        ASSERT_TRUE(finished) << finished.error();
        ++bands;
        if (*finished) break;
        // Stops a decoder that never reports the end from looping for ever.
        ASSERT_LT(bands, 10);
    }
    // The bands hold 5, 5, 5, 5 and 1 rows: the end is reported with the last row, not by an extra
    // empty call.
    EXPECT_EQ(bands, 5);  // 21 rows, 5 a band
    EXPECT_EQ(decoder->take(), original);

    // Interlaced pictures fill their rows pass by pass, through decode_png and by bands alike.
    auto whole = decode_png(kInterlaced13x9);
    ASSERT_TRUE(whole) << whole.error();
    EXPECT_EQ(*whole, gradient_pattern(13, 9));
    auto interlaced = PngRowDecoder::open(kInterlaced13x9);
    ASSERT_TRUE(interlaced);
    auto finished = interlaced->decode_rows(3);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(*finished);
    while (finished && !*finished) finished = interlaced->decode_rows(3);
    // The loop above also stops on an error, so success has to be checked again before the picture
    // is taken.
    ASSERT_TRUE(finished);
    EXPECT_EQ(interlaced->take(), gradient_pattern(13, 9));

    // A file cut short fails on opening or on the band that runs out, never as a picture.
    auto big = encode_png(gradient_pattern(200, 200));
    ASSERT_TRUE(big);
    std::vector<std::uint8_t> truncated(big->begin(), big->begin() + big->size() / 2);
    if (auto cut = PngRowDecoder::open(truncated)) {
        // 1000 rows are more than the 200 in the picture, so a whole file would finish in this one
        // call. An error or an unfinished flag are both accepted here.
        auto ran = cut->decode_rows(1000);
        EXPECT_FALSE(ran && *ran);
    }
}

TEST(Resize, KnownPatterns) {
    // 4x4 made of four 2x2 blocks halves to exactly the block colours.
    Image blocks(4, 4);
    const std::uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 255}};
    // The index picks the block: x = 3, y = 1 gives 0 * 2 + 1 = 1, the green one at the top right.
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
    // Pixel centres map as (x + 0.5) / 2 - 0.5. x = 1 falls at 0.25 and gives 0.25 * 200 = 50, x =
    // 2 at 0.75 gives 150. x = 0 and x = 3 fall outside, at -0.25 and 1.25, and take the border
    // pixel.
    EXPECT_EQ(wide.pixel(0, 0)[0], 0);
    EXPECT_EQ(wide.pixel(1, 0)[0], 50);
    EXPECT_EQ(wide.pixel(2, 0)[0], 150);
    EXPECT_EQ(wide.pixel(3, 0)[0], 200);

    // A transparent neighbour does not darken an opaque pixel's colour.
    Image edge(2, 1);
    std::copy_n(std::array<std::uint8_t, 4>{255, 255, 255, 255}.data(), 4, edge.pixel(0, 0));
    std::copy_n(std::array<std::uint8_t, 4>{0, 0, 0, 0}.data(), 4, edge.pixel(1, 0));
    Image soft = resize_bilinear(edge, 4, 1);
    // Colour has to be weighted by alpha: a plain blend would give 255 * 0.75 = 191 here as well
    // and leave a dark fringe. Only alpha itself drops to 191.
    EXPECT_EQ(soft.pixel(1, 0)[0], 255);
    EXPECT_EQ(soft.pixel(1, 0)[3], 191);

    // A zero target size yields an empty picture, and an unchanged size must give back the very
    // same pixels.
    EXPECT_TRUE(resize_bilinear(blocks, 0, 5).empty());
    EXPECT_EQ(resize_bilinear(blocks, 4, 4), blocks);
    Image one = resize_bilinear(blocks, 1, 1);
    EXPECT_EQ(one.width, 1);

    // Scaled a band of rows at a time, the picture comes out the same as in one go.
    const Image source = gradient_pattern(37, 21);
    Image banded(11, 8);
    // The end row is exclusive and may pass the bottom: bands start at 0, 3 and 6, and the last
    // asks for rows up to 9 of a picture with 8.
    for (int y = 0; y < banded.height; y += 3) resize_bilinear_rows(source, banded, y, y + 3);
    EXPECT_EQ(banded, resize_bilinear(source, 11, 8));
}

TEST(Base64, TableOfCases) {
    struct Case {
        std::string plain, encoded;
    };
    // The cases cover input lengths with two, one and no padding signs. The last needs its
    // explicit length because it starts with a zero byte; its sextets 0, 15, 63, 62 reach both
    // symbols, "/" and "+".
    const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                          {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64_encode(c.plain), c.encoded) << c.plain;
        auto back = base64_decode(c.encoded);
        ASSERT_TRUE(back) << c.encoded;
        EXPECT_EQ(std::string(back->begin(), back->end()), c.plain);
    }
    // Line breaks are skipped wherever they stand, but a space is not, as "Zm 9" below shows.
    EXPECT_EQ(base64_decode("Zm9v\r\nYmFy\n").value().size(), 6u);

    // Rejected are lengths that are no multiple of four, padding before data or in mid-text,
    // "Z===" whose six bits make no whole byte, and characters outside the alphabet, among them
    // the "-" of the URL variant.
    for (const char* bad : {"Zm9", "Zm9v!", "Zm=v", "=Zm9", "Zg==Zg==", "Z===", "Zm9vY", "Zm 9", "Zm9-"}) {
        EXPECT_FALSE(base64_decode(bad)) << bad;
    }

    // Every byte value goes round once; 256 is 85 * 3 + 1, so the padded ending is covered too.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(base64_decode(base64_encode(all)), all);
}
