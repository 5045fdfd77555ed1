// SPDX-License-Identifier: MIT
// Throughput of the console device on the corpus (the bytes a viewing draws: each file up to
// its first Ctrl-Z, written in 4096-byte blocks), and, when the build found libvterm, of
// libvterm's screen fed the same bytes in the same blocks at 80x25, for comparison; beside them
// the machine's floor for these bytes: a loop that only finds the control bytes and stores the
// other bytes as cells, skipping each ESC [ sequence to its final byte, and memchr finding
// every ESC. Each pass checks that the device, libvterm or the floor took every byte (memchr,
// that it found every ESC). Counters: bytes_per_second (binary, as Google Benchmark shows it:
// M is 2^20) and decimal_bytes_per_second (M is 10^6).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/terminal/headless_front_end.h"
#include "tests/support/file_reader.h"

#ifdef TERMSHOW_HAVE_LIBVTERM
#include <vterm.h>
#endif

namespace {

constexpr size_t kBlockBytes = 4096;

// Each corpus file up to its first Ctrl-Z.
const std::vector<std::string>& CorpusBytes() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(TERMSHOW_CORPUS_DIR, error)) {
      if (entry.path().filename() == "MANIFEST.tsv") continue;
      const std::string text = testsupport::ReadFile(entry.path());
      out.push_back(text.substr(0, text.find('\x1a')));
    }
    return out;
  }();
  return files;
}

int64_t TotalBytes(const std::vector<std::string>& files) {
  int64_t total = 0;
  for (const std::string& f : files)
    total += static_cast<int64_t>(f.size());
  return total;
}

// Writes every file in blocks of kBlockBytes; write answers the count it took of a block.
// Answers the count taken in all.
template <typename WriteBlock>
int64_t WriteCorpus(const std::vector<std::string>& files, WriteBlock&& write) {
  int64_t taken = 0;
  for (const std::string& file : files) {
    for (size_t at = 0; at < file.size(); at += kBlockBytes) {
      const size_t n = std::min(kBlockBytes, file.size() - at);
      taken += static_cast<int64_t>(write(file.data() + at, n));
    }
  }
  return taken;
}

