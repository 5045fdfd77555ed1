// SPDX-License-Identifier: MIT
// The entry list of the file chooser: its own state (the one heap buffer with the entry
// records and their item texts, the directory shown, the options with the pending-work flags,
// the format and header settings, the procedures) and all the work on it that needs no
// window: reading a directory through DOS find-first/find-next, filtering and case folding,
// the item texts, the entry paths, and moving to another directory or drive.
//
// Entries and item-text slots are numbered from 1 to EntryCount. The buffer holds MaxEntries
// records of 22 bytes from its start, then MaxEntries slots of TextWidth + 2 bytes: the
// item's kind, the text's length, up to TextWidth characters. Paths are DOS paths: DirPath
// at most 67 characters and ending in a backslash once a directory was read, Mask at most 79
// (DirPath followed by the file pattern).
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "chooser/dir_entry.h"
#include "chooser/listing_extras.h"
#include "chooser/paths.h"
#include "screen/screen.h"
#include "screen/short_string.h"

namespace chooser {

// ChooserOptions. The low byte holds the caller's options.
constexpr uint16_t kUpperDirectoryNames = 0x0001;  // directory names in upper case
constexpr uint16_t kUpperFileNames = 0x0002;       // file names in upper case
constexpr uint16_t kHighlightFirstFile = 0x0008;   // the first highlight on the first file
constexpr uint16_t kFitWindowToList = 0x0010;      // fit the window after every read
constexpr uint16_t kListDrives = 0x0040;           // drive items listed and entered
constexpr uint16_t kCallerOptions = 0x00FF;
// The high byte: what only the chooser sets.
constexpr uint16_t kRedrawInProgress = 0x0100;
constexpr uint16_t kReadPending = 0x0200;
constexpr uint16_t kHeaderPending = 0x0400;
constexpr uint16_t kFitPending = 0x0800;
constexpr uint16_t kHighlightPending = 0x1000;
constexpr uint16_t kSortPending = 0x2000;
constexpr uint16_t kTextsPending = 0x4000;
constexpr uint16_t kWholeMaskHeader = 0x8000;  // the header shows the whole mask
constexpr uint16_t kEverythingPending = 0x7E00;
constexpr uint16_t kDefaultChooserOptions = kHighlightFirstFile;

// The largest buffer: one segment's worth.
constexpr uint16_t kLargestBuffer = 65521;
constexpr uint16_t kMinEntries = 10;
constexpr uint8_t kNameOnlyTextWidth = 13;
constexpr uint8_t kNoHeader = 0xFF;
// ItemKind of the slots: files are ordinary, directories and drive items alternate.
constexpr uint8_t kFileKind = 0;
constexpr uint8_t kDirectoryKind = 1;

class EntryList;

// The ordering test of a sort: true when a goes before b.
using CompareProcedure = bool (*)(const DirEntry& a, const DirEntry& b);
// Orders the entries 1 to EntryCount.
using SortProcedure = void (*)(EntryList& list);
// True when an entry met while reading is to be dropped.
using RejectProcedure = bool (*)(EntryList& list, const DirEntry& entry);
// An entry's item kind and line.
using FormatProcedure = void (*)(EntryList& list, const DirEntry& entry, uint8_t& kind,
                                 screen::String255& text);

// What the list needs from the window that owns it: error reporting, the operations through
// which the rejection and format procedures are called (an owner may replace them), and the
// window's fill character.
class EntryListOwner {
 public:
  virtual void ReportErrorText(uint16_t code, std::string_view message) = 0;
  virtual bool RejectEntry(const DirEntry& entry) = 0;
  virtual void FormatEntry(const DirEntry& entry, uint8_t& kind, screen::String255& text) = 0;
  virtual uint8_t FillChar() = 0;

