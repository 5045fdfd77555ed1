// SPDX-License-Identifier: MIT
// The program's directory list: the one file chooser the main loop builds, as it builds and
// configures it. The main loop, the chooser's tests and its benchmark build it here, so that
// what they run is what the program runs. Coordinates are 1-based screen positions.
#pragma once

#include <cstdint>
#include <string_view>

#include "choice/choice_layer.h"
#include "choice/choice_list.h"
#include "chooser/entry_list.h"
#include "chooser/file_chooser.h"
#include "chooser/list_attributes.h"
#include "platform/dos/dos_file_system.h"
#include "window/frame.h"
#include "window/options.h"

namespace chooser {

// The window's interior before it is fitted to the entries; its frame lies one cell outside.
constexpr uint8_t kDirectoryListLeft = 20;
constexpr uint8_t kDirectoryListTop = 5;
constexpr uint8_t kDirectoryListRight = 50;
constexpr uint8_t kDirectoryListBottom = 20;

// The default window options with a border (0x00000507); the choice list adds
// WinRedrawable itself.
constexpr window::WindowOptions kDirectoryListOptions =
    window::DefaultWindowOptions | window::WinBordered;

// Items run down the first column, then down the next.
inline constexpr choice::ArrangementProc kDirectoryListArrangement = choice::ArrangeByColumns;

// One fill character before and one after every item's text, inside the highlight.
constexpr uint8_t kDirectoryListPadding = 1;

// The window is fitted to the entries after every read.
constexpr uint16_t kDirectoryListChooserOptions = kFitWindowToList;

// The path header: the whole mask, centred in the top border, one space on each side, in at
// most 30 columns.
constexpr bool kPathHeaderWholeMask = true;
constexpr uint8_t kPathHeaderPadding = 1;
constexpr uint8_t kPathHeaderWidth = 30;
constexpr uint8_t kPathHeaderKind = window::HeaderTopCentred;

// The full entry format: name, size or the directory marker, date, time.
inline constexpr std::string_view kDirectoryMarker = "<dir>";
inline constexpr std::string_view kEntryDatePicture = "Mm/dd/yy";
inline constexpr std::string_view kEntryTimePicture = "Hh:mmt";

// Every file and every subdirectory of the current directory: all the DOS attribute bits
// (0x3F) with the pattern that matches every name.
inline constexpr std::string_view kEveryEntryMask = "*.*";
constexpr uint8_t kEveryEntryAttributes =
    platform::dos_attr::kReadOnly | platform::dos_attr::kHidden | platform::dos_attr::kSystem |
    platform::dos_attr::kVolumeLabel | platform::dos_attr::kDirectory |
    platform::dos_attr::kArchive;

// What the list shows beyond the DOS entries, each off by default (see
// FileChooser::SetListing).
struct ListingOptions {
  bool longNames = false;
  bool titles = false;
};

// Builds list over the interior above with the directory list's attribute set, options,
// arrangement and the chooser's own item procedures, its entry buffer at most heapAllowance
// bytes (the program gives the largest free heap block). The result of FileChooser::Init:
// false with the status in the screen's ConstructStatus when it could not be built.
bool InitDirectoryList(FileChooser& list, choice::ChoiceLayer& layer, uint32_t heapAllowance);

// Configures a built list as the program does, in this order: position limits of the whole
// screen but its bottom row, the padding, the chooser options, the path header, the name
// sort, the full entry format, the mask of every entry and what the list shows beyond the DOS
// entries. Each only marks pending work.
void ConfigureDirectoryList(FileChooser& list, const ListingOptions& listing = {});

}  // namespace chooser
