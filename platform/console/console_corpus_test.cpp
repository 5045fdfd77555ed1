// SPDX-License-Identifier: MIT
// The console device on the real art of the corpus (TERMSHOW_CORPUS_DIR, described by its
// MANIFEST.tsv), on screens of 25 and 255 rows, written in the viewer's 4096-byte blocks.
// Checked: any block size draws the same; the copy stops at the first Ctrl-Z, so a SAUCE
// record behind it is never drawn; plain text files show their lines; and a few cells that
// the bytes of a file make certain.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/terminal/headless_front_end.h"
#include "tests/support/console_script.h"
#include "tests/support/corpus_manifest.h"
#include "tests/support/file_reader.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = TERMSHOW_CORPUS_DIR;
constexpr size_t kBlockBytes = 4096;
constexpr uint16_t kRowCounts[] = {25, 255};

struct CorpusFile {
  std::string name;
  bool hasSauce = false;
  std::string bytes;
};

// The files the manifest names, with their bytes; empty when the corpus is not there.
std::vector<CorpusFile> LoadCorpus() {
  std::vector<CorpusFile> files;
  for (const testsupport::ManifestRow& row : testsupport::ReadManifest(kCorpus)) {
    const std::string name = row["local_name"];
    files.push_back({name, row["has_sauce"] == "yes", testsupport::ReadFile(kCorpus / name)});
  }
  return files;
}

const std::vector<CorpusFile>& Corpus() {
  static const std::vector<CorpusFile> files = LoadCorpus();
  return files;
}

#define SKIP_WITHOUT_CORPUS() \
  if (Corpus().empty()) GTEST_SKIP() << "no corpus at " << kCorpus

struct Rendered {
  Frame frame;
  std::vector<uint8_t> page;  // the whole displayed segment
  size_t taken = 0;
  int keys = 0;
};

// Copies the bytes to standard output as the viewer does: blocks of at most blockBytes,
// stopping at the first short count. Answers the count taken.
size_t WriteInBlocks(Machine& m, std::string_view bytes, size_t blockBytes) {
  size_t taken = 0;
  for (size_t at = 0; at < bytes.size(); at += blockBytes) {
    const size_t n = std::min(blockBytes, bytes.size() - at);
    const uint16_t written =
        m.WriteStandardOutput(std::span(reinterpret_cast<const uint8_t*>(bytes.data()) + at, n));
    taken += written;
    if (written != n) break;
  }
  return taken;
}

Rendered Render(std::string_view bytes, uint16_t rows, size_t blockBytes) {
  HeadlessFrontEnd front;
  Machine m(front, {.rows = rows});
  Rendered out;
  out.taken = WriteInBlocks(m, bytes, blockBytes);
  out.frame = CaptureFrame(m);
  auto segment = m.VideoSegment(m.DisplayedSegment());
  out.page.assign(segment.begin(), segment.end());
  out.keys = m.KeysWaiting();
  return out;
}

// The characters of the screen, row after row.
std::string ScreenText(const Frame& frame) {
  std::string text;
  for (int row = 0; row < frame.rows; ++row)
    text += frame.RowText(row);
  return text;
}

TEST(ConsoleCorpus, AnyBlockSizeDrawsTheSameAndTheCopyEndsAtCtrlZ) {
  SKIP_WITHOUT_CORPUS();
  for (const CorpusFile& file : Corpus()) {
    const size_t end = std::min(file.bytes.find('\x1a'), file.bytes.size());
    for (uint16_t rows : kRowCounts) {
      SCOPED_TRACE(file.name + " at " + std::to_string(rows) + " rows");
      const Rendered blocks = Render(file.bytes, rows, kBlockBytes);
      EXPECT_EQ(blocks.taken, end);
      EXPECT_EQ(blocks.keys, 0);
      // The largest write DOS can ask for, blocks that cut sequences elsewhere, and a byte at
      // a time, which leaves every sequence to the parser's states (none ends within a write).
      for (size_t other : {size_t{0xFFFF}, size_t{977}, size_t{1}}) {
        const Rendered again = Render(file.bytes, rows, other);
        EXPECT_TRUE(again.page == blocks.page) << "blocks of " << other;
        EXPECT_EQ(again.frame.cursorPosition, blocks.frame.cursorPosition) << "blocks of " << other;
      }
    }
  }
}

TEST(ConsoleCorpus, SauceRecordIsDrawnOnlyWithoutACtrlZBeforeIt) {
  SKIP_WITHOUT_CORPUS();
  int behindCtrlZ = 0;
  for (const CorpusFile& file : Corpus()) {
    if (!file.hasSauce) continue;
    const size_t sauce = file.bytes.rfind("SAUCE00");
    ASSERT_NE(sauce, std::string::npos) << file.name;
    const bool hidden = file.bytes.find('\x1a') < sauce;
    behindCtrlZ += hidden;
    for (uint16_t rows : kRowCounts) {
      const std::string text = ScreenText(Render(file.bytes, rows, kBlockBytes).frame);
      if (hidden) {
        EXPECT_EQ(text.find("SAUCE00"), std::string::npos) << file.name << " at " << rows;
      } else if (rows == 255) {
        // Nothing is cut: the record is the last thing drawn, on a screen tall enough.
        EXPECT_NE(text.find("SAUCE00"), std::string::npos) << file.name;
      }
    }
  }
  EXPECT_GT(behindCtrlZ, 0);
}

