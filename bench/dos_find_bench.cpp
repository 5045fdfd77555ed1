// SPDX-License-Identifier: MIT
// Reading a directory of 10,000 entries through DOS find-first/find-next, against the host's
// own opendir/readdir/stat loop over the same directory. Two directories: one whose names are
// all valid DOS names, one whose names all need aliases.
#include <dirent.h>
#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/dos/dos_file_system.h"
#include "platform/machine.h"
#include "platform/terminal/headless_front_end.h"
#include "tests/support/temp_tree.h"

namespace {

// Times full passes over a directory, each one counting the entries and adding up their sizes.
// Argument 0 picks the valid names and 1 the aliased ones, for both benchmarks. They share the
// files through Tree(), which makes them on its first call, ahead of the timing loops. The entries
// counter is overwritten on each pass, so it reports the last one.
constexpr int kEntries = 10000;

// The two directories, made once and removed at exit.
struct BenchTree {
  platform::testing::TempTree tree;
  // Must stay below tree: members are initialised in declaration order, and this one reads tree.
  std::string root = tree.Root();
  BenchTree() {
    for (const char* directory : {"valid", "aliased"}) {
      tree.Directory(directory);
      for (int i = 0; i < kEntries; ++i) {
        char name[64];
        if (directory[0] == 'v') {
          std::snprintf(name, sizeof name, "P%05d.ANS", i);
        } else {
          std::snprintf(name, sizeof name, "a picture with a long name %05d.ans", i);
        }
        // The content is the first 8 characters of the name, so each file is 8 bytes long:
        // P00042.ANS holds P00042.A.
        tree.File(std::string(directory) + "/" + name, std::string(name, 8));
      }
    }
  }
};

BenchTree& Tree() {
  static BenchTree tree;
  return tree;
}

const char* DirectoryOf(const benchmark::State& state) {
  return state.range(0) == 0 ? "valid" : "aliased";
}

void BM_HostReaddirStat(benchmark::State& state) {
  std::string path = Tree().root + "/" + DirectoryOf(state);
  for (auto _ : state) {
    DIR* directory = ::opendir(path.c_str());
    int64_t entries = 0;
    uint64_t bytes = 0;
    // readdir also yields . and .., so a full pass counts 10,002 entries here.
    while (const dirent* entry = ::readdir(directory)) {
      struct stat status {};
      if (::fstatat(::dirfd(directory), entry->d_name, &status, 0) == 0) {
        ++entries;
        bytes += static_cast<uint64_t>(status.st_size);
      }
    }
    ::closedir(directory);
    benchmark::DoNotOptimize(bytes);
    state.counters["entries"] = static_cast<double>(entries);
  }
}
BENCHMARK(BM_HostReaddirStat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DosFindFirstNext(benchmark::State& state) {
  platform::HeadlessFrontEnd front;
  platform::MachineConfig config;
  config.dos.driveRoot = Tree().root;
  platform::Machine machine(front, config);
  std::string pattern = std::string("C:\\") + (state.range(0) == 0 ? "VALID" : "ALIASED") + "\\*.*";
  for (auto _ : state) {
    platform::FindRecord record;
    int64_t entries = 0;
    uint64_t bytes = 0;
    // The same record goes from call to call to continue the search. The first result that is not
    // Ok ends the loop, so a failing FindFirst leaves entries at 0.
    for (auto result = machine.Dos().FindFirst(pattern, 0x3F, record); result.Ok();
         result = machine.Dos().FindNext(record)) {
      ++entries;
      bytes += record.Size();
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["entries"] = static_cast<double>(entries);
  }
}
BENCHMARK(BM_DosFindFirstNext)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
