// SPDX-License-Identifier: MIT
// The program's directory list built and configured. Coordinates are 1-based screen positions.
#include "chooser/directory_list.h"

#include "chooser/entry_sort.h"
#include "screen/screen.h"

namespace chooser {

// This only constructs the list. The sort, entry format and mask come from ConfigureDirectoryList,
// which needs a built list because it takes the screen size from it.
bool InitDirectoryList(FileChooser& list, choice::ChoiceLayer& layer, uint32_t heapAllowance) {
  return list.Init(layer, kDirectoryListLeft, kDirectoryListTop, kDirectoryListRight,
                   kDirectoryListBottom, DirectoryListAttributes, kDirectoryListOptions,
                   heapAllowance, kDirectoryListArrangement, FileChooserProcedures);
}

void ConfigureDirectoryList(FileChooser& list, const ListingOptions& listing) {
  const screen::ScreenState& state = list.TheScreen().state;
  // The bottom row of the screen is never covered.
  list.SetPositionLimits(1, 1, static_cast<uint8_t>(state.ScreenColumns),
                         static_cast<uint8_t>(state.ScreenRows - 1));
  list.SetPadding(kDirectoryListPadding, kDirectoryListPadding);
  list.SetChooserOptions(kDirectoryListChooserOptions);
  list.SetPathHeader(kPathHeaderWholeMask, kPathHeaderPadding, kPathHeaderWidth, kPathHeaderKind);
  list.SetSortProcedure(SortByName);
  list.SetEntryFormat(kDirectoryMarker, kEntryDatePicture, kEntryTimePicture);
  list.SetSearchMask(kEveryEntryMask, kEveryEntryAttributes);
  // With both options off the call is skipped, so the listing set earlier stays in force.
  if (listing.longNames || listing.titles) list.SetListing(listing.longNames, listing.titles);
}

}  // namespace chooser
