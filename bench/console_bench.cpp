// Throughput of the console device on the corpus (the bytes a viewing draws: each file up to
// its first Ctrl-Z, written in 4096-byte blocks), and, when the build found libvterm, of
// libvterm's screen fed the same bytes at 80x25, for comparison. Bytes per second.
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

template <typename WriteBlock>
void WriteCorpus(const std::vector<std::string>& files, WriteBlock&& write) {
  for (const std::string& file : files) {
    for (size_t at = 0; at < file.size(); at += kBlockBytes) {
      const size_t n = std::min(kBlockBytes, file.size() - at);
      write(file.data() + at, n);
    }
  }
}

void BM_ConsoleDevice(benchmark::State& state) {
  const auto& files = CorpusBytes();
  if (files.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  platform::HeadlessFrontEnd front;
  platform::Machine machine(front, {.rows = static_cast<uint16_t>(state.range(0))});
  for (auto _ : state) {
    WriteCorpus(files, [&](const char* data, size_t n) {
      machine.Console().Write(std::span(reinterpret_cast<const uint8_t*>(data), n));
    });
    benchmark::DoNotOptimize(machine.VideoSegment(machine.DisplayedSegment()).data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(files));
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
  for (auto _ : state) {
    WriteCorpus(files, [&](const char* data, size_t n) { vterm_input_write(vt, data, n); });
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(files));
  vterm_free(vt);
}
BENCHMARK(BM_Libvterm);
#endif

}  // namespace
