// SPDX-License-Identifier: MIT
// The entry list: the buffer, reading through the DOS services, item texts, paths and moves.
#include "chooser/entry_list.h"

#include <algorithm>

#include "chooser/chooser_errors.h"
#include "chooser/entry_formats.h"
#include "screen/objects.h"
#include "screen/strings.h"

namespace chooser {
namespace {

constexpr std::string_view kParent = "..";
constexpr std::string_view kAllFiles = "*.*";
// This is 22, the size DirEntry is asserted to have, and the step from one entry to the next in
// the buffer.
constexpr uint8_t kEntryBytes = sizeof(DirEntry);

// The parent of a full directory path ending in a backslash ("C:\ART\" gives "C:\"); a root
// stays as it is.
screen::String255 ParentOf(std::string_view dirPath) {
  std::string_view path = dirPath;
  // A root such as "C:\" keeps its backslash, so that the search below finds it and returns the
  // root unchanged.
  if (path.size() > 3 && path.back() == '\\') path.remove_suffix(1);
  const size_t cut = path.find_last_of('\\');
  if (cut == std::string_view::npos) return screen::String255(dirPath);
  return screen::String255(path.substr(0, cut + 1));
}

}  // namespace

// SetSortProcedure also compares against this procedure to recognise a request for the order in
// which DOS returns the entries.
void NoSort(EntryList&) {}

// The parent entry ".." passes this test; only "." and volume labels are refused.
bool RejectDotAndLabel(EntryList&, const DirEntry& entry) {
  return entry.Name == std::string_view(".") ||
         (entry.Attr & platform::dos_attr::kVolumeLabel) != 0;
}

// ---- construction and the buffer

void EntryList::InitState(uint32_t heapAllowance) {
  ChooserOptions = kDefaultChooserOptions;
  // The pointer is overwritten without a release, so this must run before AllocateBuffer and not
  // on a list that holds a buffer.
  EntryBuffer = nullptr;
  ItemTexts = nullptr;
  // The allowance is limited before it is narrowed to 16 bits.
  BufferBytes = static_cast<uint16_t>(std::min<uint32_t>(heapAllowance, kLargestBuffer));
  MinEntries = kMinEntries;
  EntryCount = 0;
  ChosenIndex = 0;
  SearchAttr = 0;
  HeaderPad = 0;
  HeaderTextWidth = 0;
  HeaderIndex = kNoHeader;
  DirPath.Clear();
  Mask.Clear();
  ExcludedDrives.reset();
  DrivePrefix = "[";
  DriveSuffix = ":]";
  DirMarker.Clear();
  DatePicture.Clear();
  TimePicture.Clear();
  CompareProc = nullptr;
  SortProc = NoSort;
  RejectProc = RejectDotAndLabel;
  FormatProc = nullptr;
  LastFindError = 0;
  TextWidth = kNameOnlyTextWidth;
  ListItemWidth = 0;
  DivideBuffer();
}

// ItemTexts is still null after this. It is set when DivideBuffer next runs, as it does when a
// format is installed.
bool EntryList::AllocateBuffer() {
  if (BufferBytes == 0) return false;
  return screen::AllocateChecked(screen_->Heap(), EntryBuffer, BufferBytes);
}

void EntryList::ReleaseBuffer() {
  // BufferBytes must still be the size that was allocated.
  screen::ReleaseChecked(screen_->Heap(), EntryBuffer, BufferBytes);
  ItemTexts = nullptr;
  EntryCount = 0;
}

// Each entry costs 22 bytes plus a text slot of a kind byte, a length byte and textWidth
// characters, hence the 24. For 407 bytes and width 13 this is 407 / 37 = 11, less one for the
// margin, so 10 entries.
uint16_t EntryList::MaxEntriesFor(uint16_t bufferBytes, uint8_t textWidth) {
  uint16_t entries = static_cast<uint16_t>(bufferBytes / (textWidth + 24u));
  // One entry's room is left over, as a margin for the last slot.
  if (entries >= 1) --entries;
  return entries;
}

// The entries fill the front of the buffer and the text slots follow: with 10 entries the texts
// start at byte 220. A new TextWidth moves the slots, so the callers that change it also mark the
// texts as pending.
void EntryList::DivideBuffer() {
  MaxEntries = MaxEntriesFor(BufferBytes, TextWidth);
  ItemTexts = EntryBuffer != nullptr ? EntryBuffer + MaxEntries * kEntryBytes : nullptr;
}

// ---- configuration

void EntryList::SetChooserOptions(uint16_t bits) {
  // Bits are only added here, and those outside kCallerOptions are dropped.
  ChooserOptions |= static_cast<uint16_t>(bits & kCallerOptions);
}

void EntryList::SetSearchMask(std::string_view mask, uint8_t attr) {
  Mask = screen::UpperString(mask, screen_->caseMap);
  SearchAttr = attr;
  MarkPending(kEverythingPending);
}

void EntryList::SetSortProcedure(SortProcedure proc) {
  if (proc == SortProc) return;
  SortProc = proc;
  if (proc == NoSort) {
    // The buffer no longer holds the DOS order once it has been sorted, so it must be read again.
    // The window is not refitted for that.
    MarkPending(kEverythingPending);
    ChooserOptions &= static_cast<uint16_t>(~kFitPending);
  } else {
    MarkPending(kSortPending);
  }
}

void EntryList::InstallNameOnlyFormat() {
  FormatProc = NameOnlyFormat;
  TextWidth = kNameOnlyTextWidth;
  DivideBuffer();
  MarkPending(kTextsPending | kFitPending);
}

void EntryList::SetEntryFormat(std::string_view dirMarker, std::string_view datePicture,
                               std::string_view timePicture) {
  const uint8_t fill = owner_->FillChar();
  FormatProc = FullFormat;
  // The fill character becomes part of the marker here: with "." as fill, "<dir>" is stored as
  // "....<dir>".
  DirMarker = screen::PadOnLeft(dirMarker.substr(0, kSizeColumnWidth), fill, kSizeColumnWidth);
  TextWidth = kFullFormatBaseWidth;
  DatePicture = datePicture;
  TimePicture = timePicture;
  if (!datePicture.empty()) TextWidth = static_cast<uint8_t>(TextWidth + datePicture.size() + 1);
  if (!timePicture.empty()) TextWidth = static_cast<uint8_t>(TextWidth + timePicture.size() + 1);
  // The slots always follow the division in force, so that no text is ever stored beyond the
  // buffer, whether or not the new division is too small.
  DivideBuffer();
  if (MaxEntries < MinEntries) owner_->ReportErrorText(kErrFormatTooWide, {});
  MarkPending(kTextsPending | kFitPending);
}

// Reports whether the flag was set and clears it, so that pending work is taken up once.
bool EntryList::TakePending(uint16_t flag) {
  const bool was = Has(flag);
  ChooserOptions &= static_cast<uint16_t>(~flag);
  return was;
}

// ---- reading

void EntryList::ReadDirectory() {
  platform::Machine& machine = screen_->Machine();
  const NormalisedMask normalised = NormaliseMask(machine, Mask);
  // Both parts are written back in full form, because the drive items, the header and
  // EnterDirectory build on them.
  DirPath = normalised.dirPath;
  Mask = normalised.mask;
  EntryCount = 0;
  Extras.Clear();
  if (Extras.longNames) Extras.longPath = machine.Dos().LongDirectoryPath(DirPath);
  TakePending(kReadPending);
  if (Has(kListDrives)) AddDriveItems();
  // Directories are read in a pass of their own with "*.*", so that a mask such as "*.ANS" still
  // lists every subdirectory. The second pass below applies the mask to files only.
  if ((SearchAttr & platform::dos_attr::kDirectory) != 0) {
    ReadMatching(DirPath + kAllFiles, SearchAttr);
    // A path longer than "C:\" lies below the root and needs a way up. If the pass gave no "..",
    // one is made up, which the owner may still reject.
    if (DirPath.size() > 3) {
      bool held = false;
      for (uint16_t n = 1; n <= EntryCount && !held; ++n)
        held = Entry(n).Name == kParent;
      if (!held) AddEntry(MadeUpEntry(platform::dos_attr::kDirectory, kParent), true);
    }
  }
  ReadMatching(Mask, static_cast<uint8_t>(SearchAttr & ~platform::dos_attr::kDirectory));
}

void EntryList::ReadMatching(std::string_view pattern, uint8_t attr) {
  platform::DosFileSystem& dos = screen_->Machine().Dos();
  const uint8_t wantedDirectoryBit = attr & platform::dos_attr::kDirectory;
  platform::FindRecord record;
  platform::DosResult found = dos.FindFirst(MaskString(pattern), attr, record);
  while (found.Ok()) {
    // DOS treats the directory attribute as an addition and returns ordinary files too. Without
    // this test those files would be listed by both passes.
    if ((record.Attributes() & platform::dos_attr::kDirectory) == wantedDirectoryBit) {
      DirEntry entry = EntryOfFindRecord(record);
      const bool upper = Has(entry.IsDirectory() ? kUpperDirectoryNames : kUpperFileNames);
      entry.Name = upper ? screen::UpperString(entry.Name, screen_->caseMap)
                         : screen::LowerString(entry.Name);
      // AddEntry also returns true for a rejected entry, so only a grown count shows that there is
      // a new entry for Extras to note.
      const uint16_t before = EntryCount;
      if (!AddEntry(entry, true)) break;
      if (Extras.Any() && EntryCount > before) Extras.Note(dos, record, Entry(EntryCount));
    }
    found = dos.FindNext(record);
  }
  // The later pass overwrites the value of the earlier one. ReportEmpty uses it to choose its
  // message.
  LastFindError = found.error;
}

// False means that there is no room and reading should stop. A rejected entry gives true, so the
// caller goes on to the next one.
bool EntryList::AddEntry(const DirEntry& entry, bool reject) {
  if (reject && owner_->RejectEntry(entry)) return true;
  if (EntryCount >= MaxEntries || EntryBuffer == nullptr) {
    owner_->ReportErrorText(kErrTooManyFiles, ChooserErrorMessage(kErrTooManyFiles));
    return false;
  }
  ++EntryCount;
  Entry(EntryCount) = entry;
  return true;
}

void EntryList::AddDriveItems() {
  platform::Machine& machine = screen_->Machine();
  // ReadDirectory must have set DirPath by now, since its first letter is the current drive, which
  // is left out. The 0 for an empty path matches no letter.
  const uint8_t own = DirPath.empty() ? 0 : screen::UpperChar(DirPath.Byte(0), screen_->caseMap);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (static_cast<uint8_t>(letter) == own ||
        ExcludedDrives.test(static_cast<size_t>(letter - 'A')))
      continue;
    if (!DriveExists(machine, letter)) continue;
    if (!AddEntry(MadeUpEntry(kDriveItemAttr, std::string_view(&letter, 1)), false)) return;
  }
}

