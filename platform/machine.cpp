// SPDX-License-Identifier: MIT
// The machine: the PC with DOS and the console device fitted, and where handle 1's bytes go.
#include "platform/machine.h"

#include <algorithm>

#include "platform/dos/host_output.h"
#include "platform/file_page.h"

namespace platform {

Machine::Machine(FrontEnd& frontEnd, const MachineConfig& config)
    : Pc(frontEnd, {.rows = config.rows,
                    .monochrome = config.monochrome,
                    .heapBudgetBytes = config.heapBudgetBytes}),
      config_(config),
      dos_(
          config.dos, [this](std::span<const uint8_t> bytes) { return WriteStandardOutput(bytes); },
          [this](uint16_t ax) { RecordCall(0x21, ax); }),
      picture_(ConsoleScreen::kColumns, config.viewer) {
  config_.rows = ScreenRows();
  console_.KeepHistory(picture_.KeepsRows());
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
    if (!picture_.Drawing()) StartPicture();
    if (picture_.CurrentState() == picture::ViewedPicture::State::kPaced)
      return PacedWrite(bytes.first(count));
    return console_.Write(bytes.first(count));
  }
  return static_cast<uint16_t>(
      WriteWithoutSignals(fd, bytes.first(count), [this, fd] { Front().WhileBusy(*this, fd); }));
}

void Machine::StartPicture() {
  picture_.Start(NowMs(), ScreenRows(), KeysWaiting() > 0);
  // A picture seen whole is what its file draws from a blank screen, as termshow-render draws
  // it: what the program showed before (the list) would otherwise be its first rows, and it
  // would begin where the program left the cursor.
  if (picture_.KeepsRows()) {
    BlankScreen(kPlainAttribute);
    SetCursorPosition(BiosByte(bda::kActivePage), 0);
  }
}

uint16_t Machine::PacedWrite(std::span<const uint8_t> bytes) {
  // What is due is drawn, then the screen is shown and the program sleeps until the next byte
  // is due, and a frame at least.
  size_t written = 0;
  while (written < bytes.size()) {
    if (picture_.CurrentState() != picture::ViewedPicture::State::kPaced) {
      return static_cast<uint16_t>(written + console_.Write(bytes.subspan(written)));
    }
    const uint64_t now = NowMs();
    if (const size_t n = picture_.BytesDue(now, bytes.size() - written); n > 0) {
      const uint16_t taken = console_.Write(bytes.subspan(written, n));
      written += taken;
      picture_.BytesDrawn(taken);
      if (taken < n) return static_cast<uint16_t>(written);  // the end of the file
      continue;
    }
    Present();
    const uint64_t wakeMs = picture_.WakeMs(now);
    Front().PumpInput(*this, static_cast<int>(std::min<uint64_t>(wakeMs - now, INT32_MAX)));
    // A key stored meanwhile, a Ctrl-Break, is the program's to act on: the rest comes at once.
    if (KeysWaiting() > 0) picture_.EndPacing();
  }
  return static_cast<uint16_t>(written);
}

void Machine::KeyboardLooked() {
  console_.EndOfFile();
  if (picture_.Drawing() && picture_.KeepsRows()) Front().TakeTypedKeys(*this);
  picture_.Looked(KeysWaiting() > 0);
}

bool Machine::DrawOnPage(std::string_view name, uint64_t size,
                         const sauce::ReadAtFunction& readAt) {
  pageWindow_.Drop();
  FilePage drawn = DrawFileOnPage(name, size, readAt,
                                  {.columns = config_.viewer.columns, .ice = config_.viewer.ice});
  pageWindow_.Hold(std::move(drawn.page));
  return drawn.facts.kind != formats::Kind::kUnknown;
}

void Machine::ShowPage() {
  picture_.StartPageView(pageWindow_.Held().Width(), pageWindow_.Held().Rows());
  const FrontEnd::WindowSize window = Front().ViewWindow();
  picture_.SetWindowSize(window.columns, window.rows);
}

bool Machine::KeyTaken(uint16_t keyWord) {
  const bool paged = picture_.PageViewed();
  if (paged) {
    // The terminal may have been resized since the view began.
    const FrontEnd::WindowSize window = Front().ViewWindow();
    picture_.SetWindowSize(window.columns, window.rows);
  }
  const picture::ViewedPicture::KeyAnswer answer = picture_.Key(keyWord);
  if (paged && !picture_.PageViewed()) pageWindow_.Drop();
  if (answer.taken) return true;
  for (const uint16_t held : answer.heldBefore)
    StoreKey(held);
  return false;
}

}  // namespace platform
