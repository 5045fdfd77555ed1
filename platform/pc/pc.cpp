// SPDX-License-Identifier: MIT
// The emulated PC: memory, ports, interrupt vectors, time and sound, and program end. The
// BIOS services are in video_bios.cpp and keyboard_bios.cpp.
#include "platform/pc/pc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

Pc::Pc(FrontEnd& frontEnd, const PcConfig& config)
    : frontEnd_(frontEnd),
      monoMemory_(kSegmentBytes),
      colourMemory_(kSegmentBytes),
      heap_(config.heapBudgetBytes) {
  const uint16_t rows = std::clamp<uint16_t>(config.rows, kMinScreenRows, kMaxScreenRows);
  const bool mono = config.monochrome;

  SetBiosWord(bda::kEquipment, mono ? 0x0030 : 0x0020);
  SetBiosWord(bda::kKeyboardHead, bda::kKeyboardStart);
  SetBiosWord(bda::kKeyboardTail, bda::kKeyboardStart);
  SetBiosByte(bda::kVideoMode, mono ? kMonoTextMode : kColourTextMode);
  SetBiosWord(bda::kColumnsOffset, kScreenColumns);
  uint32_t pageBytes = (uint32_t{rows} * kScreenColumns * 2 + 0xFFF) & ~0xFFFu;
  SetBiosWord(bda::kPageBytes, static_cast<uint16_t>(std::min<uint32_t>(pageBytes, 0xF000)));
  SetBiosWord(bda::kPageOffset, 0);
  SetBiosWord(bda::kCursorShape, mono ? 0x0B0C : 0x0607);
  SetBiosByte(bda::kActivePage, 0);
  SetBiosWord(bda::kCrtcPort, mono ? 0x3B4 : 0x3D4);
  SetBiosByte(bda::kModeControl, 0x29);  // text, 80 columns, video on, blink
  SetBiosByte(bda::kLastRow, static_cast<uint8_t>(rows - 1));
  SetBiosWord(bda::kCharHeight, mono ? 14 : 16);
  crtc_[0x0A] = mono ? 0x0B : 0x06;
  crtc_[0x0B] = mono ? 0x0C : 0x07;

  answers_.activeDisplayCode = mono ? 0x07 : 0x08;
  answers_.egaDisplayType = mono ? 1 : 0;

  // Blank cells in light grey: one cell written, then what is written copied after itself.
  for (auto* memory : {&monoMemory_, &colourMemory_}) {
    uint8_t* bytes = memory->data();
    bytes[0] = ' ';
    bytes[1] = kPlainAttribute;
    for (size_t filled = 2; filled < memory->size(); filled *= 2)
      std::memcpy(bytes + filled, bytes, std::min(filled, memory->size() - filled));
  }
  vectors_[0x23] = [this](Registers&) { Halt(255); };
}

// ---- memory

std::span<uint8_t> Pc::TextSegment(uint16_t segment) {
  if (segment == kMonoTextSegment) return monoMemory_;
  if (segment == kColourTextSegment) return colourMemory_;
  return {};
}

std::span<uint8_t> Pc::VideoSegment(uint16_t segment) {
  return TextSegment(segment);
}

std::span<const uint8_t> Pc::VideoSegment(uint16_t segment) const {
  if (segment == kMonoTextSegment) return monoMemory_;
  if (segment == kColourTextSegment) return colourMemory_;
  return {};
}

uint8_t Pc::PeekByte(uint16_t segment, uint16_t offset) const {
  if (segment == kBiosDataSegment) {
    if (offset >= bda::kTicks && offset < bda::kTicks + 4) {
      // The timer tick count follows the clock: 1193182 / 65536 ticks per second. A program
      // that polls the keyboard while it watches the count waits for its next tick.
      const uint64_t ticks = frontEnd_.NowMs() * 1193182 / 65536 / 1000;
      const uint64_t nextTickMs = ((ticks + 1) * 65536 * 1000 + 1193181) / 1193182;
      clockChangesAtMs_ = std::min(clockChangesAtMs_, nextTickMs);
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

uint16_t Pc::PeekWord(uint16_t segment, uint16_t offset) const {
  return MakeWord(PeekByte(segment, static_cast<uint16_t>(offset + 1)), PeekByte(segment, offset));
}

void Pc::PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  if (segment == kBiosDataSegment) {
    if (offset < biosData_.size()) biosData_[offset] = value;
    return;
  }
  if (auto memory = TextSegment(segment); !memory.empty()) memory[offset] = value;
}

void Pc::PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  PokeByte(segment, offset, static_cast<uint8_t>(value));
  PokeByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

uint16_t Pc::DisplayedSegment() const {
  return BiosByte(bda::kVideoMode) == kMonoTextMode ? kMonoTextSegment : kColourTextSegment;
}

// ---- ports

uint8_t Pc::In(uint16_t port) {
  // A program that reads the ports (a wait for the retrace) is not simply polling the keys.
  NoteActivity();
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

void Pc::Out(uint16_t port, uint8_t value) {
  NoteActivity();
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

void Pc::OutWord(uint16_t port, uint16_t value) {
  Out(port, static_cast<uint8_t>(value));
  Out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void Pc::SetSpeakerPort(uint8_t value) {
  // The tone is the terminal bell: it rings when the speaker turns on from silence.
  bool wasSounding = (speakerPort_ & 0x03) == 0x03;
  bool sounding = (value & 0x03) == 0x03;
  speakerPort_ = value;
  if (sounding && !wasSounding) Bell();
}

// ---- interrupts

void Pc::Interrupt(uint8_t number, Registers& regs) {
  if (callLogEnabled_) callLog_.push_back({number, regs.ax});
  // Any other call between two key checks means the program is not simply polling.
  const bool keyCheck = number == 0x16 && (regs.Ah() == 0x01 || regs.Ah() == 0x11);
  if (!keyCheck && number != 0x28) NoteActivity();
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

void Pc::SetVector(uint8_t number, InterruptHandler handler) {
  vectors_[number] = std::move(handler);
}

// ---- time and sound

void Pc::Present() {
  frontEnd_.Present(*this);
}

void Pc::Delay(uint32_t delayMs) {
  NoteActivity();
  Present();
  frontEnd_.Sleep(delayMs);
}

void Pc::Bell() {
  NoteActivity();
  Present();
  ++bellCount_;
  frontEnd_.Bell();
}

// ---- program end

void Pc::AddExitHandler(std::function<void()> handler) {
  exitHandlers_.push_back(std::move(handler));
}

void Pc::Halt(int exitCode) {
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

void Pc::RunError(uint8_t code) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03u at 0000:0000", code);
  runtimeErrorText_ = text;
  Halt(code);
}

int Pc::Run(const std::function<void()>& program) {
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