// ---- entries and texts

DirEntry& EntryList::Entry(uint16_t n) {
  // Entries count from 1, so entry 2 starts at byte 22. The index is not checked here; callers
  // keep it within the buffer. DirEntry has alignment 1, so any byte offset will do.
  return *reinterpret_cast<DirEntry*>(EntryBuffer + (n - 1) * kEntryBytes);
}

const DirEntry& EntryList::Entry(uint16_t n) const {
  return *reinterpret_cast<const DirEntry*>(EntryBuffer + (n - 1) * kEntryBytes);
}

// Null stands for a missing buffer or a number outside 1 to MaxEntries, and the callers turn it
// into an empty item.
uint8_t* EntryList::Slot(uint16_t n) const {
  if (ItemTexts == nullptr || n == 0 || n > MaxEntries) return nullptr;
  return ItemTexts + (n - 1) * ItemTextBytes();
}

void EntryList::FormatItem(uint16_t n) {
  uint8_t* slot = Slot(n);
  if (slot == nullptr) return;
  uint8_t kind = kFileKind;
  screen::String255 text;
  owner_->FormatEntry(Entry(n), kind, text);
  // A ten-digit size makes the full line one character too long; the cut keeps it inside its slot
  // at the cost of the last character.
  text.Truncate(TextWidth);
  slot[0] = kind;
  slot[1] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), slot + 2);
}

