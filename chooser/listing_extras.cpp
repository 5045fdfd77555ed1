// SPDX-License-Identifier: MIT
// The directory list's long names and SAUCE titles: noted while a directory is read, the
// columns fitted to them, each line put together. Widths are in screen columns.
#include "chooser/listing_extras.h"

#include <algorithm>
#include <array>
#include <optional>

#include "chooser/entry_formats.h"
#include "chooser/entry_list.h"
#include "sauce/sauce_record.h"
#include "screen/strings.h"

namespace chooser {
namespace {

// A SAUCE text without the blanks its field may begin with (the reader took those at its end).
std::string WithoutLeadingBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(" \xFF");
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The SAUCE record of the file the find record was last filled with, from its last 128 bytes
// (a comment block before it is never read); absent without one.
std::optional<sauce::SauceRecord> RecordOfFound(platform::DosFileSystem& dos,
                                                const platform::FindRecord& record) {
  if (record.Size() < sauce::kRecordBytes) return std::nullopt;
  const auto opened = dos.OpenFound(record);
  if (!opened.Ok()) return std::nullopt;
  std::array<uint8_t, sauce::kRecordBytes> tail{};
  size_t got = 0;
  if (dos.Seek(opened.value, platform::dos_mode::kFromEnd, -static_cast<int64_t>(tail.size()))
          .Ok()) {
    while (got < tail.size()) {
      const auto read = dos.Read(opened.value, std::span<uint8_t>(tail).subspan(got));
      if (!read.Ok() || read.value == 0) break;
      got += read.value;
    }
  }
  dos.Close(opened.value);
  if (got != tail.size()) return std::nullopt;
  return sauce::ReadSauce(tail);
}

}  // namespace

std::string CutToColumn(std::string_view text, size_t width) {
  if (text.size() <= width) return std::string(text);
  if (width == 0) return {};
  std::string cut(text.substr(0, width - 1));
  cut.push_back(kCutMark);
  return cut;
}

void ListingExtras::Clear() {
  texts_.clear();
  longPath.clear();
  lineWidth_ = 0;
}

void ListingExtras::Note(platform::DosFileSystem& dos, const platform::FindRecord& record,
                         const DirEntry& entry) {
  Texts texts;
  if (longNames) texts.longName = dos.FoundLongName(record);
  if (titles && !entry.IsDirectory()) {
    if (const auto sauce = RecordOfFound(dos, record)) {
      // The record's text holds no control characters: the reader ends a field at the first.
      texts.title = WithoutLeadingBlanks(sauce->title);
      texts.author = WithoutLeadingBlanks(sauce->author);
      if (texts.author.empty()) texts.author = WithoutLeadingBlanks(sauce->group);
    }
  }
  if (texts.longName.empty() && texts.title.empty() && texts.author.empty()) return;
  texts_[std::string(std::string_view(entry.Name))] = std::move(texts);
}

const ListingExtras::Texts* ListingExtras::Of(const DirEntry& entry) const {
  if (texts_.empty()) return nullptr;
  const auto found = texts_.find(std::string(std::string_view(entry.Name)));
  return found == texts_.end() ? nullptr : &found->second;
}

void ListingExtras::FitColumns(const EntryList& list, uint8_t room) {
  int name = kNameColumnWidth;
  int title = 0;
  int author = 0;
  for (uint16_t n = 1; n <= list.EntryCount; ++n) {
    const Texts* texts = Of(list.Entry(n));
    if (texts == nullptr) continue;
    if (longNames) name = std::max<int>(name, static_cast<int>(texts->longName.size()) + 1);
    if (titles) {
      title = std::max<int>(title, static_cast<int>(texts->title.size()));
      author = std::max<int>(author, static_cast<int>(texts->author.size()));
    }
  }
  const int dateAndTime = list.TextWidth - kFullFormatBaseWidth;
  const auto width = [&] {
    const int about = title + author == 0 ? 0 : 1 + title + (author > 0 ? 1 + author : 0);
    return name + kSizeColumnWidth + std::max(dateAndTime, about);
  };
  while (width() > room) {
    // The column that is widest beyond its least width gives up a column.
    const int overName = name - kNameColumnWidth;
    const int overTitle = title - kLeastTitleColumn;
    const int overAuthor = author - kLeastAuthorColumn;
    const int most = std::max({overName, overTitle, overAuthor});
    if (most <= 0) break;
    if (most == overName) {
      --name;
    } else if (most == overTitle) {
      --title;
    } else {
      --author;
    }
  }
  nameColumn_ = static_cast<uint8_t>(name);
  titleColumn_ = static_cast<uint8_t>(title);
  authorColumn_ = static_cast<uint8_t>(author);
  lineWidth_ = static_cast<uint8_t>(std::min(width(), 255));
}

screen::String255 ListingExtras::Line(const EntryList& list, uint16_t n, uint8_t fill) const {
  const DirEntry& entry = list.Entry(n);
  const uint8_t nameColumn = std::max(nameColumn_, kNameColumnWidth);
  if (entry.IsDriveItem()) return screen::PadOnRight(DriveItemText(list, entry), fill, nameColumn);
  const Texts* texts = Of(entry);
  const std::string_view name = texts != nullptr && longNames && !texts->longName.empty()
                                    ? std::string_view(texts->longName)
                                    : std::string_view(entry.Name);
  screen::String255 line = screen::PadOnRight(CutToColumn(name, nameColumn - 1u), fill, nameColumn);
  line += SizeColumn(list, entry, fill);
  if (texts != nullptr && titles && !(texts->title.empty() && texts->author.empty())) {
    line += static_cast<char>(fill);
    line += screen::PadOnRight(CutToColumn(texts->title, titleColumn_), fill, titleColumn_);
    if (authorColumn_ > 0) {
      line += static_cast<char>(fill);
      line += CutToColumn(texts->author, authorColumn_);
    }
  } else {
    line += DateAndTimeColumns(list, entry, fill);
  }
  return line;
}

}  // namespace chooser
