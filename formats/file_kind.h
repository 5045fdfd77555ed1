// SPDX-License-Identifier: MIT
// What kind of art a file is, and what it says of its own page: recognised by its SAUCE
// record first, then its name's extension, then the signature at its start; where its data
// ends (before the SAUCE records, comment blocks and end-of-file byte at its end); the width,
// iCE colours and letter spacing its record gives. Offsets are bytes from the file's start.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sauce/sauce_record.h"

namespace formats {

enum class Kind : uint8_t {
  kUnknown,     // none of these: the viewer asks before it shows such a file
  kAnsi,        // ANSI, ASCII, NFO and DIZ text, drawn through the console's ANSI driver
  kBinaryText,  // BIN: cells as video memory holds them
  kXBin,        // XB: a header, palette, font, cells (compressed or not)
  kArtworx,     // ADF: a 64-colour palette, a font, 80-column cells
  kIceDraw,     // IDF: a header, cells with runs, a font and palette at the end
  kTundraDraw,  // TND: characters and commands with 24-bit colours
  kPcBoard,     // PCB: text with @X colour codes
};

// The kind's name as --sauce prints it ("ANSI", "BIN", "XBin", ...); "unknown" for kUnknown.
std::string_view KindName(Kind kind);

// How the kind was found.
enum class FoundBy : uint8_t { kNothing, kSauce, kExtension, kSignature };

struct FileFacts {
  Kind kind = Kind::kUnknown;
  FoundBy foundBy = FoundBy::kNothing;
  std::optional<sauce::SauceRecord> record;
  // The file's data: its bytes up to here, without the records and comment blocks at its end,
  // the end-of-file byte before them, and (for BIN and ADF) the padding that the record's
  // FileSize leaves out.
  uint64_t dataBytes = 0;
  // The page width the file's record gives for the kinds whose data does not say it (ANSI,
  // BIN, TundraDraw, PCBoard): SAUCE TInfo1 for the character types, twice FileType for BIN;
  // otherwise 80 (160 for BIN). The others say their width in their own header.
  int width = 80;
  // iCE colours, as the record says them (the kinds with a header of their own say it there).
  bool ice = false;
  // Cells 9 pixels wide, the 9th column copying the 8th for the line glyphs 0xC0-0xDF, as
  // the record's letter spacing asks.
  bool ninePixels = false;
};

// The facts of a file named name (its extension is all that is looked at) of fileSize bytes,
// read through readAt: the record and the data's end from its last bytes, its signature from
// its first ones. Nothing outside [0, fileSize) is asked for.
FileFacts Recognise(std::string_view name, uint64_t fileSize, const sauce::ReadAtFunction& readAt);

// A reader function over bytes in memory (for tests and the fuzzer): it answers only what the
// bytes hold.
sauce::ReadAtFunction ReaderOf(std::span<const uint8_t> bytes);

}  // namespace formats
