#include "analysis/svg/svg_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

TEST(Base64, EncodesAsTheStandardsVectorsSay) {
    const char* cases[][2] = {{"", ""},
                              {"f", "Zg=="},
                              {"fo", "Zm8="},
                              {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="},
                              {"fooba", "Zm9vYmE="},
                              {"foobar", "Zm9vYmFy"},
                              {"\xff\xfe", "//4="}};
    for (const auto& c : cases) EXPECT_EQ(base64(c[0]), c[1]) << c[0];
}

// The pixels of a PNG as RGBA, read back by libpng.
std::vector<unsigned char> pixelsOf(const std::string& png, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

// Each pixel its palette colour, a transparent one too; a row that says
// stop leaves nothing.
TEST(IndexedPng, HoldsEachCellInItsPaletteColour) {
    const std::vector<Colour> palette = {{10, 20, 30}, {200, 100, 0}, {0, 0, 0, 0}};
    const std::string png = indexedPng(3, 2, palette, [](int row, unsigned char* cells) {
        for (int c = 0; c < 3; ++c) cells[c] = static_cast<unsigned char>((row + c) % 3);
        return true;
    });
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = pixelsOf(png, width, height);
    ASSERT_EQ(width, 3);
    ASSERT_EQ(height, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const Colour& want = palette[static_cast<std::size_t>((r + c) % 3)];
            const unsigned char* got = &pixels[static_cast<std::size_t>(r * 3 + c) * 4];
            EXPECT_EQ(got[3], want.alpha) << r << "," << c;
            if (want.alpha) {
                EXPECT_EQ((std::vector<int>{got[0], got[1], got[2]}), (std::vector<int>{want.r, want.g, want.b}));
            }
        }
    EXPECT_EQ(indexedPng(3, 2, palette,
                         [](int row, unsigned char* cells) {
                             cells[0] = cells[1] = cells[2] = 0;
                             return row == 0;
                         }),
              "");
    const std::string element = svgIndexedImage(
        1, 2, 30, 20, 3, 2, palette, [](int, unsigned char* c) { return c[0] = c[1] = c[2] = 1, true; }, "cells");
    EXPECT_EQ(element.rfind("<image id=\"cells\" x=\"1.00\" y=\"2.00\" width=\"30.00\" height=\"20.00\"", 0), 0u)
        << element;
    EXPECT_NE(element.find("href=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
}

}  // namespace
