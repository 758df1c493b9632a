/*
 * Checks row flipping and the PNG path from memory to disk and back, then the refusal of bad
 * input. The writer returns a value only on failure and the decoder only on success, so the
 * expectations on the two look opposite.
 */
#include "platform/render/image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace render;

TEST(Image, PngRoundTripKeepsPixelsAndFlipReversesRows) {
    Image image{2, 3, {}};
    for (int i = 0; i < 2 * 3; ++i) {
        // Red and blue change with the pixel index, so a swapped row, column or channel shows up.
        // The largest red is 5 * 40 = 200, which fits a byte.
        image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(i * 40), 7, static_cast<std::uint8_t>(255 - i), 255});
    }
    Image flipped = image;
    flip_rows(flipped);
    EXPECT_EQ(flipped.rgba[0], image.rgba[4 * 4]);  // first pixel of the last row
    flip_rows(flipped);
    EXPECT_EQ(flipped.rgba, image.rgba);

    // The process id keeps test runs in parallel from sharing the file.
    const auto path = std::filesystem::temp_directory_path() / ("vx_image_roundtrip_" + std::to_string(::getpid()) + ".png");
    ASSERT_FALSE(write_png(image, path).has_value());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
    const auto decoded = decode_image(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 2);
    EXPECT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->rgba, image.rgba);
    std::filesystem::remove(path);
}

TEST(Image, RefusesEmptyOrShortDataAndUndecodableBytes) {
    EXPECT_TRUE(write_png(Image{}, "/tmp/never.png").has_value());
    // A 4 by 4 image needs 4 * 4 * 4 = 64 bytes, and only 10 are given.
    EXPECT_TRUE(write_png(Image{4, 4, std::vector<std::uint8_t>(10)}, "/tmp/never.png").has_value());
    const std::uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(decode_image(junk, sizeof junk).has_value());
    EXPECT_FALSE(decode_image(junk, 0).has_value());
}
