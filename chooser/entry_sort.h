// SPDX-License-Identifier: MIT
// Sorting the file chooser's entries by name: drive items first, then every other entry
// (directories, "..", files together) in ascending byte order of its name. A recursive
// quicksort on 1-based entry indices that moves whole 22-byte records; not stable.
#pragma once

#include <cstdint>

#include "chooser/dir_entry.h"
#include "chooser/entry_list.h"

namespace chooser {

// True when a goes before b: a drive item before anything else, otherwise the smaller name in
// plain byte order (a prefix before the longer name).
bool NameGoesFirst(const DirEntry& a, const DirEntry& b);

// Installs NameGoesFirst as CompareProc and sorts entries 1 to EntryCount.
void SortByName(EntryList& list);

// Sorts entries left to right (1-based, inclusive) with CompareProc.
void QuickSort(EntryList& list, uint16_t left, uint16_t right);

}  // namespace chooser
