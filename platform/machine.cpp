// SPDX-License-Identifier: MIT
// The machine: the PC with DOS and the console device fitted, and where handle 1's bytes go.
#include "platform/machine.h"

#include <algorithm>

#include "platform/dos/host_output.h"
#include "platform/pc/key_words.h"

namespace platform {

Machine::Machine(FrontEnd& frontEnd, const MachineConfig& config)
    : Pc(frontEnd, {.rows = config.rows,
                    .monochrome = config.monochrome,
                    .heapBudgetBytes = config.heapBudgetBytes}),
      config_(config),
      dos_(
          config.dos, [this](std::span<const uint8_t> bytes) { return WriteStandardOutput(bytes); },
          [this](uint16_t ax) { RecordCall(0x21, ax); }) {
  config_.rows = ScreenRows();
  console_.KeepHistory(config.scrollBack);
}

bool Machine::DosCountryInfo(std::array<uint8_t, 34>& /*block*/) const {
  return false;
}

uint16_t Machine::WriteStandardOutput(std::span<const uint8_t> bytes) {
  uint16_t count = static_cast<uint16_t>(std::min<size_t>(bytes.size(), 0xFFFF));
  const int fd = config_.standardOutputFd;
  if (config_.standardOutputIsTerminal) {
    // A long file is drawn write by write: a signal that ends or stops the program is acted
    // on between them, not only once the whole file is drawn.
    Front().WhileBusy(*this, -1);
    if (!drawing_) StartPicture();
    if (config_.baud == 0 || pacingEnded_) return console_.Write(bytes.first(count));
    return PacedWrite(bytes.first(count));
  }
  return static_cast<uint16_t>(
      WriteWithoutSignals(fd, bytes.first(count), [this, fd] { Front().WhileBusy(*this, fd); }));
}

void Machine::StartPicture() {
  drawing_ = true;
  viewing_ = config_.scrollBack;
  // A picture seen whole is what its file draws from a blank screen, as termshow-render draws
  // it: what the program showed before (the list) would otherwise be its first rows, and it
  // would begin where the program left the cursor.
  if (config_.scrollBack) {
    BlankScreen(0x07);
    SetCursorPosition(BiosByte(bda::kActivePage), 0);
  }
  rowsUp_ = 0;
  console_.ClearHistory();
  pacingStartMs_ = NowMs();
  pacedBytes_ = 0;
  pacingEnded_ = false;
}

uint16_t Machine::PacedWrite(std::span<const uint8_t> bytes) {
  // Byte n of the picture is due n * 10 bits after the start; what is due is drawn, then the
  // screen is shown and the program sleeps until the next byte is due, and a frame at least.
  const uint64_t baud = config_.baud;
  size_t written = 0;
  while (written < bytes.size()) {
    if (pacingEnded_) {
      return static_cast<uint16_t>(written + console_.Write(bytes.subspan(written)));
    }
    const uint64_t now = NowMs();
    const uint64_t due = (now - pacingStartMs_) * baud / 10000;
    if (due > pacedBytes_) {
      const size_t n =
          static_cast<size_t>(std::min<uint64_t>(due - pacedBytes_, bytes.size() - written));
      const uint16_t taken = console_.Write(bytes.subspan(written, n));
      written += taken;
      pacedBytes_ += taken;
      if (taken < n) return static_cast<uint16_t>(written);  // the end of the file
      continue;
    }
    Present();
    const uint64_t nextDueMs = pacingStartMs_ + ((pacedBytes_ + 1) * 10000 + baud - 1) / baud;
    const uint64_t wakeMs = std::max(nextDueMs, now + kFrameMs);
    waitingPaced_ = true;
    Front().PumpInput(*this, static_cast<int>(std::min<uint64_t>(wakeMs - now, INT32_MAX)));
    waitingPaced_ = false;
    // A key stored meanwhile, a Ctrl-Break, is the program's to act on: the rest comes at once.
    if (KeysWaiting() > 0) pacingEnded_ = true;
  }
  return static_cast<uint16_t>(written);
}

bool Machine::KeyTaken(uint16_t keyWord) {
  if (waitingPaced_ && !pacingEnded_) {
    pacingEnded_ = true;
    return true;
  }
  if (!viewing_) return false;
  if (ScrollView(keyWord)) return true;
  viewing_ = false;
  rowsUp_ = 0;
  return false;
}

bool Machine::ScrollView(uint16_t keyWord) {
  // The keys of the numeric pad and the grey keys alike (character 0 or 0xE0).
  const uint8_t character = keyWord & 0xFF;
  if (character != 0 && character != 0xE0) return false;
  const auto key = static_cast<uint16_t>(keyWord & 0xFF00);
  const size_t most = console_.History().Size();
  const size_t page = ScreenRows();
  if (key == key::kUp) {
    rowsUp_ = std::min(most, rowsUp_ + 1);
  } else if (key == key::kDown) {
    rowsUp_ = rowsUp_ > 0 ? rowsUp_ - 1 : 0;
  } else if (key == key::kPageUp) {
    rowsUp_ = std::min(most, rowsUp_ + page);
  } else if (key == key::kPageDown) {
    rowsUp_ = rowsUp_ > page ? rowsUp_ - page : 0;
  } else if (key == key::kHome) {
    rowsUp_ = most;
  } else if (key == key::kEnd) {
    rowsUp_ = 0;
  } else {
    return false;
  }
  return true;
}

Pc::PictureView Machine::View() const {
  if (!viewing_) return {};
  return {&console_.History(), static_cast<int>(rowsUp_)};
}

}  // namespace platform
