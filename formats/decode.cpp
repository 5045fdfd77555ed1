// SPDX-License-Identifier: MIT
// The decoder of each kind.
#include "formats/decode.h"

namespace formats {

// The kinds refused here are the two that DecodePage's switch breaks on, so a new kind has to be
// placed in both.
bool HasPageDecoder(Kind kind) {
  return kind != Kind::kAnsi && kind != Kind::kUnknown;
}

canvas::Page DecodePage(const FileFacts& facts, const sauce::ReadAtFunction& readAt) {
  // There is no default label, so a compiler can warn when a Kind added later has no case here.
  switch (facts.kind) {
    case Kind::kBinaryText:
      return DecodeBinaryText(facts, readAt);
    case Kind::kXBin:
      return DecodeXBin(facts, readAt);
    case Kind::kArtworx:
      return DecodeArtworx(facts, readAt);
    case Kind::kIceDraw:
      return DecodeIceDraw(facts, readAt);
    case Kind::kTundraDraw:
      return DecodeTundraDraw(facts, readAt);
    case Kind::kPcBoard:
      return DecodePcBoard(facts, readAt);
    case Kind::kAnsi:
    case Kind::kUnknown:
      break;
  }
  return canvas::Page(facts.width);
}

}  // namespace formats
