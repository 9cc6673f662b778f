// The worker that decodes and scales pictures: the same bytes as doing it in place, in the
// order asked, broken files told apart, and cancelled tickets never coming back (nor blocking
// a wait, nor the maker's end).

#include <gtest/gtest.h>

#include <memory>

#include "engine/image/PictureMaker.hpp"
#include "engine/image/Png.hpp"
#include "engine/image/PngRowDecoder.hpp"
#include "engine/image/Resize.hpp"

using namespace engine::image;

namespace {

std::vector<std::uint8_t> png_of(int w, int h, int seed) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 3 + seed), p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>((x ^ y) + seed), p[3] = static_cast<std::uint8_t>(x % 7 == 0 ? 90 : 255);
        }
    return *encode_png(img);
}

}  // namespace

TEST(PictureMaker, MakesTheBytesOfDecodingAndScalingInPlaceInTheOrderAsked) {
    PictureMaker maker;
    std::vector<std::vector<std::uint8_t>> pngs;
    std::vector<std::uint64_t> tickets;
    for (int i = 0; i < 4; ++i) {
        pngs.push_back(png_of(300 + i * 17, 150 + i * 41, i));  // taller than a band of rows, odd sizes
        tickets.push_back(maker.ask(pngs.back(), 161, 97));
    }
    const std::vector<std::uint8_t> broken(pngs[0].begin(), pngs[0].begin() + pngs[0].size() / 2);
    tickets.push_back(maker.ask(broken, 161, 97));
    EXPECT_EQ(maker.pending(), 5u);
    const auto last = maker.wait(tickets.back());
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->ok);
    EXPECT_TRUE(last->picture.empty());
    const auto made = maker.take();
    ASSERT_EQ(made.size(), 4u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].ticket, tickets[i]);
        ASSERT_TRUE(made[i].ok);
        EXPECT_EQ(made[i].picture, resize_bilinear(*decode_png(pngs[i]), 161, 97)) << i;
    }
    EXPECT_EQ(maker.pending(), 0u);
    EXPECT_FALSE(maker.wait(tickets[0]));  // already taken
}

TEST(PictureMaker, CancelledTicketsNeverComeBackNorHoldAWaitOrTheEnd) {
    const auto big = png_of(1120, 780, 3);
    auto maker = std::make_unique<PictureMaker>();
    std::vector<std::uint64_t> tickets;
    for (int i = 0; i < 6; ++i) tickets.push_back(maker->ask(big, 561, 305));
    // The first is being made or waiting, the rest wait: all but the last are dropped.
    for (int i = 0; i < 5; ++i) maker->cancel(tickets[i]);
    EXPECT_FALSE(maker->wait(tickets[2]));
    const auto kept = maker->wait(tickets[5]);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->ok);
    EXPECT_EQ(kept->picture.width, 561);
    EXPECT_TRUE(maker->take().empty());
    EXPECT_EQ(maker->pending(), 0u);
    // A made picture that is cancelled before it is taken is gone too: the first is made
    // before the second, which is waited for.
    const auto first = maker->ask(png_of(40, 30, 1), 20, 15);
    const auto second = maker->ask(png_of(40, 30, 2), 20, 15);
    ASSERT_TRUE(maker->wait(second));
    EXPECT_EQ(maker->pending(), 1u);
    maker->cancel(first);
    EXPECT_EQ(maker->pending(), 0u);
    EXPECT_TRUE(maker->take().empty());
    // Destroyed with work waiting: the worker stops without making it all.
    for (int i = 0; i < 6; ++i) maker->ask(big, 561, 305);
    maker.reset();
}

TEST(PngRowDecoder, SizeOfReadsTheHeaderAsOpenDoes) {
    const auto png = png_of(123, 45, 0);
    const auto size = PngRowDecoder::size_of(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 123);
    EXPECT_EQ(size->height, 45);
    EXPECT_FALSE(PngRowDecoder::size_of(std::vector<std::uint8_t>(png.begin(), png.begin() + 10)));
    EXPECT_FALSE(PngRowDecoder::size_of({}));
}