// A file of plain lines (no escape, no tab, backspace or bell, every line shorter than the
// screen) shows its last lines, one a row, in light grey on black.
TEST(ConsoleCorpus, PlainTextFilesShowTheirLines) {
  SKIP_WITHOUT_CORPUS();
  int plain = 0;
  for (const CorpusFile& file : Corpus()) {
    const std::string body = file.bytes.substr(0, file.bytes.find('\x1a'));
    if (body.find_first_of("\x1b\x07\x08\x09") != std::string::npos) continue;
    std::vector<std::string> lines;
    bool fits = true;
    std::stringstream in(body);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      fits = fits && line.size() < 80 && line.find('\r') == std::string::npos;
      lines.push_back(line);
    }
    if (!body.empty() && body.back() == '\n') lines.emplace_back();
    if (!fits || lines.empty()) continue;
    ++plain;
    for (uint16_t rows : kRowCounts) {
      SCOPED_TRACE(file.name + " at " + std::to_string(rows) + " rows");
      const Frame frame = Render(file.bytes, rows, kBlockBytes).frame;
      const size_t first = lines.size() > rows ? lines.size() - rows : 0;
      for (int row = 0; row < rows; ++row) {
        std::string expected = first + row < lines.size() ? lines[first + row] : "";
        expected.resize(80, ' ');
        ASSERT_EQ(frame.RowText(row), expected) << "row " << row;
        for (int column = 0; column < 80; ++column)
          ASSERT_EQ(frame.AttrAt(row, column), 0x07) << "row " << row << " column " << column;
      }
      const size_t last = std::min<size_t>(lines.size(), rows) - 1;
      EXPECT_EQ(frame.cursorPosition, last << 8 | lines.back().size());
    }
  }
  EXPECT_GE(plain, 3);
}

// Cells the bytes of a file make certain: what the first bytes draw where nothing later can
// come back to it (no cursor movement upwards, no scrolling on 255 rows).
TEST(ConsoleCorpus, CellsTheBytesMakeCertain) {
  SKIP_WITHOUT_CORPUS();
  const struct {
    const char* file;
    uint16_t rows;
    int row, column;
    const char* text;  // caret notation
    uint8_t attribute;
  } cells[] = {
      // ESC[0m ESC[30m then six full blocks, black on black; ESC[37m then spaces.
      {"art001.ans", 255, 0, 0, "\xdb\xdb\xdb\xdb\xdb\xdb", 0x00},
      {"art001.ans", 255, 0, 6, "   ", 0x07},
      // ESC[0;47;37m then full blocks: grey on grey.
      {"art002.ans", 255, 0, 0, "\xdb\xdb\xdb\xdb", 0x77},
      // ESC[0m ESC[2J ESC[1;44m and a title, then ESC[44m ESC[K to the end of the row.
      {"art041.ans", 255, 0, 0, " Using GEdit:  Editing message text   ", 0x1F},
      {"art041.ans", 255, 0, 79, " ", 0x1F},
      // ESC[40m ESC[2J ESC[6C ESC[47m space, ESC[0;34;47m two 0xF0 and two spaces,
      // ESC[1;30;40m 0xBA.
      {"art042.ans", 255, 0, 6, " ", 0x77},
      {"art042.ans", 255, 0, 7, "\xf0\xf0  ", 0x71},
      {"art042.ans", 255, 0, 11, "\xba", 0x08},
  };
  for (const auto& c : cells) {
    const CorpusFile* file = nullptr;
    for (const CorpusFile& f : Corpus())
      file = f.name == c.file ? &f : file;
    ASSERT_NE(file, nullptr) << c.file;
    const Frame frame = Render(file->bytes, c.rows, kBlockBytes).frame;
    const std::string text = console_script::Bytes(c.text);
    for (size_t i = 0; i < text.size(); ++i) {
      const int column = c.column + static_cast<int>(i);
      EXPECT_EQ(frame.CharAt(c.row, column), static_cast<uint8_t>(text[i]))
          << c.file << " row " << c.row << " column " << column;
      EXPECT_EQ(frame.AttrAt(c.row, column), c.attribute)
          << c.file << " row " << c.row << " column " << column;
    }
  }
}

// Music strings between the lines of a song file: only its two lines of text are drawn.
TEST(ConsoleCorpus, MusicStringsDrawNothing) {
  SKIP_WITHOUT_CORPUS();
  const std::string bytes = testsupport::ReadFile(kCorpus / "art040.ans");
  ASSERT_FALSE(bytes.empty());
  for (uint16_t rows : kRowCounts) {
    HeadlessFrontEnd front;
    Machine m(front, {.rows = rows});
    WriteInBlocks(m, bytes, kBlockBytes);
    EXPECT_EQ(console_script::Check(m, "row 0 |tumtum| 0f; row 2 |the end| 0f; cursor 3 0", {}), "")
        << rows << " rows";
  }
}

}  // namespace
}  // namespace platform
