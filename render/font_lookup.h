// SPDX-License-Identifier: MIT
// Where termshow-render finds its font, and reading a font file: a PSF console font, plain or
// gzip-compressed, turned into the glyph of each code page 437 character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/psf_font.h"

namespace render {

// The VGA-style 8x16 font of Debian's console-data package. Its Unicode table covers every
// glyph of code page 437.
constexpr char kDefaultFontPath[] = "/usr/share/consolefonts/default8x16.psf.gz";

// The Debian package that holds the default font, for messages.
constexpr char kDefaultFontPackage[] = "console-data";

// The decompressed size of a font file at most; a PSF of 8x16 glyphs with 65536 glyphs and a
// full table stays far below.
constexpr size_t kMaxFontBytes = 4 << 20;

// The font bytes of a font file's contents: the contents themselves, or inflated when they
// start with the gzip magic bytes (several gzip members give their concatenation). False with
// a one-line reason when they do not inflate or would exceed kMaxFontBytes.
bool FontBytes(std::vector<uint8_t> contents, std::vector<uint8_t>* font, std::string* error);

// Reads the font file at path and picks its code page 437 glyphs. False with a one-line reason
// (the path is not part of it) when the file cannot be read, does not decompress, or is not a
// usable 8x16 PSF font. *missing is set to how many characters had no glyph of their own.
bool LoadCp437Font(const std::string& path, Cp437Glyphs* glyphs, int* missing, std::string* error);

}  // namespace render
