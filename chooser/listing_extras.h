// SPDX-License-Identifier: MIT
// What the directory list shows beyond the DOS entries when it is asked to: each entry's long
// name in place of its DOS name and the directory's long path in the header, and a file's
// SAUCE title and author (or group) in place of its date and time. The texts are code page 437
// bytes without control characters, held beside the entry buffer by the entry's name as the
// list holds it (unique in a directory), so that sorting the entries leaves them in place.
// A line is: the name column, the size column (9), then the title and author columns or the
// date and time, each after a fill character; widths are in screen columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "chooser/dir_entry.h"
#include "platform/dos/dos_file_system.h"
#include "screen/short_string.h"

namespace chooser {

class EntryList;

// The least widths the columns are cut to when a line would be wider than the room.
constexpr uint8_t kLeastTitleColumn = 12;
constexpr uint8_t kLeastAuthorColumn = 8;
// The last character of a text cut to its column (code page 437 0xAF, a right-pointing double
// angle).
constexpr char kCutMark = static_cast<char>(0xAF);

class ListingExtras {
 public:
  struct Texts {
    std::string longName;
    std::string title;
    std::string author;  // the author, or the group when the record names no author
  };

  bool longNames = false;
  bool titles = false;
  bool Any() const { return longNames || titles; }

  // Forgets every entry's texts and the long path, before a directory is read.
  void Clear();
  // Notes what the entry that the find record was last filled with shows beyond its DOS
  // entry: its long name, and for a file of at least 128 bytes the title and author of its
  // SAUCE record, of which only the file's last 128 bytes are read, through DOS.
  void Note(platform::DosFileSystem& dos, const platform::FindRecord& record,
            const DirEntry& entry);
  // The texts of an entry; null when none were noted.
  const Texts* Of(const DirEntry& entry) const;

  // Widths of the columns for the list's entries 1 to EntryCount: the name column as wide as
  // the longest long name and a fill character (at least the DOS names' 13), the title and
  // author columns as wide as their longest texts; the widest cut first, down to their
  // least widths, until a line is at most room wide.
  void FitColumns(const EntryList& list, uint8_t room);
  // The width of a line as the columns last fitted give it; 0 before they are fitted.
  uint8_t LineWidth() const { return lineWidth_; }
  // Entry n's line.
  screen::String255 Line(const EntryList& list, uint16_t n, uint8_t fill) const;

  // The header's path: the long form of the directory shown (see LongDirectoryPath).
  std::string longPath;

 private:
  std::unordered_map<std::string, Texts> texts_;
  uint8_t nameColumn_ = 0;
  uint8_t titleColumn_ = 0;
  uint8_t authorColumn_ = 0;
  uint8_t lineWidth_ = 0;
};

// text cut to width columns, its last character kCutMark when it did not fit.
std::string CutToColumn(std::string_view text, size_t width);

}  // namespace chooser