void EntryList::RebuildTexts() {
  for (uint16_t n = 1; n <= EntryCount; ++n)
    FormatItem(n);
}

uint8_t EntryList::SlotKind(uint16_t n) const {
  const uint8_t* slot = Slot(n);
  return slot != nullptr ? slot[0] : kFileKind;
}

std::string_view EntryList::SlotText(uint16_t n) const {
  const uint8_t* slot = Slot(n);
  if (slot == nullptr) return {};
  // The view points into the buffer, so it lasts only until the texts are rebuilt or the buffer is
  // released. The length is limited to TextWidth so that it cannot run into the next slot.
  return {reinterpret_cast<const char*>(slot + 2), std::min<size_t>(slot[1], TextWidth)};
}

screen::String255 EntryList::ItemText(uint16_t n) {
  // Extras supplies the line only when it has a width; otherwise the text stored in the slot is
  // used.
  if (!Extras.Any() || Extras.LineWidth() == 0 || EntryBuffer == nullptr || n == 0 ||
      n > EntryCount) {
    return screen::String255(SlotText(n));
  }
  return Extras.Line(*this, n, owner_->FillChar());
}

uint16_t EntryList::FirstHighlight() const {
  if (!Has(kHighlightFirstFile)) return 1;
  // Drive items are passed over as well, since their attribute contains the directory bit.
  constexpr uint8_t kNotAFile = platform::dos_attr::kDirectory | platform::dos_attr::kVolumeLabel;
  for (uint16_t n = 1; n <= EntryCount; ++n)
    if ((Entry(n).Attr & kNotAFile) == 0) return n;
  return 1;
}

