// SPDX-License-Identifier: MIT
// Reading font files: plain and gzip-compressed, the reasons given for files that cannot
// serve, and the default font of the console-data package (skipped where it is absent).
#include "render/font_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/dos_test_tree.h"
#include "tests/support/psf_fixture.h"

namespace render {
namespace {

namespace fs = std::filesystem;
using testsupport::EncodePsf;
using testsupport::Gzip;
using testsupport::PsfVersion;

class FontLookup : public testing::Test {
 protected:
  // A file of the test's folder holding the bytes; answers its path.
  std::string File(const std::string& name, const std::string& bytes) {
    tree_.File(name, bytes);
    return tree_.Path(name);
  }

  platform::testing::TempTree tree_;
};

TEST_F(FontLookup, PlainAndCompressedFilesGiveTheSameGlyphs) {
  const std::string psf = EncodePsf(PsfVersion::k1, testsupport::ReversedCp437Glyphs());
  // Two gzip members one after the other decompress to their concatenation, as gzip does.
  const size_t half = psf.size() / 2;
  const std::string twoMembers = Gzip(psf.substr(0, half)) + Gzip(psf.substr(half));
  Cp437Glyphs expected;
  std::string error;
  int missing = -1;
  ASSERT_TRUE(LoadCp437Font(File("plain.psf", psf), &expected, &missing, &error)) << error;
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(expected['A'], testsupport::PatternRows('A'));
  for (const std::string& bytes : {Gzip(psf), twoMembers}) {
    Cp437Glyphs glyphs;
    ASSERT_TRUE(LoadCp437Font(File("font.psf.gz", bytes), &glyphs, &missing, &error)) << error;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(glyphs, expected);
  }
}

TEST_F(FontLookup, FileThatCannotServeIsAOneLineReason) {
  const std::string psf = EncodePsf(PsfVersion::k2, testsupport::ReversedCp437Glyphs());
  const std::string packed = Gzip(psf);
  const std::string big(kMaxFontBytes + 1, '\0');
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  } cases[] = {
      {"missing", tree_.Path("absent.psf.gz"), "No such file"},
      {"a directory", tree_.Root(), "Is a directory"},
      {"compressed, cut short", File("cut.psf.gz", packed.substr(0, packed.size() / 2)),
       "cut short"},
      {"compressed, damaged", File("bad.psf.gz", packed.substr(0, 10) + std::string(40, 'x')),
       "damaged"},
      {"compressed, too large", File("bomb.psf.gz", Gzip(big)), "too large"},
      {"plain, too large", File("big.psf", big), "too large"},
      {"not a font", File("text.psf", "just some text\n"), "not a PSF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cp437Glyphs glyphs;
    std::string error;
    int missing = 0;
    EXPECT_FALSE(LoadCp437Font(c.path, &glyphs, &missing, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST_F(FontLookup, DefaultFontHasEveryGlyphOfCodePage437) {
  if (!fs::exists(kDefaultFontPath)) GTEST_SKIP() << kDefaultFontPath << " is not installed";
  Cp437Glyphs glyphs;
  std::string error;
  int missing = -1;
  ASSERT_TRUE(LoadCp437Font(kDefaultFontPath, &glyphs, &missing, &error)) << error;
  EXPECT_EQ(missing, 0);
  // Glyphs whose pixels are known from the PC's own font: the blocks and the shades.
  GlyphRows full, empty{}, upper{}, lower{}, left, right;
  full.fill(0xFF);
  left.fill(0xF0);
  right.fill(0x0F);
  for (int y = 0; y < 7; ++y)
    upper[size_t(y)] = 0xFF;
  for (int y = 7; y < 16; ++y)
    lower[size_t(y)] = 0xFF;
  EXPECT_EQ(glyphs[0xDB], full);
  EXPECT_EQ(glyphs[0xDF], upper);
  EXPECT_EQ(glyphs[0xDC], lower);
  EXPECT_EQ(glyphs[0xDD], left);
  EXPECT_EQ(glyphs[0xDE], right);
  EXPECT_EQ(glyphs[0x20], empty);
  EXPECT_EQ(glyphs[0x00], empty);
  EXPECT_EQ(glyphs[0xFF], empty);
  for (int y = 0; y < 16; y += 2) {
    EXPECT_EQ(glyphs[0xB0][size_t(y)] | glyphs[0xB0][size_t(y) + 1], 0x55) << y;
    EXPECT_EQ(glyphs[0xB1][size_t(y)] ^ glyphs[0xB1][size_t(y) + 1], 0xFF) << y;
  }
  // Distinct characters have distinct glyphs (the blanks apart).
  for (int a = 1; a < 255; ++a) {
    for (int b = a + 1; b < 255; ++b) {
      if (a != 0x20 && b != 0x20) {
        EXPECT_NE(glyphs[size_t(a)], glyphs[size_t(b)]) << a << " " << b;
      }
    }
  }
}

}  // namespace
}  // namespace render
