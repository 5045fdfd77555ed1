// The emulated PC: memory, ports, BIOS services, keyboard buffer and program end.
#include "platform/machine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/host_output.h"

namespace platform {
namespace {

constexpr uint8_t kColourMode = 3;
constexpr uint8_t kMonoMode = 7;
// How long a key check that finds nothing, repeated with nothing else done in between (a
// polling loop), lets the program sleep: long enough that a polling loop costs about no processor
// time, short enough that a key is seen at once (the wait ends when input arrives).
constexpr int kIdleKeyCheckWaitMs = 100;

uint16_t NextKeySlot(uint16_t offset) {
  offset = static_cast<uint16_t>(offset + 2);
  return offset >= bda::kKeyboardEnd ? bda::kKeyboardStart : offset;
}

}  // namespace

Machine::Machine(FrontEnd& frontEnd, const MachineConfig& config)
    : frontEnd_(frontEnd),
      config_(config),
      monoMemory_(kSegmentBytes),
      colourMemory_(kSegmentBytes),
      heap_(config.heapBudgetBytes),
      dos_(
          config.dos, [this](std::span<const uint8_t> bytes) { return WriteStandardOutput(bytes); },
          [this](uint16_t ax) { RecordCall(0x21, ax); }) {
  config_.rows = std::clamp<uint16_t>(config_.rows, kMinScreenRows, kMaxScreenRows);
  const bool mono = config_.monochrome;

  SetBiosWord(bda::kEquipment, mono ? 0x0030 : 0x0020);
  SetBiosWord(bda::kKeyboardHead, bda::kKeyboardStart);
  SetBiosWord(bda::kKeyboardTail, bda::kKeyboardStart);
  SetBiosByte(bda::kVideoMode, mono ? kMonoMode : kColourMode);
  SetBiosWord(bda::kColumns, kScreenColumns);
  uint32_t pageBytes = (uint32_t{config_.rows} * kScreenColumns * 2 + 0xFFF) & ~0xFFFu;
  SetBiosWord(bda::kPageBytes, static_cast<uint16_t>(std::min<uint32_t>(pageBytes, 0xF000)));
  SetBiosWord(bda::kPageOffset, 0);
  SetBiosWord(bda::kCursorShape, mono ? 0x0B0C : 0x0607);
  SetBiosByte(bda::kActivePage, 0);
  SetBiosWord(bda::kCrtcPort, mono ? 0x3B4 : 0x3D4);
  SetBiosByte(bda::kLastRow, static_cast<uint8_t>(config_.rows - 1));
  SetBiosWord(bda::kCharHeight, mono ? 14 : 16);
  crtc_[0x0A] = mono ? 0x0B : 0x06;
  crtc_[0x0B] = mono ? 0x0C : 0x07;

  answers_.activeDisplayCode = mono ? 0x07 : 0x08;
  answers_.egaDisplayType = mono ? 1 : 0;

  for (auto* memory : {&monoMemory_, &colourMemory_}) {
    for (size_t i = 0; i < memory->size(); i += 2) {
      (*memory)[i] = ' ';
      (*memory)[i + 1] = 0x07;
    }
  }
  vectors_[0x23] = [this](Registers&) { Halt(255); };
}

// ---- memory

std::span<uint8_t> Machine::TextSegment(uint16_t segment) {
  if (segment == kMonoTextSegment) return monoMemory_;
  if (segment == kColourTextSegment) return colourMemory_;
  return {};
}

std::span<uint8_t> Machine::VideoSegment(uint16_t segment) {
  return TextSegment(segment);
}

std::span<const uint8_t> Machine::VideoSegment(uint16_t segment) const {
  if (segment == kMonoTextSegment) return monoMemory_;
  if (segment == kColourTextSegment) return colourMemory_;
  return {};
}

uint8_t Machine::PeekByte(uint16_t segment, uint16_t offset) const {
  if (segment == kBiosDataSegment) {
    if (offset >= bda::kTicks && offset < bda::kTicks + 4) {
      // The timer tick count follows the clock: 1193182 / 65536 ticks per second.
      uint64_t ticks = frontEnd_.NowMs() * 1193182 / 65536 / 1000;
      return static_cast<uint8_t>(ticks >> (8 * (offset - bda::kTicks)));
    }
    return offset < biosData_.size() ? biosData_[offset] : 0;
  }
  if (auto memory = VideoSegment(segment); !memory.empty()) return memory[offset];
  if (segment == 0xF000 && offset >= 0xFFEA && offset < 0xFFF0) {
    return answers_.romAtF000FFEA[offset - 0xFFEA];
  }
  if (segment == 0xFB00 && offset < 6) return answers_.romAtFB000000[offset];
  return 0;
}

uint16_t Machine::PeekWord(uint16_t segment, uint16_t offset) const {
  return MakeWord(PeekByte(segment, static_cast<uint16_t>(offset + 1)), PeekByte(segment, offset));
}

void Machine::PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  if (segment == kBiosDataSegment) {
    if (offset < biosData_.size()) biosData_[offset] = value;
    return;
  }
  if (auto memory = TextSegment(segment); !memory.empty()) memory[offset] = value;
}