uint8_t EntryList::ItemWidthWith(uint8_t padBefore, uint8_t padAfter, uint8_t markWidths) const {
  // This must make the same choice as ItemText, or lines and item width would disagree.
  const uint8_t width = Extras.Any() && Extras.LineWidth() != 0 ? Extras.LineWidth() : TextWidth;
  return static_cast<uint8_t>(width + padBefore + padAfter + markWidths);
}

// ---- names, paths and moving

screen::ShortString<12> EntryList::EntryName(uint16_t n) const {
  if (EntryBuffer == nullptr || n == 0 || n > EntryCount) return {};
  return screen::UpperString(Entry(n).Name, screen_->caseMap);
}

MaskString EntryList::EntryPath(uint16_t n) const {
  const screen::ShortString<12> name = EntryName(n);
  if (name.empty()) return {};
  // A drive item stands for itself, so its letter is returned without the directory in front.
  if (Entry(n).IsDriveItem() && Has(kListDrives)) return name;
  return screen::UpperString(DirPath + name, screen_->caseMap);
}

void EntryList::EnterDirectory(std::string_view name) {
  // The pattern is saved before Mask is replaced: entering "OLD" from "C:\ART\*.ANS" gives
  // "C:\ART\OLD\*.ANS". Entering ".." leaves it written in the path until the next read normalises
  // it.
  const screen::ShortString<64> pattern = screen::NamePart(Mask);
  screen::String255 path = screen::EnsureTrailingBackslash(
      screen::EnsureTrailingBackslash(DirPath) + screen::UpperString(name, screen_->caseMap));
  // The parent of the deepest directories does not fit as a written "..": it is taken
  // directly, as the read would find it.
  if (path.size() > DirPathString::kMaxLength && name == kParent) path = ParentOf(DirPath);
  DirPath = path;
  Mask = DirPath + pattern;
  MarkPending(kEverythingPending);
}

void EntryList::EnterDrive(char letter) {
  const screen::ShortString<64> pattern = screen::NamePart(Mask);
  const char drive[] = {letter, ':'};
  DirPath = FullDirName(screen_->Machine(), std::string_view(drive, 2));
  Mask = DirPath + pattern;
  MarkPending(kEverythingPending);
}

void EntryList::ReportEmpty() {
  // Drive items and ".." count as entries, so a directory that shows only these is not reported as
  // empty.
  if (EntryCount != 0) return;
  const ChooserMessage error = EmptyListError(LastFindError);
  owner_->ReportErrorText(error.code, error.text);
}

// ---- the path header

void EntryList::SetHeaderLayout(bool wholeMask, uint8_t padding, uint8_t width) {
  if (wholeMask) {
    ChooserOptions |= kWholeMaskHeader;
  } else {
    ChooserOptions &= static_cast<uint16_t>(~kWholeMaskHeader);
  }
  HeaderPad = padding;
  // Width 30 with padding 1 leaves 28 characters for the text. The minimum of 6 leaves HeaderText
  // at least one character after the drive, the colon and the three dots.
  const int textWidth = std::clamp(int{width} - 2 * int{padding}, 6, 255);
  HeaderTextWidth = static_cast<uint8_t>(textWidth);
}

// SetHeaderLayout must have run first: with the initial HeaderTextWidth of 0, the subtraction of 5
// below would wrap around.
screen::String255 EntryList::HeaderText() const {
  screen::String255 text =
      Has(kWholeMaskHeader) ? screen::String255(Mask) : screen::String255(screen::NamePart(Mask));
  if (Extras.longNames && !Extras.longPath.empty() && Has(kWholeMaskHeader)) {
    text = screen::EnsureTrailingBackslash(Extras.longPath) + screen::NamePart(Mask);
  }
  if (text.size() > HeaderTextWidth) {
    // The drive and its colon, the dots, and as much of the end as fits.
    const std::string_view whole = text;
    screen::String255 shortened(whole.substr(0, 2));
    shortened += "...";
    // For a width of 28 this takes the last 23 characters, which with the 2 of the drive and the 3
    // dots makes 28 again.
    shortened += whole.substr(whole.size() - (HeaderTextWidth - 5u));
    text = shortened;
  }
  if (HeaderPad == 0) return text;
  screen::String255 padded = screen::RepeatChar(' ', HeaderPad);
  padded += text;
  padded.Append(HeaderPad, ' ');
  return padded;
}

}  // namespace chooser