 protected:
  ~EntryListOwner() = default;
};

// The procedures of the system.
void NoSort(EntryList& list);
// Refuses "." and every entry with the volume-label bit.
bool RejectDotAndLabel(EntryList& list, const DirEntry& entry);

class EntryList {
 public:
  EntryList(screen::Screen& screen, EntryListOwner& owner) : screen_(&screen), owner_(&owner) {}
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  // ---- construction and the buffer

  // The state before the buffer exists: default options, no entries, no header, empty paths
  // and pictures, the drive item brackets, NoSort and RejectDotAndLabel, no format, the
  // name-only width, and BufferBytes := the heap allowance capped at kLargestBuffer, divided.
  // InitState(0) is the state the list is constructed with.
  void InitState(uint32_t heapAllowance);
  // Allocates BufferBytes from the heap (the checked allocation); false when BufferBytes is 0
  // or the heap cannot give them (the buffer then stays null).
  bool AllocateBuffer();
  // Frees the buffer (BufferBytes, as allocated); no entries are held afterwards.
  void ReleaseBuffer();
  // MaxEntries := BufferBytes div (TextWidth + 24), less 1 when that is at least 1; the
  // item-text slots begin after MaxEntries records.
  void DivideBuffer();
  static uint16_t MaxEntriesFor(uint16_t bufferBytes, uint8_t textWidth);

  // ---- configuration (each only marks pending work)

  // ORs in the caller's options (the low byte of bits).
  void SetChooserOptions(uint16_t bits);
  // Mask := mask in upper case; SearchAttr := attr; everything pending.
  void SetSearchMask(std::string_view mask, uint8_t attr);
  // Nothing when proc is installed already. NoSort marks everything but the fitting
  // pending (the entries come back in DOS order); any other procedure marks only the sort.
  void SetSortProcedure(SortProcedure proc);
  // The name-only format: FormatProc, TextWidth 13, the buffer divided again, texts and
  // fitting pending.
  void InstallNameOnlyFormat();
  // The full format: the directory marker right-aligned in 9 fill characters, the pictures
  // (at most 13 characters each; empty leaves the column out), TextWidth 22 plus each
  // picture's length + 1, the buffer divided again, texts and fitting pending. Reports 8501
  // when the buffer then holds fewer than MinEntries entries.
  void SetEntryFormat(std::string_view dirMarker, std::string_view datePicture,
                      std::string_view timePicture);

  void MarkPending(uint16_t flags) { ChooserOptions |= flags; }
  // Whether any of bits (options or pending work) is set in ChooserOptions.
  bool Has(uint16_t bits) const { return (ChooserOptions & bits) != 0; }
  // Clears flag and answers whether it was set.
  bool TakePending(uint16_t flag);

  // ---- reading

  // The whole read of a directory: the mask normalised into DirPath and Mask, the entries
  // cleared, then the drive items (option 0x40), the subdirectories with a ".." outside the
  // root (when SearchAttr has the directory bit), then the files matching the pattern.
  void ReadDirectory();
  // One search: every entry whose directory bit equals attr's is copied, its name folded by
  // the options, and added with rejection; stops when AddEntry refuses. LastFindError keeps
  // the DOS error of the last find.
  void ReadMatching(std::string_view pattern, uint8_t attr);
  // Appends entry as number EntryCount + 1 unless the owner rejects it (when reject is set):
  // true either way. False, with 22200 "Too many files" reported, when the buffer is full.
  bool AddEntry(const DirEntry& entry, bool reject);
  // A drive item for every drive from A to Z that exists, is not DirPath's and is not
  // excluded, without rejection; stops when AddEntry refuses.
  void AddDriveItems();

  // ---- entries and texts

