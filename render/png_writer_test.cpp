// SPDX-License-Identifier: MIT
// PNG encoding, checked by decoding the bytes with a strict reader: header, palette, pixels.
#include "render/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/png_reader.h"

namespace render {
namespace {

// Encodes generated images with EncodePalettePng, decodes the bytes again and requires size,
// palette and indices to come back unchanged at 4 bits a pixel.
TEST(PngWriter, PixelsComeBackThroughADecoder) {
  struct Case {
    // The odd widths 1, 5 and 7 leave half of each row's last byte unused.
    int width, height, colours;
  } cases[] = {{1, 1, 1}, {5, 3, 16}, {640, 32, 16}, {7, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::vector<platform::Rgb> palette(platform::kVgaPalette.begin(),
                                       platform::kVgaPalette.begin() + c.colours);
    std::vector<uint8_t> pixels(size_t(c.width) * size_t(c.height));
    // The row number shifts the pattern: at 5x3 with 16 colours, row 0 is 0, 7, 14, 5, 12 and row
    // 1 starts with (35 + 1) % 16 = 4.
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = uint8_t((i * 7 + i / size_t(c.width)) % size_t(c.colours));
    const std::string png = EncodePalettePng(c.width, c.height, palette, pixels);
    testsupport::PngImage image;
    std::string error;
    ASSERT_TRUE(testsupport::DecodePalettePng(png, &image, &error)) << error;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.bitDepth, 4);
    EXPECT_EQ(image.palette, palette);
    EXPECT_EQ(image.indices, pixels);
  }
}

}  // namespace
}  // namespace render
