// SPDX-License-Identifier: MIT
// The two entry formats of the file chooser: the name-only format it starts with (TextWidth
// 13) and the full format (name, size or directory marker, date, time). Columns: the name in
// 13 characters, the size right-aligned in 9 (wider for sizes of 10 digits), then a fill
// character before each of the date and the time. Sizes are unsigned 32-bit byte counts.
// Padding uses the owner window's fill character.
#pragma once

#include <cstdint>
#include <string_view>

#include "chooser/dir_entry.h"
#include "chooser/entry_list.h"
#include "screen/short_string.h"

namespace chooser {

constexpr uint8_t kNameColumnWidth = 13;
constexpr uint8_t kSizeColumnWidth = 9;
// The name and size columns: the full format's TextWidth without its date and time.
constexpr uint8_t kFullFormatBaseWidth = kNameColumnWidth + kSizeColumnWidth;
constexpr uint8_t kPictureMaxLength = 13;
// The marker of an archive shown as a folder (kind 1), in the size column where a directory has
// DirMarker.
inline constexpr std::string_view kArchiveMarker = "<arc>";

// A drive item as DrivePrefix + letter + DriveSuffix, kind 1; a directory as its name and a
// backslash, kind 1; anything else as its name, kind 0.
void NameOnlyFormat(EntryList& list, const DirEntry& entry, uint8_t& kind, screen::String255& text);
// The name column (a drive item in its brackets, ending the line, kind 1); DirMarker for a
// directory (kind 1) or the size (kind 0); then, unless Time is 0, the date through
// DatePicture and the time through TimePicture, each after a fill character and each left
// out when its picture is empty.
void FullFormat(EntryList& list, const DirEntry& entry, uint8_t& kind, screen::String255& text);

// The pieces of the full format's line: a drive item in its brackets; the size column
// (DirMarker for a directory, else the size right-aligned in 9, wider for 10 digits); the date
// and the time, each after a fill character and each left out when its picture is empty,
// nothing for Time 0.
screen::String255 DriveItemText(const EntryList& list, const DirEntry& entry);
screen::String255 SizeColumn(const EntryList& list, const DirEntry& entry, uint8_t fill);
screen::String255 DateAndTimeColumns(const EntryList& list, const DirEntry& entry, uint8_t fill);

// The decimal digits of an unsigned byte count, without sign or padding.
screen::ShortString<10> SizeDigits(uint32_t size);

}  // namespace chooser
