// SPDX-License-Identifier: MIT
// The file chooser: a choice list whose items are the entries of one directory. It keeps its
// directory only as two strings (DirPath and Mask, see entry_list.h), reads, sorts and formats
// the entries into its one heap buffer, shows the mask in a header of the primary frame, and
// enters subdirectories, ".." and drives by itself; only a chosen file, a command that leaves
// the list, or an error ends its command loop.
//
// Work is never done when it is asked for: the configuration operations mark pending work in
// ChooserOptions, and UpdateChooser does it, in a fixed order, before the list is processed or
// drawn. Item numbers are entry numbers, from 1. Virtual operations: slots 0 to 46 are the
// choice list's (Destroy, DrawContents, CommandLoop and MarkItem replaced); slots 47 to 49
// are added here: SortEntries, RejectEntry, FormatEntry.
#pragma once

#include <cstdint>
#include <string_view>

#include "choice/choice_layer.h"
#include "choice/choice_list.h"
#include "chooser/dir_entry.h"
#include "chooser/entry_list.h"
#include "chooser/paths.h"
#include "screen/short_string.h"
#include "window/options.h"

namespace chooser {

class FileChooser;

// Gives a file chooser the item supplier and the mode procedure of its list.
using ItemProcedureProvider = void (*)(FileChooser& chooser, choice::ItemSupplierProc& supplier,
                                       choice::ModeProc& mode);
// The file chooser's own provider: the supplier that reads the item-text slots, and
// SingleChoiceMode.
void FileChooserProcedures(FileChooser& chooser, choice::ItemSupplierProc& supplier,
                           choice::ModeProc& mode);

// The window's unit code, handed to the error and help procedures.
constexpr uint8_t kFileChooserUnit = 3;

class FileChooser : public choice::ChoiceList {
 public:
  explicit FileChooser(screen::Screen& screen)
      : ChoiceList(screen), link_(*this), entries_(screen, link_) {}

  // Builds the chooser over the interior (left, top)-(right, bottom) with a buffer of at most
  // heapAllowance bytes (capped at 65521 and at the largest free heap block), the name-only
  // format and everything pending. Fails with the window's status when the list cannot be
  // built, and with 8 when the buffer cannot be allocated.
  bool Init(choice::ChoiceLayer& layer, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
            const window::AttributeSet& attributes, window::WindowOptions windowOptions,
            uint32_t heapAllowance, choice::ArrangementProc layout, ItemProcedureProvider provider);

  // ---- replaced operations
  // Frees the buffer, then everything the choice list holds.
  void Destroy(bool release) override;
  // Unless a redraw is under way: the pending work, then the items (only the interior cleared
  // when there are none).
  void DrawContents() override;
  // Updates, reports an empty list, runs the list's processing, and enters the directory or
  // drive chosen; ends on a chosen file (CmdSelect), any other ending command, or an error.
  void CommandLoop() override;
  // Directories cannot be marked.
  void MarkItem(uint16_t item, bool marked) override;

  // ---- added operations, slots 47 to 49: the installed procedures, called on the chooser
  virtual void SortEntries();
  virtual bool RejectEntry(const DirEntry& entry);
  virtual void FormatEntry(const DirEntry& entry, uint8_t& kind, screen::String255& text);

  // ---- configuration (each marks pending work only)
  // ORs in the caller's options (low byte): 0x01 upper-case directory names, 0x02 upper-case
  // file names, 0x08 first highlight on a file, 0x10 fit the window, 0x40 drive items.
  void SetChooserOptions(uint16_t bits) { entries_.SetChooserOptions(bits); }
  void SetSearchMask(std::string_view mask, uint8_t attr) { entries_.SetSearchMask(mask, attr); }
  void SetSortProcedure(SortProcedure proc) { entries_.SetSortProcedure(proc); }
  void SetEntryFormat(std::string_view dirMarker, std::string_view datePicture,
                      std::string_view timePicture) {
    entries_.SetEntryFormat(dirMarker, datePicture, timePicture);
  }
  // What the list shows beyond the DOS entries: each entry's long name and the directory's
  // long path in the header (longNames), a file's SAUCE title and author in place of its
  // date and time (titles). Both off: the list as DOS shows it.
  void SetListing(bool longNames, bool titles);
  // The entry the list starts on: the first read that finds entries highlights the one whose
  // name is dosName (compared in upper case) in place of its usual first highlight, when it
  // is there; later reads highlight as always.
  void SetStartEntry(std::string_view dosName) { startEntry_ = dosName; }
  // Sets up the path header: any earlier one is disabled; a new header of kind with an empty
  // text is added to the primary frame, showing the whole mask or only the pattern in at most
  // width columns, padding spaces on each side included.
  void SetPathHeader(bool wholeMask, uint8_t padding, uint8_t width, uint8_t kind);

  // ---- the pending work
  // Does the pending work in its fixed order: read, item count and width, (nothing more
  // while the list is empty), overflow, sort, texts, first highlight, fitting (stopping on
  // an error), header.
  void UpdateChooser(bool reportOverflow);
  // Reports why the list is empty, when it is.
  void ReportEmpty() { entries_.ReportEmpty(); }
  // Gives the header the text of the current mask, when it is visible.
  void RefreshHeader();

  // ---- entries and paths
  // The full path of the entry last chosen; empty when there is none.
  MaskString SelectedPath() const { return entries_.SelectedPath(); }
  screen::ShortString<12> EntryName(uint16_t n) const { return entries_.EntryName(n); }
  MaskString EntryPath(uint16_t n) const { return entries_.EntryPath(n); }
  // The file nearest to item in the list's order, after it (forward) or before it: directories,
  // ".." and drives are passed over; 0 when there is none.
  uint16_t NearestFile(uint16_t item, bool forward);
  // Makes file item current as moving there by hand would (the top row kept, the list scrolled
  // just enough to show it) and the entry last chosen as Enter on it would; nothing is drawn
  // (ShowMove draws the move). Nothing when item is not a file of the list.
  void ChooseFile(uint16_t item);
  void EnterDirectory(std::string_view name) { entries_.EnterDirectory(name); }
  void EnterDrive(char letter) { entries_.EnterDrive(letter); }

  // The chooser's own state.
  EntryList& Entries() { return entries_; }
  const EntryList& Entries() const { return entries_; }

 private:
  // Connects the entry list to the window: errors go to ReportErrorText, rejection and
  // formatting to the operations above.
  class Link final : public EntryListOwner {
   public:
    explicit Link(FileChooser& chooser) : chooser_(chooser) {}
    void ReportErrorText(uint16_t code, std::string_view message) override {
      chooser_.ReportErrorText(code, message);
    }
    bool RejectEntry(const DirEntry& entry) override { return chooser_.RejectEntry(entry); }
    void FormatEntry(const DirEntry& entry, uint8_t& kind, screen::String255& text) override {
      chooser_.FormatEntry(entry, kind, text);
    }
    uint8_t FillChar() override { return chooser_.fillChar; }

   private:
    FileChooser& chooser_;
  };

  // The item to highlight after a read: the start entry once, else the usual first highlight.
  uint16_t TakeFirstHighlight();
  // The extras' columns fitted to the entries read, within the screen's width.
  void FitExtras();
  // Moves the window left as far as its items' width needs, or back to where it was given.
  void PlaceForWidth();
  // Whether the archive of entry n can be read as a folder (DOS finds it as a directory).
  bool ArchiveOpens(uint16_t n);

  Link link_;
  EntryList entries_;
  screen::ShortString<12> startEntry_;
};

}  // namespace chooser