  // Entry n, 1 <= n <= MaxEntries.
  DirEntry& Entry(uint16_t n);
  const DirEntry& Entry(uint16_t n) const;
  // Formats entry n through the owner, cuts the text to TextWidth and stores kind and text in
  // slot n.
  void FormatItem(uint16_t n);
  // Formats every entry, 1 to EntryCount.
  void RebuildTexts();
  // Slot n's kind and text; kind 0 and no text for n outside 1 to MaxEntries or without a
  // buffer.
  uint8_t SlotKind(uint16_t n) const;
  std::string_view SlotText(uint16_t n) const;
  // The line item n shows: its slot's text, or with the extras (long names, titles) the line
  // they make of entry n.
  screen::String255 ItemText(uint16_t n);
  // The item to highlight first: with option 0x08 the first entry that is neither a directory
  // nor a volume label nor a drive item, else (or when there is none) item 1.
  uint16_t FirstHighlight() const;
  // TextWidth (the extras' line width once they are fitted) plus the padding and the mark
  // strings' lengths, as the list's ItemWidth.
  uint8_t ItemWidthWith(uint8_t padBefore, uint8_t padAfter, uint8_t markWidths) const;

  // ---- names, paths and moving

  // Entry n's name in upper case; empty without a buffer, for 0 and above EntryCount.
  screen::ShortString<12> EntryName(uint16_t n) const;
  // DirPath followed by EntryName(n), in upper case; a drive item's letter alone with option
  // 0x40; empty when EntryName is.
  MaskString EntryPath(uint16_t n) const;
  MaskString SelectedPath() const { return EntryPath(ChosenIndex); }
  // Moves into a subdirectory (or "..") of DirPath, keeping the pattern; everything pending.
  void EnterDirectory(std::string_view name);
  // Moves to a drive's current directory, keeping the pattern; everything pending.
  void EnterDrive(char letter);
  // Reports the error that goes with LastFindError when no entry is held.
  void ReportEmpty();

  // ---- the path header

  // The whole-mask flag, HeaderPad and HeaderTextWidth (width less twice the padding, at
  // least 6) for a new header.
  void SetHeaderLayout(bool wholeMask, uint8_t padding, uint8_t width);
  // The header's text for the current Mask (with long names, the directory's long path and
  // the pattern).
  screen::String255 HeaderText() const;

  screen::Screen& TheScreen() const { return *screen_; }
  EntryListOwner& Owner() const { return *owner_; }
  uint16_t ItemTextBytes() const { return static_cast<uint16_t>(TextWidth + 2); }

  // ---- state, in its order
  uint8_t* EntryBuffer = nullptr;
  uint8_t* ItemTexts = nullptr;
  uint16_t ChooserOptions = kDefaultChooserOptions;
  uint8_t TextWidth = kNameOnlyTextWidth;
  uint8_t ListItemWidth = 0;  // the width last handed to the choice list
  uint16_t BufferBytes = 0;
  uint16_t MinEntries = kMinEntries;
  uint16_t MaxEntries = 0;
  uint16_t EntryCount = 0;
  uint16_t ChosenIndex = 0;
  uint8_t SearchAttr = 0;
  uint8_t HeaderIndex = kNoHeader;
  uint8_t HeaderPad = 0;
  uint8_t HeaderTextWidth = 0;
  screen::ShortString<9> DirMarker;
  DirPathString DirPath;
  MaskString Mask;
  std::bitset<26> ExcludedDrives;  // bit 0 is A
  screen::ShortString<5> DrivePrefix = "[";
  screen::ShortString<5> DriveSuffix = ":]";
  screen::ShortString<13> DatePicture;
  screen::ShortString<13> TimePicture;
  CompareProcedure CompareProc = nullptr;
  SortProcedure SortProc = NoSort;
  RejectProcedure RejectProc = RejectDotAndLabel;
  FormatProcedure FormatProc = nullptr;
  // The DOS error of the last find of the last read (0 when it found an entry).
  uint16_t LastFindError = 0;
  // Long names and titles, when the list shows them.
  ListingExtras Extras;

 private:
  // Slot n's first byte.
  uint8_t* Slot(uint16_t n) const;

  screen::Screen* screen_;
  EntryListOwner* owner_;
};

}  // namespace chooser
