// SPDX-License-Identifier: MIT
// The video BIOS (INT 10h) of the emulated VGA: a dispatch on AH and one function a service.
// Cursor words are 0-based, row in the high byte and column in the low byte; cells are two
// bytes (character, attribute) in the displayed segment, row by row of the BIOS column count.
#include <algorithm>

#include "platform/pc/pc.h"

namespace platform {

void Pc::VideoBios(Registers& regs) {
  switch (regs.Ah()) {
    case 0x01:
      SetCursorShape(regs);
      break;
    case 0x02:
      SetCursorPositionService(regs);
      break;
    case 0x03:
      ReadCursor(regs);
      break;
    case 0x06:
    case 0x07:
      ScrollWindow(regs.Ah() == 0x06, regs.Al(), regs.Bh(), regs.Ch(), regs.Cl(), regs.Dh(),
                   regs.Dl());
      break;
    case 0x08:
      ReadCharacterAndAttribute(regs);
      break;
    case 0x09:
    case 0x0A:
      WriteCharacters(regs);
      break;
    case 0x0E:
      TeletypeOutput(regs);
      break;
    case 0x0F:
      ReadVideoMode(regs);
      break;
    case 0x10:
      PaletteService(regs);
      break;
    case 0x12:
      EgaInformation(regs);
      break;
    case 0x1A:
      DisplayCombination(regs);
      break;
    case 0xFE:
      HostBuffer(regs);
      break;
    default:
      // Mode sets, page selection and font loading: the screen stays in its mode.
      break;
  }
}

uint16_t Pc::CursorOf(uint8_t page) const {
  return BiosWord(static_cast<uint16_t>(bda::kCursorPosition + 2 * (page & 7)));
}

void Pc::SetCursorPosition(uint8_t page, uint16_t position) {
  SetBiosWord(static_cast<uint16_t>(bda::kCursorPosition + 2 * (page & 7)), position);
  if (page == BiosByte(bda::kActivePage)) {
    uint16_t index = static_cast<uint16_t>((position >> 8) * BiosWord(bda::kColumnsOffset) +
                                           (position & 0xFF) + BiosWord(bda::kPageOffset) / 2);
    crtc_[0x0E] = static_cast<uint8_t>(index >> 8);
    crtc_[0x0F] = static_cast<uint8_t>(index);
  }
}

// AH=01h: CH and CL are the cursor's start and end scan lines.
void Pc::SetCursorShape(const Registers& regs) {
  SetBiosWord(bda::kCursorShape, regs.cx);
  crtc_[0x0A] = regs.Ch();
  crtc_[0x0B] = regs.Cl();
}

// AH=02h: the cursor of page BH to DX.
void Pc::SetCursorPositionService(const Registers& regs) {
  if (answers_.biosKeepsOwnCursor) {
    answers_.biosOwnCursor = regs.dx;
  } else {
    SetCursorPosition(regs.Bh(), regs.dx);
  }
}

// AH=03h: the cursor of page BH in DX, its shape in CX.
void Pc::ReadCursor(Registers& regs) const {
  regs.dx = answers_.biosKeepsOwnCursor ? answers_.biosOwnCursor : CursorOf(regs.Bh());
  regs.cx = BiosWord(bda::kCursorShape);
}

// AH=06h/07h: a window scrolled up or down by lines (0: blanked), the new rows blank in the
// attribute. The BIOS works within the screen: corners beyond it are taken as its edges.
void Pc::ScrollWindow(bool up, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                      uint8_t bottom, uint8_t right) {
  auto memory = TextSegment(DisplayedSegment());
  const int columns = BiosWord(bda::kColumnsOffset);
  const int rows = ScreenRows();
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

// AH=08h: the character (AL) and attribute (AH) at the cursor of page BH.
void Pc::ReadCharacterAndAttribute(Registers& regs) const {
  auto memory = VideoSegment(DisplayedSegment());
  const uint16_t position = CursorOf(regs.Bh());
  const auto offset = static_cast<uint16_t>(
      ((position >> 8) * BiosWord(bda::kColumnsOffset) + (position & 0xFF)) * 2);
  regs.ax = MakeWord(memory[static_cast<uint16_t>(offset + 1)], memory[offset]);
}

// AH=09h: character AL with attribute BL, CX times from the cursor of page BH, which stays;
// AH=0Ah: the character only. Nothing is written past the screen's last cell.
void Pc::WriteCharacters(const Registers& regs) {
  auto memory = TextSegment(DisplayedSegment());
  const uint16_t columns = BiosWord(bda::kColumnsOffset);
  const auto cells = static_cast<uint16_t>(columns * ScreenRows());
  const uint16_t position = CursorOf(regs.Bh());
  auto index = static_cast<uint16_t>((position >> 8) * columns + (position & 0xFF));
  for (uint16_t i = 0; i < regs.cx && index < cells; ++i, ++index) {
    memory[static_cast<uint16_t>(index * 2)] = regs.Al();
    if (regs.Ah() == 0x09) memory[static_cast<uint16_t>(index * 2 + 1)] = regs.Bl();
  }
}

// AH=0Eh: character AL at the cursor of the active page, as a teletype: BEL rings, BS, CR and
// LF move, any other character is written and the cursor advances, wrapping at the last
// column; below the last row the screen scrolls up in the attribute of the cursor's cell.
void Pc::TeletypeOutput(const Registers& regs) {
  auto memory = TextSegment(DisplayedSegment());
  const uint16_t columns = BiosWord(bda::kColumnsOffset);
  const uint8_t page = BiosByte(bda::kActivePage);
  const uint16_t position = CursorOf(page);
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
  SetCursorPosition(page, MakeWord(static_cast<uint8_t>(row), static_cast<uint8_t>(col)));
}

// AH=0Fh: the mode in AL, the columns in AH, the active page in BH.
void Pc::ReadVideoMode(Registers& regs) const {
  regs.ax =
      MakeWord(static_cast<uint8_t>(BiosWord(bda::kColumnsOffset)), BiosByte(bda::kVideoMode));
  regs.SetBh(BiosByte(bda::kActivePage));
}

// AH=10h: of the palette services only AL=03h, blinking or bright backgrounds: BL=0 makes
// attribute bit 7 select a bright background, BL=1 makes it blink again. The BIOS keeps the
// choice in bit 5 of the mode control byte. The palette registers are not emulated: the
// colours stay the VGA's.
void Pc::PaletteService(const Registers& regs) {
  if (regs.Al() != 0x03 || regs.Bl() > 1) return;
  blinkEnabled_ = regs.Bl() == 1;
  const uint8_t mode = BiosByte(bda::kModeControl);
  SetBiosByte(bda::kModeControl,
              static_cast<uint8_t>(blinkEnabled_ ? (mode | 0x20) : (mode & ~0x20)));
}

// AH=12h BL=10h: the display type in BH, the memory code in BL, the switches in CX.
void Pc::EgaInformation(Registers& regs) const {
  if (regs.Bl() == 0x10 && answers_.egaInformationAnswered) {
    regs.SetBh(answers_.egaDisplayType);
    regs.SetBl(0x03);
    regs.cx = answers_.egaSwitches;
  }
}

// AX=1A00h: AL=1Ah when answered, the active display in BL, the alternate one in BH.
void Pc::DisplayCombination(Registers& regs) const {
  if (regs.Al() == 0x00 && answers_.displayCombinationAnswered) {
    regs.SetAl(0x1A);
    regs.SetBl(answers_.activeDisplayCode);
    regs.SetBh(answers_.alternateDisplayCode);
  }
}

// AH=FEh: a multitasking host's display buffer in ES:DI, when one is offered.
void Pc::HostBuffer(Registers& regs) const {
  if (answers_.hostBufferOffered) {
    regs.es = answers_.hostBufferSegment;
    regs.di = 0;
  }
}

void SetBlinking(Pc& pc, bool on) {
  Registers regs;
  regs.ax = 0x1003;
  regs.SetBl(on ? 1 : 0);
  pc.Interrupt(0x10, regs);
}

}  // namespace platform
