// SPDX-License-Identifier: MIT
// Throughput of the console device on the corpus (the bytes a viewing draws: each file up to
// its first Ctrl-Z, written in 4096-byte blocks), and, when the build found libvterm, of
// libvterm's screen fed the same bytes in the same blocks at 80x25, for comparison. Each pass
// checks that the device or libvterm took every byte. Counters: bytes_per_second (binary, as
// Google Benchmark shows it: M is 2^20) and decimal_bytes_per_second (M is 10^6).
#include <benchmark/benchmark.h>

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