void Machine::PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  PokeByte(segment, offset, static_cast<uint8_t>(value));
  PokeByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

uint16_t Machine::DisplayedSegment() const {
  return BiosByte(bda::kVideoMode) == kMonoMode ? kMonoTextSegment : kColourTextSegment;
}

// ---- ports

uint8_t Machine::In(uint16_t port) {
  switch (port) {
    case 0x3B5:
      return crtc_[crtcIndexMono_];
    case 0x3D5:
      return crtc_[crtcIndexColour_];
    case 0x3DA:
      // Display enable and vertical retrace alternate between readings, so that every wait
      // for a retrace edge ends at once.
      statusToggle_ ^= 0x09;
      return statusToggle_;
    case 0x3BA: {
      uint8_t value = static_cast<uint8_t>(answers_.herculesModelBits & 0x70);
      if (answers_.monoVerticalSyncToggles) {
        statusToggle_ ^= 0x80;
        value |= static_cast<uint8_t>(statusToggle_ & 0x80);
      }
      return value;
    }
    case 0x61:
      return speakerPort_;
    default:
      return 0xFF;
  }
}

void Machine::Out(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3B4:
      crtcIndexMono_ = value;
      break;
    case 0x3D4:
      crtcIndexColour_ = value;
      break;
    case 0x3B5:
      crtc_[crtcIndexMono_] = value;
      break;
    case 0x3D5:
      crtc_[crtcIndexColour_] = value;
      break;
    case 0x61:
      SetSpeakerPort(value);
      break;
    case 0x43:
      timerLatchState_ = 0;
      break;
    case 0x42:
      // Timer channel 2 takes its divisor low byte first, then high byte.
      if (timerLatchState_ == 0) {
        timerDivisor_ = static_cast<uint16_t>((timerDivisor_ & 0xFF00) | value);
      } else {
        timerDivisor_ = static_cast<uint16_t>((timerDivisor_ & 0x00FF) | (value << 8));
      }
      timerLatchState_ ^= 1;
      break;
    default:
      break;
  }
}

