// SPDX-License-Identifier: MIT
// The name-only and the full entry formats.
#include "chooser/entry_formats.h"

#include "chooser/dates.h"
#include "screen/strings.h"

namespace chooser {
namespace {}  // namespace

// With the "[" and ":]" that EntryList::InitState sets, the entry "A" reads "[A:]".
screen::String255 DriveItemText(const EntryList& list, const DirEntry& entry) {
  return list.DrivePrefix + entry.Name + list.DriveSuffix;
}

screen::ShortString<10> SizeDigits(uint32_t size) {
  char digits[10];
  // Division yields the lowest digit first, so the digits are collected backwards and appended in
  // reverse. The do loop runs once even for 0, giving "0", and ten places hold the largest value,
  // 4294967295.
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
  // The drive test has to come first, because 0xF0 contains the directory bit and drive A would
  // otherwise read "A\".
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

screen::String255 SizeColumn(const EntryList& list, const DirEntry& entry, uint8_t fill) {
  // An archive also has the directory bit, so it must be tested before the directory case.
  if (entry.IsArchive()) return screen::PadOnLeft(kArchiveMarker, fill, kSizeColumnWidth);
  // SetEntryFormat has already padded DirMarker to the column width.
  if (entry.IsDirectory()) return screen::String255(list.DirMarker);
  return screen::PadOnLeft(SizeDigits(entry.Size), fill, kSizeColumnWidth);
}

screen::String255 DateAndTimeColumns(const EntryList& list, const DirEntry& entry, uint8_t fill) {
  screen::String255 text;
  if (entry.Time == 0) return text;
  const auto fillChar = static_cast<char>(fill);
  if (!list.DatePicture.empty()) {
    const DateParts date = UnpackDosDate(entry.DosDate());
    text += fillChar;
    // An impossible date such as 30 February gives kNoDate, which leaves only the separators of
    // the picture.
    text += FormatDate(list.DatePicture, DayNumber(date.day, date.month, date.year));
  }
  if (!list.TimePicture.empty()) {
    const TimeParts time = UnpackDosTime(entry.DosTime());
    text += fillChar;
    text += FormatTime(list.TimePicture, SecondsOfDay(time.hours, time.minutes, time.seconds));
  }
  return text;
}

void FullFormat(EntryList& list, const DirEntry& entry, uint8_t& kind, screen::String255& text) {
  const uint8_t fill = list.Owner().FillChar();
  if (entry.IsDriveItem()) {
    text = screen::PadOnRight(DriveItemText(list, entry), fill, kNameColumnWidth);
    kind = kDirectoryKind;
    // A drive line ends after the name column, without size or date.
    return;
  }
  text = screen::PadOnRight(entry.Name, fill, kNameColumnWidth);
  text += SizeColumn(list, entry, fill);
  kind = entry.IsDirectory() ? kDirectoryKind : kFileKind;
  text += DateAndTimeColumns(list, entry, fill);
}

}  // namespace chooser
