// SPDX-License-Identifier: MIT
// The file chooser: construction, the pending work, drawing, and its command loop.
#include "chooser/file_chooser.h"

#include <algorithm>

#include "chooser/chooser_errors.h"
#include "input/commands.h"
#include "screen/strings.h"

namespace chooser {
namespace {

// The list's supplier: the kind and text an item-text slot holds.
void SlotSupplier(choice::ChoiceList& list, uint16_t item, uint8_t mode, uint8_t& kind,
                  screen::String255& text) {
  EntryList& entries = static_cast<FileChooser&>(list).Entries();
  kind = entries.SlotKind(item);
  if (mode != choice::kFetchKindOnly) text = entries.ItemText(item);
}

// The padding the item width is first computed with; the list's own construction sets its
// padding to 0 again, and the program sets 1 and 1 afterwards.
constexpr uint8_t kInitialPadding = 1;

}  // namespace

void FileChooserProcedures(FileChooser&, choice::ItemSupplierProc& supplier,
                           choice::ModeProc& mode) {
  supplier = SlotSupplier;
  mode = choice::SingleChoiceMode;
}

bool FileChooser::Init(choice::ChoiceLayer& layer, uint8_t left, uint8_t top, uint8_t right,
                       uint8_t bottom, const window::AttributeSet& attributes,
                       window::WindowOptions windowOptions, uint32_t heapAllowance,
                       choice::ArrangementProc layout, ItemProcedureProvider provider) {
  EntryList& e = entries_;
  e.InitState(heapAllowance);
  PadBefore = PadAfter = kInitialPadding;
  choice::ItemSupplierProc supplier = nullptr;
  choice::ModeProc mode = nullptr;
  if (provider != nullptr) provider(*this, supplier, mode);
  e.ListItemWidth = e.ItemWidthWith(PadBefore, PadAfter, 0);
  if (!ChoiceList::Init(layer, left, top, right, bottom, attributes, windowOptions, e.ListItemWidth,
                        e.MaxEntries, supplier, layout, mode)) {
    return false;
  }
  unitCode = kFileChooserUnit;
  e.BufferBytes = static_cast<uint16_t>(
      std::min<uint32_t>(e.BufferBytes, TheScreen().Heap().LargestFreeBlock()));
  if (!e.AllocateBuffer()) return FailInit(kErrInsufficientMemory);
  e.InstallNameOnlyFormat();
  e.MarkPending(kEverythingPending);
  return true;
}

void FileChooser::Destroy(bool release) {
  entries_.ReleaseBuffer();
  entries_.InitState(0);
  ChoiceList::Destroy(release);
}

void FileChooser::DrawContents() {
  EntryList& e = entries_;
  if (e.Has(kRedrawInProgress)) return;
  e.MarkPending(kRedrawInProgress);
  UpdateChooser(true);
  if (e.EntryCount == 0) {
    ClearInterior();
  } else {
    ChoiceList::DrawContents();
  }
  e.TakePending(kRedrawInProgress);
}

void FileChooser::CommandLoop() {
  EntryList& e = entries_;
  do {
    UpdateChooser(true);
    ReportEmpty();
    if (TextPendingError() == 0) ChoiceList::CommandLoop();
    if (TextPendingError() != 0) {
      // An error ends the run as CmdError also when a directory was entered on the way, so
      // that the caller never takes the Enter that chose the directory for a chosen file.
      SetLastCommand(input::CmdError);
      return;
    }
    e.ChosenIndex = GetChoice();
    if (QueryLastCommand() != input::CmdSelect) return;
    if (e.ChosenIndex == 0 || e.ChosenIndex > e.EntryCount) return;
    const DirEntry chosen = e.Entry(e.ChosenIndex);
    if (chosen.IsDriveItem() && e.Has(kListDrives)) {
      EnterDrive(chosen.Name[0]);
    } else if (chosen.IsArchive() && !ArchiveOpens(e.ChosenIndex)) {
      // A damaged or unreadable archive is not entered: the tone, and the list stays.
      TheScreen().ErrorTone();
    } else if (chosen.IsDirectory()) {
      EnterDirectory(chosen.Name);
    } else {
      return;  // a file: the caller gets CmdSelect
    }
  } while (QueryLastCommand() != input::CmdError);
}

bool FileChooser::ArchiveOpens(uint16_t n) {
  screen::String255 folder = entries_.EntryPath(n);
  folder += '\\';
  return TheScreen().Machine().Dos().GetAttributes(folder).Ok();
}

uint16_t FileChooser::NearestFile(uint16_t item, bool forward) {
  const EntryList& e = entries_;
  if (e.EntryBuffer == nullptr) return 0;
  const uint16_t count = std::min(e.EntryCount, ItemCount);
  const auto isFile = [this, &e](uint16_t n) {
    return !e.Entry(n).IsDirectory() && !e.Entry(n).IsDriveItem() && !IsUnselectable(n);
  };
  const int32_t way = forward ? 1 : -1;
  for (int32_t n = int32_t{item} + way; n >= 1 && n <= count; n += way)
    if (isFile(static_cast<uint16_t>(n))) return static_cast<uint16_t>(n);
  return 0;
}

void FileChooser::ChooseFile(uint16_t item) {
  EntryList& e = entries_;
  if (e.EntryBuffer == nullptr || item == 0 || item > std::min(e.EntryCount, ItemCount)) return;
  if (e.Entry(item).IsDirectory() || e.Entry(item).IsDriveItem()) return;
  SetChoice(item);
  e.ChosenIndex = GetChoice();
}

void FileChooser::MarkItem(uint16_t item, bool marked) {
  const EntryList& e = entries_;
  if (marked && e.EntryBuffer != nullptr && item >= 1 && item <= e.EntryCount &&
      e.Entry(item).IsDirectory()) {
    return;
  }
  ChoiceList::MarkItem(item, marked);
}

void FileChooser::SortEntries() {
  entries_.SortProc(entries_);
}

bool FileChooser::RejectEntry(const DirEntry& entry) {
  return entries_.RejectProc(entries_, entry);
}

void FileChooser::FormatEntry(const DirEntry& entry, uint8_t& kind, screen::String255& text) {
  entries_.FormatProc(entries_, entry, kind, text);
}

void FileChooser::SetPathHeader(bool wholeMask, uint8_t padding, uint8_t width, uint8_t kind) {
  EntryList& e = entries_;
  window::WindowFrame& primary = *PrimaryFrame();
  if (e.HeaderIndex != kNoHeader) {
    primary.SuppressHeader(e.HeaderIndex, true);
    e.HeaderIndex = kNoHeader;
  }
  e.SetHeaderLayout(wholeMask, padding, width);
  const uint8_t before = primary.LastHeaderNumber();
  primary.AttachHeader({}, kind);
  if (primary.PeekStatus() == 0 && primary.LastHeaderNumber() != before) {
    e.HeaderIndex = primary.LastHeaderNumber();
  }
  e.MarkPending(kHeaderPending);
}

void FileChooser::UpdateChooser(bool reportOverflow) {
  EntryList& e = entries_;
  DiscardErrors();
  if (e.EntryBuffer == nullptr) return;
  if (e.Has(kReadPending)) {
    e.ReadDirectory();
    SetItemCount(e.EntryCount);
    if (e.Extras.Any()) FitExtras();
  }
  e.ListItemWidth = e.ItemWidthWith(PadBefore, PadAfter, 0);
  SetItemWidth(e.ListItemWidth);
  if (e.EntryCount == 0) return;
  if (e.EntryCount > e.MaxEntries) {
    if (reportOverflow) {
      ReportErrorText(kErrTooManyFiles, ChooserErrorMessage(kErrTooManyFiles));
    }
    e.EntryCount = e.MaxEntries;
    SetItemCount(e.EntryCount);
  }
  if (e.TakePending(kSortPending)) {
    SortEntries();
    e.MarkPending(kTextsPending | kHighlightPending);
  }
  if (e.TakePending(kTextsPending)) e.RebuildTexts();
  const bool highlightPlaced = e.TakePending(kHighlightPending);
  if (highlightPlaced) SetChoice(TakeFirstHighlight(), 1);
  if (e.TakePending(kFitPending)) {
    // Changing the window's size discards the window's pending errors; one reported by this
    // update (a full buffer) must still end the list.
    const uint16_t pending = TextPendingError();
    if (e.Has(kFitWindowToList)) {
      if (e.Extras.Any()) PlaceForWidth();
      FitWindowToItems();
      // The first highlight was placed in the window of the directory before, whose height
      // decided how far the list scrolled to show it (from one that held only "..", as far
      // as the highlight itself): placed again in the fitted window, with the top row it
      // wished for, the directory comes up the same whatever directory came before.
      if (highlightPlaced) SetChoice(GetChoice(), 1);
    }
    if (pending != 0 && TextPendingError() == 0) status = pending;
    if (TextPendingError() != 0) return;
  }
  if (e.TakePending(kHeaderPending)) RefreshHeader();
}

uint16_t FileChooser::TakeFirstHighlight() {
  const EntryList& e = entries_;
  const screen::String255 wanted = screen::UpperString(startEntry_);
  startEntry_.Clear();
  if (!wanted.empty()) {
    for (uint16_t n = 1; n <= e.EntryCount; ++n)
      if (e.EntryName(n) == wanted) return n;
  }
  return e.FirstHighlight();
}

void FileChooser::SetListing(bool longNames, bool titles) {
  entries_.Extras.longNames = longNames;
  entries_.Extras.titles = titles;
  entries_.MarkPending(kEverythingPending);
}

void FileChooser::FitExtras() {
  EntryList& e = entries_;
  // A line as wide as the screen holds inside the border and the padding.
  const int room = TheScreen().state.ScreenColumns - 2 - PadBefore - PadAfter;
  e.Extras.FitColumns(e, static_cast<uint8_t>(std::clamp(room, int{e.TextWidth}, 255)));
}

void FileChooser::PlaceForWidth() {
  // The interior where it was given, or as far left as a wider line needs, its border on the
  // screen.
  const int width = entries_.ListItemWidth;
  const int columns = TheScreen().state.ScreenColumns;
  const int left = std::max(2, std::min<int>(GivenLeft, columns - width));
  const int dx = left - x1;
  if (dx == 0 || Has(window::WinZoomed)) return;
  // Moving right, the window is narrowed first, so that it stays on the screen on its way.
  if (dx > 0 && InteriorWidth() > width) {
    ResizeBy(static_cast<int16_t>(width - InteriorWidth()), 0);
  }
  MoveBy(static_cast<int16_t>(dx), 0);
}

void FileChooser::RefreshHeader() {
  EntryList& e = entries_;
  if (!HeaderVisible(e.HeaderIndex)) return;
  // With long names the path has the whole top border of the window.
  if (e.Extras.longNames) {
    e.HeaderTextWidth =
        static_cast<uint8_t>(std::clamp(int{InteriorWidth()} - 2 * e.HeaderPad, 6, 255));
  }
  SetHeaderText(e.HeaderIndex, e.HeaderText());
}

}  // namespace chooser