void Machine::OutWord(uint16_t port, uint16_t value) {
  Out(port, static_cast<uint8_t>(value));
  Out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void Machine::SetSpeakerPort(uint8_t value) {
  // The tone is the terminal bell: it rings when the speaker turns on from silence.
  bool wasSounding = (speakerPort_ & 0x03) == 0x03;
  bool sounding = (value & 0x03) == 0x03;
  speakerPort_ = value;
  if (sounding && !wasSounding) Bell();
}

// ---- interrupts

void Machine::Interrupt(uint8_t number, Registers& regs) {
  RecordCall(number, regs.ax);
  // Any other call between two key checks means the program is not simply polling.
  const bool keyCheck = number == 0x16 && (regs.Ah() == 0x01 || regs.Ah() == 0x11);
  if (!keyCheck && number != 0x28) idleKeyChecks_ = 0;
  switch (number) {
    case 0x10:
      VideoBios(regs);
      return;
    case 0x11:
      regs.ax = BiosWord(bda::kEquipment);
      return;
    case 0x16:
      KeyboardBios(regs);
      return;
    default:
      if (vectors_[number]) vectors_[number](regs);
      return;
  }
}

void Machine::SetVector(uint8_t number, InterruptHandler handler) {
  vectors_[number] = std::move(handler);
}

bool Machine::DosCountryInfo(std::array<uint8_t, 34>& /*block*/) const {
  return false;
}

void Machine::SetCursorPositionWord(uint8_t page, uint16_t position) {
  SetBiosWord(static_cast<uint16_t>(bda::kCursorPosition + 2 * (page & 7)), position);
  if (page == BiosByte(bda::kActivePage)) {
    uint16_t index = static_cast<uint16_t>((position >> 8) * BiosWord(bda::kColumns) +
                                           (position & 0xFF) + BiosWord(bda::kPageOffset) / 2);
    crtc_[0x0E] = static_cast<uint8_t>(index >> 8);
    crtc_[0x0F] = static_cast<uint8_t>(index);
  }
}

void Machine::ScrollWindow(bool up, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                           uint8_t bottom, uint8_t right) {
  auto memory = TextSegment(DisplayedSegment());
  const int columns = BiosWord(bda::kColumns);
  const int rows = ScreenRows();
  // The BIOS works within the screen: corners beyond it are taken as its edges.
  int r2 = std::min<int>(bottom, rows - 1);
  int c2 = std::min<int>(right, columns - 1);
  if (top > r2 || left > c2) return;
  int height = r2 - top + 1;
  int n = (lines == 0 || lines > height) ? height : lines;
  auto cell = [&](int r, int c) -> uint8_t* {
    return &memory[static_cast<uint16_t>((r * columns + c) * 2)];
  };
  auto copyRow = [&](int from, int to) {
    for (int c = left; c <= c2; ++c) {
      uint8_t* s = cell(from, c);
      uint8_t* d = cell(to, c);
      d[0] = s[0];
      d[1] = s[1];
    }
  };
  auto blankRow = [&](int r) {
    for (int c = left; c <= c2; ++c) {
      uint8_t* d = cell(r, c);
      d[0] = ' ';
      d[1] = attribute;
    }
  };
  if (up) {
    for (int r = top; r + n <= r2; ++r)
      copyRow(r + n, r);
    for (int r = r2 - n + 1; r <= r2; ++r)
      blankRow(r);
  } else {
    for (int r = r2; r - n >= top; --r)
      copyRow(r - n, r);
    for (int r = top; r < top + n; ++r)
      blankRow(r);
  }
}

void Machine::VideoBios(Registers& regs) {
  auto memory = TextSegment(DisplayedSegment());
  const uint16_t columns = BiosWord(bda::kColumns);
  const uint16_t cells = static_cast<uint16_t>(columns * ScreenRows());
  auto cursorOf = [&](uint8_t page) {
    return BiosWord(static_cast<uint16_t>(bda::kCursorPosition + 2 * (page & 7)));
  };
  auto cellIndex = [&](uint16_t position) {
    return static_cast<uint16_t>((position >> 8) * columns + (position & 0xFF));
  };
  switch (regs.Ah()) {
    case 0x01:  // cursor shape
      SetBiosWord(bda::kCursorShape, regs.cx);
      crtc_[0x0A] = regs.Ch();
      crtc_[0x0B] = regs.Cl();
      break;
    case 0x02:  // cursor position
      if (answers_.biosKeepsOwnCursor) {
        answers_.biosOwnCursor = regs.dx;
      } else {
        SetCursorPositionWord(regs.Bh(), regs.dx);
      }
      break;
    case 0x03:  // read cursor position and shape
      regs.dx = answers_.biosKeepsOwnCursor ? answers_.biosOwnCursor : cursorOf(regs.Bh());
      regs.cx = BiosWord(bda::kCursorShape);
      break;
    case 0x06:
    case 0x07:
      ScrollWindow(regs.Ah() == 0x06, regs.Al(), regs.Bh(), regs.Ch(), regs.Cl(), regs.Dh(),
                   regs.Dl());
      break;
    case 0x08: {  // read character and attribute at the cursor
      uint16_t offset = static_cast<uint16_t>(cellIndex(cursorOf(regs.Bh())) * 2);
      regs.ax = MakeWord(memory[static_cast<uint16_t>(offset + 1)], memory[offset]);
      break;
    }
    case 0x09:    // character and attribute, CX times, cursor unmoved
    case 0x0A: {  // character only
      uint16_t index = cellIndex(cursorOf(regs.Bh()));
      for (uint16_t i = 0; i < regs.cx && index < cells; ++i, ++index) {
        memory[static_cast<uint16_t>(index * 2)] = regs.Al();
        if (regs.Ah() == 0x09) memory[static_cast<uint16_t>(index * 2 + 1)] = regs.Bl();
      }
      break;
    }
    case 0x0E: {  // teletype output
      uint8_t page = BiosByte(bda::kActivePage);
      uint16_t position = cursorOf(page);
      int row = position >> 8;
      int col = position & 0xFF;
      switch (regs.Al()) {
        case 0x07:
          Bell();
          return;
        case 0x08:
          if (col > 0) --col;
          break;
        case 0x0D:
          col = 0;
          break;
        case 0x0A:
          ++row;
          break;
        default:
          memory[static_cast<uint16_t>((row * columns + col) * 2)] = regs.Al();
          if (++col >= columns) {
            col = 0;
            ++row;
          }
          break;
      }
      if (row >= ScreenRows()) {
        row = ScreenRows() - 1;
        uint8_t attribute = memory[static_cast<uint16_t>((row * columns + col) * 2 + 1)];
        ScrollWindow(true, 1, attribute, 0, 0, static_cast<uint8_t>(row),
                     static_cast<uint8_t>(columns - 1));
      }
      SetCursorPositionWord(page, MakeWord(static_cast<uint8_t>(row), static_cast<uint8_t>(col)));
      break;
    }
    case 0x0F:  // video mode
      regs.ax = MakeWord(static_cast<uint8_t>(columns), BiosByte(bda::kVideoMode));
      regs.SetBh(BiosByte(bda::kActivePage));
      break;
    case 0x12:  // EGA information
      if (regs.Bl() == 0x10 && answers_.egaInformationAnswered) {
        regs.SetBh(answers_.egaDisplayType);
        regs.SetBl(0x03);
        regs.cx = answers_.egaSwitches;
      }
      break;
    case 0x1A:  // display combination
      if (regs.Al() == 0x00 && answers_.displayCombinationAnswered) {
        regs.SetAl(0x1A);
        regs.SetBl(answers_.activeDisplayCode);
        regs.SetBh(answers_.alternateDisplayCode);
      }
      break;
    case 0xFE:  // a multitasking host's display buffer
      if (answers_.hostBufferOffered) {
        regs.es = answers_.hostBufferSegment;
        regs.di = 0;
      }
      break;
    default:
      // Mode sets, page selection and font loading: the screen stays in its mode.
      break;
  }
}

// ---- keyboard

int Machine::KeysWaiting() const {
  int head = BiosWord(bda::kKeyboardHead);
  int tail = BiosWord(bda::kKeyboardTail);
  int slots = (bda::kKeyboardEnd - bda::kKeyboardStart) / 2;
  return ((tail - head) / 2 + slots) % slots;
}

bool Machine::PushKey(uint16_t keyWord) {
  uint16_t tail = BiosWord(bda::kKeyboardTail);
  uint16_t next = NextKeySlot(tail);
  if (next == BiosWord(bda::kKeyboardHead)) return false;
  SetBiosWord(tail, keyWord);
  SetBiosWord(bda::kKeyboardTail, next);
  return true;
}

uint16_t Machine::PopKey() {
  uint16_t head = BiosWord(bda::kKeyboardHead);
  uint16_t key = BiosWord(head);
  SetBiosWord(bda::kKeyboardHead, NextKeySlot(head));
  return key;
}

void Machine::CtrlBreak() {
  PushKey(0x0000);
  Registers regs;
  if (vectors_[0x1B]) vectors_[0x1B](regs);
}

void Machine::WaitForKey(bool blocking) {
  if (KeysWaiting() > 0) return;
  Present();
  frontEnd_.PumpInput(*this, 0);
  if (blocking) {
    while (KeysWaiting() == 0) {
      Present();
      frontEnd_.PumpInput(*this, -1);
    }
  } else if (KeysWaiting() == 0 && idleKeyChecks_++ > 0) {
    // A program that asks again and again without reading sleeps between its questions.
    frontEnd_.PumpInput(*this, kIdleKeyCheckWaitMs);
  }
  if (KeysWaiting() > 0) idleKeyChecks_ = 0;
}

void Machine::KeyboardBios(Registers& regs) {
  // A program looks at the keyboard when what it wrote has ended: the end of a viewed file.
  console_.EndOfFile();
  switch (regs.Ah()) {
    case 0x00:
    case 0x10:
      WaitForKey(true);
      idleKeyChecks_ = 0;
      regs.ax = PopKey();
      break;
    case 0x01:
    case 0x11:
      WaitForKey(false);
      regs.zeroFlag = KeysWaiting() == 0;
      if (!regs.zeroFlag) regs.ax = BiosWord(BiosWord(bda::kKeyboardHead));
      break;
    case 0x02:
    case 0x12:
      regs.SetAl(0);  // no shift key is ever held
      break;
    default:
      break;
  }
}

// ---- time, sound, output

void Machine::Present() {
  frontEnd_.Present(*this);
}

void Machine::Delay(uint32_t delayMs) {
  Present();
  frontEnd_.Sleep(delayMs);
}

void Machine::Bell() {
  Present();
  ++bellCount_;
  frontEnd_.Bell();
}

uint16_t Machine::WriteStandardOutput(std::span<const uint8_t> bytes) {
  uint16_t count = static_cast<uint16_t>(std::min<size_t>(bytes.size(), 0xFFFF));
  const int fd = config_.standardOutputFd;
  if (config_.standardOutputIsTerminal) {
    // A long file is drawn write by write: a signal that ends or stops the program is acted
    // on between them, not only once the whole file is drawn.
    frontEnd_.WhileBusy(*this, -1);
    return console_.Write(bytes.first(count));
  }
  return static_cast<uint16_t>(
      WriteWithoutSigpipe(fd, bytes.first(count), [this, fd] { frontEnd_.WhileBusy(*this, fd); }));
}

// ---- program end

void Machine::AddExitHandler(std::function<void()> handler) {
  exitHandlers_.push_back(std::move(handler));
}

void Machine::Halt(int exitCode) {
  if (!halting_) {
    halting_ = true;
    while (!exitHandlers_.empty()) {
      auto handler = std::move(exitHandlers_.back());
      exitHandlers_.pop_back();
      try {
        handler();
      } catch (const ProgramHalt&) {
        // An exit handler that ends the program again only ends itself.
      }
    }
    if (closer_) {
      auto closer = std::move(closer_);
      closer_ = nullptr;
      try {
        closer();
      } catch (const ProgramHalt& halt) {
        exitCode = halt.exitCode;
      }
    }
    Present();
  }
  throw ProgramHalt{exitCode};
}

void Machine::RunError(uint8_t code) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03u at 0000:0000", code);
  runtimeErrorText_ = text;
  Halt(code);
}

int Machine::Run(const std::function<void()>& program) {
  halting_ = false;
  closer_ = nullptr;
  runtimeErrorText_.clear();
  heap_.SetRunErrorFunction([this](uint8_t code) { RunError(code); });
  // The run-time puts back the interrupt vectors the program took over.
  const auto savedVectors = vectors_;
  int exitCode = 0;
  try {
    program();
    Halt(0);
  } catch (const ProgramHalt& halt) {
    exitCode = halt.exitCode;
  }
  vectors_ = savedVectors;
  return exitCode;
}

}  // namespace platform
