// SPDX-License-Identifier: MIT
// The name sort of the file chooser.
#include "chooser/entry_sort.h"

#include <utility>

namespace chooser {

bool NameGoesFirst(const DirEntry& a, const DirEntry& b) {
  if (a.IsDriveItem() != b.IsDriveItem()) return a.IsDriveItem();
  return a.Name < b.Name;
}

void SortByName(EntryList& list) {
  list.CompareProc = NameGoesFirst;
  if (list.EntryCount > 1) QuickSort(list, 1, list.EntryCount);
}

void QuickSort(EntryList& list, uint16_t left, uint16_t right) {
  const CompareProcedure before = list.CompareProc;
  const DirEntry pivot = list.Entry(static_cast<uint16_t>((uint32_t{left} + right) / 2));
  uint16_t i = left;
  uint16_t j = right;
  do {
    // The bounds never stop a scan under a true ordering test (the pivot's own value stops
    // it); they keep a faulty test inside the entries.
    while (i < right && before(list.Entry(i), pivot))
      ++i;
    while (j > left && before(pivot, list.Entry(j)))
      --j;
    if (i <= j) {
      std::swap(list.Entry(i), list.Entry(j));
      ++i;
      --j;
    }
  } while (i <= j);
  if (left < j) QuickSort(list, left, j);
  if (i < right) QuickSort(list, i, right);
}

}  // namespace chooser
