// SPDX-License-Identifier: MIT
// One directory entry as the file chooser keeps it: 22 bytes laid out exactly like the tail of
// the DOS find record from its attribute byte on (attribute, packed time and date, size,
// length-prefixed name), so that it is copied from the record in one move. Multi-byte fields
// are little-endian, as in the record; the record has no padding.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/dos/dos_file_system.h"
#include "screen/short_string.h"

namespace chooser {

// The attribute value of a drive item, an entry the chooser makes up for a drive letter.
constexpr uint8_t kDriveItemAttr = 0xF0;

using EntryNameString = screen::ShortString<12>;

struct DirEntry {
  uint8_t Attr = 0;  // DOS attribute bits, or kDriveItemAttr
  // DOS packed time in the low word, date in the high word; 0 for none.
  [[gnu::packed]] uint32_t Time = 0;
  [[gnu::packed]] uint32_t Size = 0;  // bytes
  EntryNameString Name;               // the DOS name with its dot; a drive item's letter alone

  bool IsDriveItem() const { return Attr == kDriveItemAttr; }
  // True for a directory, ".." included (and for a drive item, whose value has the bit).
  bool IsDirectory() const { return (Attr & platform::dos_attr::kDirectory) != 0; }
  // True for an archive the drive shows as a folder (a directory too).
  bool IsArchive() const {
    return !IsDriveItem() && (Attr & platform::dos_attr::kArchiveFolder) != 0 && IsDirectory();
  }
  uint16_t DosTime() const { return static_cast<uint16_t>(Time); }
  uint16_t DosDate() const { return static_cast<uint16_t>(Time >> 16); }
};

static_assert(sizeof(DirEntry) == platform::FindRecord::kEntryBytes);
static_assert(alignof(DirEntry) == 1);
static_assert(offsetof(DirEntry, Time) == 1 && offsetof(DirEntry, Size) == 5 &&
              offsetof(DirEntry, Name) == 9);
static_assert(std::endian::native == std::endian::little,
              "entries are copied from the little-endian find record as they are");

// The entry a find record holds. A name length byte above 12 (which no DOS gives) is cut to
// 12, so that the name never reaches past the record.
inline DirEntry EntryOfFindRecord(const platform::FindRecord& record) {
  DirEntry entry;
  std::memcpy(&entry, record.Entry().data(), sizeof entry);
  entry.Name.Truncate(EntryNameString::kMaxLength);
  return entry;
}

// A made-up entry: a directory, a drive item or a file without date and size.
inline DirEntry MadeUpEntry(uint8_t attr, std::string_view name) {
  DirEntry entry;
  entry.Attr = attr;
  entry.Name = name;
  return entry;
}

}  // namespace chooser
