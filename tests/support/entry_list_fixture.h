// SPDX-License-Identifier: MIT
// Test support for the entry list: entries made up with a size and a DOS packed time, what
// the list reports, and the fixture of its tests, a machine with C: rooted at a temporary tree
// and an entry list whose owner records what it reports. Entries are 1-based, as the list
// numbers them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "chooser/dir_entry.h"
#include "chooser/entry_list.h"
#include "platform/machine.h"
#include "platform/terminal/headless_front_end.h"
#include "screen/objects.h"
#include "screen/screen.h"
#include "tests/support/dos_test_tree.h"

namespace chooser::testing {

constexpr uint32_t PackDosTime(int year, int month, int day, int hours, int minutes, int seconds) {
  const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  const uint32_t time = static_cast<uint32_t>((hours << 11) | (minutes << 5) | (seconds / 2));
  return date << 16 | time;
}

inline DirEntry MakeEntry(uint8_t attr, std::string_view name, uint32_t size, uint32_t time) {
  DirEntry entry = MadeUpEntry(attr, name);
  entry.Size = size;
  entry.Time = time;
  return entry;
}

struct Reported {
  uint16_t code;
  std::string message;
  friend bool operator==(const Reported&, const Reported&) = default;
};

inline void PrintTo(const Reported& r, std::ostream* out) {
  *out << r.code << " \"" << r.message << "\"";
}

// A machine with C: rooted at a temporary tree, and an entry list whose owner records what it
// reports and calls the list's procedures directly.
class EntryListTest : public ::testing::Test, public EntryListOwner {
 protected:
  EntryListTest()
      : machine(front,
                platform::MachineConfig{.dos = {.driveRoot = tree.Root(), .startDirectory = ""}}),
        screen(machine),
        list(screen, *this) {
    screen::InitContainers(machine.Heap());
  }

  void ReportErrorText(uint16_t code, std::string_view message) override {
    reported.push_back({code, std::string(message)});
  }
  bool RejectEntry(const DirEntry& entry) override { return list.RejectProc(list, entry); }
  void FormatEntry(const DirEntry& entry, uint8_t& kind, screen::String255& text) override {
    list.FormatProc(list, entry, kind, text);
  }
  uint8_t FillChar() override { return fill; }

  // The list built as the chooser builds it, with a buffer of bytes.
  void Build(uint32_t bytes = kLargestBuffer) {
    list.InitState(bytes);
    ASSERT_TRUE(list.AllocateBuffer());
    list.InstallNameOnlyFormat();
  }
  void TearDown() override { list.ReleaseBuffer(); }

  // Reads mask with attr and answers the names in the order read.
  std::vector<std::string> Read(std::string_view mask, uint8_t attr, uint16_t options = 0) {
    if (list.EntryBuffer == nullptr) Build();
    list.SetChooserOptions(options);
    list.SetSearchMask(mask, attr);
    list.ReadDirectory();
    return Names();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (uint16_t n = 1; n <= list.EntryCount; ++n)
      names.emplace_back(std::string_view(list.Entry(n).Name));
    return names;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (uint16_t n = 1; n <= list.EntryCount; ++n)
      texts.emplace_back(list.SlotText(n));
    return texts;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  }

  // The line the full format of the system makes for an entry, as the slot keeps it.
  std::string FullLine(const DirEntry& entry) {
    list.EntryCount = 1;
    list.Entry(1) = entry;
    list.FormatItem(1);
    return std::string(list.SlotText(1));
  }

  platform::testing::TempTree tree;
  platform::HeadlessFrontEnd front;
  platform::Machine machine;
  screen::Screen screen;
  EntryList list;
  std::vector<Reported> reported;
  uint8_t fill = ' ';
};

}  // namespace chooser::testing
