// SPDX-License-Identifier: MIT
// The file chooser's work when a directory is entered, on a directory that fills its buffer
// (1055 entries with the program's format: 999 files, 55 subdirectories and ".."): the whole
// update pass (read through find-first/find-next, name sort, 1055 entry lines, first
// highlight, fitting, header), and the name sort alone on the same entries in DOS order. Then
// a folder of 1,000 pictures of 2 KB with SAUCE records and long names, entered as the program
// lists it and with --titles (each file's last 128 bytes read) or --long-names.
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
  explicit Chooser(const std::string& root = Tree().root)
      : w(platform::MachineConfig{.dos = {.driveRoot = root, .startDirectory = ""}}),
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

constexpr int kPictures = 1000;

// C:\PACK: 1,000 pictures of 2 KB, each ending in a SAUCE record, under long names; made once
// and removed at exit.
struct PackTree {
  platform::testing::TempTree tree;
  std::string root = tree.Root();
  PackTree() {
    tree.Directory("pack");
    std::string record(128, ' ');
    record.replace(0, 7, "SAUCE00");
    record.replace(42, 6, "Artist");
    record.replace(62, 5, "Group");
    record.replace(82, 8, "19960314");
    record[94] = 1;  // Character
    record[95] = 1;  // ANSi
    for (int i = 0; i < kPictures; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "a picture with a long name %04d.ans", i);
      std::string title = "Picture " + std::to_string(i);
      std::string bytes = std::string(2048, 'x') + "\x1a" + record;
      bytes.replace(2048 + 1 + 7, title.size(), title);
      tree.File(std::string("pack/") + name, bytes);
    }
  }
};

PackTree& Pack() {
  static PackTree tree;
  return tree;
}

// Entering C:\PACK: state.range(0) 0 as the program lists it, 1 with --titles, 2 with
// --long-names.
void BM_ChooserEnterPack(benchmark::State& state) {
  Chooser c(Pack().root);
  if (state.range(0) != 0) c.chooser.SetListing(state.range(0) == 2, state.range(0) == 1);
  for (auto _ : state) {
    c.chooser.SetSearchMask("C:\\PACK\\*.*", chooser::kEveryEntryAttributes);
    c.chooser.UpdateChooser(true);
    if (c.chooser.TextWindow::FirstPendingError() != 0) state.SkipWithError("not read whole");
    benchmark::DoNotOptimize(c.chooser.Entries().ItemText(kPictures));
  }
  state.counters["entries"] = c.chooser.Entries().EntryCount;
}
BENCHMARK(BM_ChooserEnterPack)
    ->ArgName("listing")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