void SetThroughput(benchmark::State& state, int64_t passBytes) {
  const int64_t bytes = static_cast<int64_t>(state.iterations()) * passBytes;
  state.SetBytesProcessed(bytes);
  state.counters["decimal_bytes_per_second"] = benchmark::Counter(
      static_cast<double>(bytes), benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}

void BM_ConsoleDevice(benchmark::State& state) {
  const auto& files = CorpusBytes();
  if (files.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  platform::HeadlessFrontEnd front;
  platform::Machine machine(front, {.rows = static_cast<uint16_t>(state.range(0))});
  const int64_t total = TotalBytes(files);
  for (auto _ : state) {
    const int64_t taken = WriteCorpus(files, [&](const char* data, size_t n) {
      return machine.Console().Write(std::span(reinterpret_cast<const uint8_t*>(data), n));
    });
    if (taken != total) {
      state.SkipWithError("the console device did not take every byte");
      return;
    }
    benchmark::DoNotOptimize(machine.VideoSegment(machine.DisplayedSegment()).data());
    benchmark::ClobberMemory();
  }
  SetThroughput(state, total);
}
BENCHMARK(BM_ConsoleDevice)->Arg(25)->Arg(255);

// The floor: what any console must do with these bytes, and nothing more. Bytes from 0x1C up
// are stored as cells (glyph and one attribute) at a cursor that runs through an 80x25 page
// and starts again at its top; ESC [ and everything up to its final byte (0x40-0x7E) is
// skipped, parameters unread; every other byte below 0x1C is passed over. No colours, cursor
// motion, erase, wrap or scroll. The state between ESC and the final byte lasts from write to
// write, as the device's does.
class FloorConsole {
 public:
  // Kept out of line at a fixed alignment: inlined, its loop's speed changed by a tenth with
  // where the rest of the binary put it.
  [[gnu::noinline, gnu::aligned(64)]] size_t Write(const uint8_t* bytes, size_t size) {
    size_t pos = 0;
    while (pos < size) {
      if (state_ == State::kSequence) {
        while (pos < size && (bytes[pos] < 0x40 || bytes[pos] > 0x7E))
          ++pos;
        if (pos == size) break;
        ++pos;
        state_ = State::kText;
        continue;
      }
      if (state_ == State::kEscape) {
        if (bytes[pos] == '[') {
          ++pos;
          state_ = State::kSequence;
        } else {
          state_ = State::kText;
        }
        continue;
      }
      const uint8_t b = bytes[pos++];
      if (b >= 0x1C) {
        cells_[cursor_ * 2] = b;
        cells_[cursor_ * 2 + 1] = kAttribute;
        cursor_ = cursor_ + 1 == kCells ? 0 : cursor_ + 1;
      } else if (b == 0x1B) {
        state_ = State::kEscape;
      }
    }
    return size;
  }
  const uint8_t* Cells() const { return cells_.data(); }

 private:
  static constexpr size_t kCells = 80 * 25;
  static constexpr uint8_t kAttribute = 0x07;
  enum class State : uint8_t { kText, kEscape, kSequence };
  std::array<uint8_t, kCells * 2> cells_{};
  size_t cursor_ = 0;
  State state_ = State::kText;
};

void BM_ConsoleFloor(benchmark::State& state) {
  const auto& files = CorpusBytes();
  if (files.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  FloorConsole floor;
  const int64_t total = TotalBytes(files);
  for (auto _ : state) {
    const int64_t taken = WriteCorpus(files, [&](const char* data, size_t n) {
      return floor.Write(reinterpret_cast<const uint8_t*>(data), n);
    });
    if (taken != total) {
      state.SkipWithError("the floor did not take every byte");
      return;
    }
    benchmark::DoNotOptimize(floor.Cells());
    benchmark::ClobberMemory();
  }
  SetThroughput(state, total);
}
BENCHMARK(BM_ConsoleFloor);

// memchr finding every ESC of each block, one call per ESC: the C library's fastest scan,
// stopping where every escape sequence begins.
void BM_ConsoleMemchr(benchmark::State& state) {
  const auto& files = CorpusBytes();
  if (files.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  const int64_t total = TotalBytes(files);
  int64_t expected = 0;
  for (const std::string& file : files)
    expected += std::count(file.begin(), file.end(), '\x1b');
  for (auto _ : state) {
    int64_t found = 0;
    WriteCorpus(files, [&](const char* data, size_t n) {
      const char* end = data + n;
      for (const char* p = data;
           (p = static_cast<const char*>(std::memchr(p, 0x1B, size_t(end - p)))); ++p)
        ++found;
      return n;
    });
    if (found != expected) {
      state.SkipWithError("memchr did not find every ESC");
      return;
    }
    benchmark::DoNotOptimize(found);
  }
  SetThroughput(state, total);
}
BENCHMARK(BM_ConsoleMemchr);

#ifdef TERMSHOW_HAVE_LIBVTERM
void BM_Libvterm(benchmark::State& state) {
  const auto& files = CorpusBytes();
  if (files.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 0);
  vterm_output_set_callback(
      vt, [](const char*, size_t, void*) {}, nullptr);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  const int64_t total = TotalBytes(files);
  for (auto _ : state) {
    const int64_t taken = WriteCorpus(
        files, [&](const char* data, size_t n) { return vterm_input_write(vt, data, n); });
    if (taken != total) {
      state.SkipWithError("libvterm did not take every byte");
      break;
    }
    benchmark::ClobberMemory();
  }
  SetThroughput(state, total);
  vterm_free(vt);
}
BENCHMARK(BM_Libvterm);
#endif

}  // namespace
