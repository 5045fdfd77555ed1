// SPDX-License-Identifier: MIT
// The file chooser's work when a directory is entered, on a directory that fills its buffer
// (1055 entries with the program's format: 999 files, 55 subdirectories and ".."): the whole
// update pass (read through find-first/find-next, name sort, 1055 entry lines, first
// highlight, fitting, header), and the name sort alone on the same entries in DOS order.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "choice/choice_layer.h"
#include "chooser/directory_list.h"
#include "chooser/entry_sort.h"
#include "chooser/file_chooser.h"
#include "tests/support/temp_tree.h"
#include "tests/support/window_fixture.h"

namespace {

constexpr int kFiles = 999;
constexpr int kDirectories = 55;

// C:\LIST with the entries, made once and removed at exit.
struct ListTree {
  platform::testing::TempTree tree;
  std::string root = tree.Root();
  ListTree() {
    tree.Directory("list");
    for (int i = 0; i < kDirectories; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "DIR%05d", (i * 7919) % 100000);
      tree.Directory(std::string("list/") + name);
    }
    for (int i = 0; i < kFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "P%05d.ANS", (i * 7919) % 100000);
      tree.File(std::string("list/") + name, std::string(name, 8));
    }
  }
};

ListTree& Tree() {
  static ListTree tree;
  return tree;
}

// The program's chooser, built and configured by the program's builder, on a headless
// machine whose C: is the tree.
struct Chooser {
  Chooser()
      : w(platform::MachineConfig{.dos = {.driveRoot = Tree().root, .startDirectory = ""}}),
        choices(w.layer),
        chooser(w.S()) {
    choices.StartChoiceLayer();
    if (!chooser::InitDirectoryList(chooser, choices, w.h.machine.Heap().LargestFreeBlock())) {
      std::abort();
    }
    chooser::ConfigureDirectoryList(chooser);
  }
  ~Chooser() { chooser.Destroy(false); }

  testing_support::WindowScreen w;
  choice::ChoiceLayer choices;
  chooser::FileChooser chooser;
};

void BM_ChooserEnterDirectory(benchmark::State& state) {
  Chooser c;
  for (auto _ : state) {
    c.chooser.SetSearchMask("C:\\LIST\\*.*", chooser::kEveryEntryAttributes);
    c.chooser.UpdateChooser(true);
    if (c.chooser.TextWindow::FirstPendingError() != 0) state.SkipWithError("not read whole");
    benchmark::DoNotOptimize(c.chooser.Entries().SlotText(1055));
  }
  state.counters["entries"] = c.chooser.Entries().EntryCount;
}
BENCHMARK(BM_ChooserEnterDirectory)->Unit(benchmark::kMillisecond);

void BM_ChooserSortByName(benchmark::State& state) {
  Chooser c;
  chooser::EntryList& entries = c.chooser.Entries();
  c.chooser.SetSortProcedure(chooser::NoSort);
  c.chooser.SetSearchMask("C:\\LIST\\*.*", chooser::kEveryEntryAttributes);
  c.chooser.UpdateChooser(true);
  const std::vector<uint8_t> dosOrder(entries.EntryBuffer,
                                      entries.EntryBuffer + entries.EntryCount * 22);
  for (auto _ : state) {
    std::memcpy(entries.EntryBuffer, dosOrder.data(), dosOrder.size());
    chooser::SortByName(entries);
    benchmark::DoNotOptimize(entries.Entry(1));
  }
  state.counters["entries"] = entries.EntryCount;
}
BENCHMARK(BM_ChooserSortByName)->Unit(benchmark::kMicrosecond);

}  // namespace
