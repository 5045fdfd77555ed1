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

// Rows added one at a time, of odd and even widths, past the bytes the writer holds in memory
// (noise hardly compresses, so its chunks spill to a temporary file): the file comes back
// whole through a decoder, however the writer takes the bytes it writes.
TEST(PngWriter, RowsAddedAsTheyComeMakeOneFileAlsoPastWhatIsHeldInMemory) {
  struct Case {
    int width, height;
  } cases[] = {{1, 1}, {7, 3}, {640, 40}, {640, 8000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    PngRowWriter writer(c.width, platform::kVgaPalette);
    std::vector<uint8_t> indices;
    uint32_t noise = 12345;
    std::vector<uint8_t> row(writer.RowBytes());
    for (int y = 0; y < c.height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < c.width; ++x) {
        noise = noise * 1103515245 + 12345;
        const uint8_t index = uint8_t(noise >> 28);
        indices.push_back(index);
        row[size_t(x) / 2] |= uint8_t(x % 2 == 0 ? index << 4 : index);
      }
      if (c.width % 2 != 0) row.back() |= 0x0F;  // the unused nibble of an odd width
      ASSERT_TRUE(writer.AddRow(row)) << writer.Error();
    }
    EXPECT_EQ(writer.Rows(), uint64_t(c.height));
    std::string png;
    size_t writes = 0;
    ASSERT_TRUE(writer.Finish([&](std::string_view bytes) {
      png += bytes;
      ++writes;
      return true;
    })) << writer.Error();
    if (c.height == 8000) {
      EXPECT_GT(png.size(), PngRowWriter::kSpillBytes);
    }
    testsupport::PngImage image;
    std::string error;
    ASSERT_TRUE(testsupport::DecodePalettePng(png, &image, &error)) << error;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.indices, indices);
  }
}

// A write that fails ends the file: Finish answers false, and says nothing of its own.
TEST(PngWriter, AWriteThatFailsFailsTheFile) {
  PngRowWriter writer(8, platform::kVgaPalette);
  ASSERT_TRUE(writer.AddRow(std::vector<uint8_t>(writer.RowBytes(), 0x12)));
  EXPECT_FALSE(writer.Finish([](std::string_view) { return false; }));
  EXPECT_EQ(writer.Error(), "");
}

}  // namespace
}  // namespace render
