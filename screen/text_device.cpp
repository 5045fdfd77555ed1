// The screen text device that standard input and output are bound to: characters at the
// cursor inside the current window, in TextAttribute, wrapping at the window's right edge and
// scrolling it at its bottom, with the bell; and line input edited on the screen.
// Coordinates are 0-based screen rows and columns.
#include <algorithm>
#include <vector>

#include "screen/screen.h"

namespace screen {

using platform::Registers;
using platform::TextFile;

void Screen::BindScreenDevice(TextFile& file) {
  file.mode = TextFile::Mode::Closed;
  file.name.clear();
  file.bufferSize = TextFile::kOwnBufferBytes;
  file.bufferPos = file.bufferEnd = 0;
  file.owner = platform::TextDeviceOwner::ScreenDevice;
  state.LineInputLimit = static_cast<uint16_t>(file.bufferSize - 2);
  file.openFunc = [this](TextFile& f) {
    if (f.mode == TextFile::Mode::Input) {
      f.transferFunc = [this](TextFile& t) { return ReadScreenLine(t); };
      f.flushFunc = [](TextFile&) { return 0; };
    } else {
      f.mode = TextFile::Mode::Output;
      f.transferFunc = [this](TextFile& t) { return WriteScreenText(t); };
      f.flushFunc = f.transferFunc;
    }
    f.closeFunc = [](TextFile&) { return 0; };
    return 0;
  };
}

void Screen::ScreenLineFeed(uint8_t& row) {
  if (row + 1 <= state.WindowBottom) {
    ++row;
    return;
  }
  ScrollRegionUp(1, state.TextAttribute, state.WindowTop, state.WindowLeft, state.WindowBottom,
                 state.WindowRight);
}

void Screen::WriteRun(const uint8_t* characters, size_t count, uint8_t row, uint8_t column) {
  const CellArray page = DisplayArray();
  const bool wait = state.AvoidSnow && (state.DisplaySegment >> 8) == 0xB8;
  uint16_t offset = static_cast<uint16_t>((row * state.ScreenColumns + column) * 2);
  for (size_t i = 0; i < count; ++i) {
    StoreCell(page, offset, characters[i], state.TextAttribute, wait);
    offset = static_cast<uint16_t>(offset + 2);
  }
}

int Screen::WriteScreenText(TextFile& file) {
  const uint16_t n = file.bufferPos;
  if (n != 0) {
    file.bufferPos = 0;
    settings.ScrollFillChar = ' ';
    if (state.DirectScreenAccess && state.TextModeActive) {
      uint8_t row, column;
      uint16_t shape;
      LocateCursor(row, column, shape);
      const uint8_t* text = file.buffer.data();
      size_t runStart = 0;
      uint8_t runRow = row, runColumn = column;
      auto writeOut = [&](size_t end) {
        WriteRun(text + runStart, end - runStart, runRow, runColumn);
      };
      auto startRunAfter = [&](size_t i) {
        runStart = i + 1;
        runRow = row;
        runColumn = column;
      };
      for (size_t i = 0; i < n; ++i) {
        switch (text[i]) {
          case '\r':
            writeOut(i);
            column = state.WindowLeft;
            startRunAfter(i);
            break;
          case '\n':
            writeOut(i);
            ScreenLineFeed(row);
            startRunAfter(i);
            break;
          case '\b':
            writeOut(i);
            if (column != state.WindowLeft) --column;
            startRunAfter(i);
            break;
          case 0x07:
            writeOut(i);
            WriteScreenChar(0x07);
            startRunAfter(i);
            break;
          default:
            if (++column > state.WindowRight) {
              writeOut(i + 1);  // this character lands in the window's right column
              ScreenLineFeed(row);
              column = state.WindowLeft;
              startRunAfter(i);
            }
            break;
        }
      }
      writeOut(n);
      PlaceCursor(row, column);
    } else {
      for (uint16_t i = 0; i < n; ++i)
        WriteScreenChar(file.buffer[i]);
    }
  }
  ServiceCtrlBreak();
  return 0;
}

void Screen::WriteScreenChar(uint8_t ch) {
  uint8_t row, column;
  uint16_t shape;
  LocateCursor(row, column, shape);
  switch (ch) {
    case '\r':
      column = state.WindowLeft;
      break;
    case '\n':
      ScreenLineFeed(row);
      break;
    case '\b':
      if (column != state.WindowLeft) --column;
      break;
    case 0x07: {
      Registers regs;
      regs.ax = 0x0E07;
      Bios(0x10, regs);
      return;
    }
    default:
      if (state.DirectScreenAccess && state.TextModeActive) {
        if (state.HostBufferActive) {
          Registers regs;
          regs.ax = 0x0300;
          regs.SetBh(state.ActivePage);
          Bios(0x10, regs);
          row = regs.Dh();
          column = regs.Dl();
        }
        WriteRun(&ch, 1, row, column);
      } else {
        Registers regs;
        regs.ax = platform::MakeWord(0x09, ch);
        regs.bx = platform::MakeWord(state.ActivePage, state.TextAttribute);
        regs.cx = 1;
        Bios(0x10, regs);
      }
      if (++column > state.WindowRight) {
        column = state.WindowLeft;
        ScreenLineFeed(row);
      }
      break;
  }
  PlaceCursor(row, column);
}

int Screen::ReadScreenLine(TextFile& file) {
  const uint16_t limit =
      std::min<uint16_t>(state.LineInputLimit, static_cast<uint16_t>(file.bufferSize - 2));
  // The previous line, without its line end, serves as the template of Ctrl-D and Ctrl-F.
  uint16_t previousLength = file.bufferEnd;
  while (previousLength > 0 &&
         (file.buffer[previousLength - 1] == '\n' || file.buffer[previousLength - 1] == '\r')) {
    --previousLength;
  }
  std::vector<uint8_t> previous(file.buffer.begin(), file.buffer.begin() + previousLength);

  uint16_t count = 0;
  auto append = [&](uint8_t c) {
    if (count >= limit) return false;
    file.buffer[count++] = c;
    WriteScreenChar(c);
    return true;
  };
  auto eraseOne = [&] {
    if (count == 0) return;
    --count;
    for (uint8_t c : {uint8_t{'\b'}, uint8_t{' '}, uint8_t{'\b'}})
      WriteScreenChar(c);
  };
  bool done = false;
  while (!done) {
    uint8_t c = ReadKeyChar();
    switch (c) {
      case 0:
        ReadKeyChar();  // an extended key: its scan code follows; neither is text
        break;
      case '\b':
      case 0x13:  // Ctrl-S
        eraseOne();
        break;
      case 0x1B:
      case 0x7F:
      case 0x01:  // Ctrl-A
        while (count > 0)
          eraseOne();
        break;
      case 0x04:  // Ctrl-D: the next character of the previous line
        if (count < previous.size()) append(previous[count]);
        break;
      case 0x06:  // Ctrl-F: the rest of the previous line
        while (count < previous.size() && append(previous[count])) {
        }
        break;
      case 0x1A:
        if (state.CtrlZEndsInput) {
          file.buffer[count++] = 0x1A;
          done = true;
        }
        break;
      case '\r':
        file.buffer[count++] = '\r';
        file.buffer[count++] = '\n';
        WriteScreenChar('\r');
        WriteScreenChar('\n');
        done = true;
        break;
      default:
        if (c >= 0x20) append(c);
        break;
    }
  }
  file.bufferPos = 0;
  file.bufferEnd = count;
  state.LineInputLimit = static_cast<uint16_t>(file.bufferSize - 2);
  return 0;
}

}  // namespace screen
