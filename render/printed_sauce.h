// SPDX-License-Identifier: MIT
// A file's SAUCE record read from an open file or stream, and printed as "Name: value" lines,
// one a field, each ended by '\n'. Text is printed as the UTF-8 of its code page 437 glyphs.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "sauce/sauce_record.h"

namespace render {

// Reads the record of the bytes of file from where it stands to its end: a regular file's
// last bytes are read where they are, any other stream is read to its end. False when the
// file cannot be read; message then says why.
bool ReadFileSauce(std::FILE* file, std::optional<sauce::SauceRecord>& record,
                   std::string& message);

// The record's fields in this order, a line each: Title, Author, Group, Date (YYYY-MM-DD),
// Type (the data type and file type by name, such as "Character/ANSi", numbers where the
// record's are unknown), Width, Height, iCE (yes or no), Letter spacing (none, 8 pixels,
// 9 pixels, invalid), Aspect (none, legacy, square, invalid), Font, Comments (the number of
// lines read), then a line "Comment: TEXT" for each. A field that is absent or not sound has
// nothing after its colon. Without a record, the one line "No SAUCE record".
std::string PrintSauce(const std::optional<sauce::SauceRecord>& record);

}  // namespace render
