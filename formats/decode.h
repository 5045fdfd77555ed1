// SPDX-License-Identifier: MIT
// The page of a file of one of the scene's formats beside ANSI: BIN, XBin, ADF, IDF,
// TundraDraw and PCBoard, decoded from the file's data (FileFacts::dataBytes) with the width
// and iCE colours the facts give where the format's own header does not say them. A damaged or
// short file gives the page of what it holds; nothing at or beyond the data's end is read, and
// the page stays within its memory bound (the rows beyond it counted as left out).
#pragma once

#include "canvas/page.h"
#include "formats/file_kind.h"
#include "sauce/sauce_record.h"

namespace formats {

// Whether the kind is decoded here into a page (every kind but ANSI and kUnknown, which the
// console's ANSI driver draws).
bool HasPageDecoder(Kind kind);

// The page of the file, read through readAt, of the kind facts.kind; an empty page of the
// facts' width for ANSI and kUnknown.
canvas::Page DecodePage(const FileFacts& facts, const sauce::ReadAtFunction& readAt);

// The decoders, each over the file's data [0, facts.dataBytes).
canvas::Page DecodeBinaryText(const FileFacts& facts, const sauce::ReadAtFunction& readAt);
canvas::Page DecodeXBin(const FileFacts& facts, const sauce::ReadAtFunction& readAt);
canvas::Page DecodeArtworx(const FileFacts& facts, const sauce::ReadAtFunction& readAt);
canvas::Page DecodeIceDraw(const FileFacts& facts, const sauce::ReadAtFunction& readAt);
canvas::Page DecodeTundraDraw(const FileFacts& facts, const sauce::ReadAtFunction& readAt);
canvas::Page DecodePcBoard(const FileFacts& facts, const sauce::ReadAtFunction& readAt);

}  // namespace formats
