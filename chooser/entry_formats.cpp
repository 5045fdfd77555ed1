// SPDX-License-Identifier: MIT
// The name-only and the full entry formats.
#include "chooser/entry_formats.h"

#include "chooser/dates.h"
#include "screen/strings.h"

namespace chooser {
namespace {

screen::String255 DriveItemText(const EntryList& list, const DirEntry& entry) {
  return list.DrivePrefix + entry.Name + list.DriveSuffix;
}

}  // namespace

screen::ShortString<10> SizeDigits(uint32_t size) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + size % 10);
    size /= 10;
  } while (size != 0);
  screen::ShortString<10> text;
  while (n > 0)
    text += digits[--n];
  return text;
}

void NameOnlyFormat(EntryList& list, const DirEntry& entry, uint8_t& kind,
                    screen::String255& text) {
  if (entry.IsDriveItem()) {
    text = DriveItemText(list, entry);
    kind = kDirectoryKind;
  } else if (entry.IsDirectory()) {
    text = entry.Name + '\\';
    kind = kDirectoryKind;
  } else {
    text = entry.Name;
    kind = kFileKind;
  }
}

void FullFormat(EntryList& list, const DirEntry& entry, uint8_t& kind, screen::String255& text) {
  const uint8_t fill = list.Owner().FillChar();
  const auto fillChar = static_cast<char>(fill);
  if (entry.IsDriveItem()) {
    text = screen::PadOnRight(DriveItemText(list, entry), fill, kNameColumnWidth);
    kind = kDirectoryKind;
    return;
  }
  text = screen::PadOnRight(entry.Name, fill, kNameColumnWidth);
  if (entry.IsArchive()) {
    text += screen::PadOnLeft(kArchiveMarker, fill, kSizeColumnWidth);
    kind = kDirectoryKind;
  } else if (entry.IsDirectory()) {
    text += list.DirMarker;
    kind = kDirectoryKind;
  } else {
    text += screen::PadOnLeft(SizeDigits(entry.Size), fill, kSizeColumnWidth);
    kind = kFileKind;
  }
  if (entry.Time == 0) return;
  if (!list.DatePicture.empty()) {
    const DateParts date = UnpackDosDate(entry.DosDate());
    text += fillChar;
    text += FormatDate(list.DatePicture, DayNumber(date.day, date.month, date.year));
  }
  if (!list.TimePicture.empty()) {
    const TimeParts time = UnpackDosTime(entry.DosTime());
    text += fillChar;
    text += FormatTime(list.TimePicture, SecondsOfDay(time.hours, time.minutes, time.seconds));
  }
}

}  // namespace chooser
