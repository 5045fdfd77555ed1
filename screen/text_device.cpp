// SPDX-License-Identifier: MIT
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

namespace {

// A line typed into a text file's buffer from its start, each character echoed at the cursor:
// at most limit characters of text, then the line end on top of them. The line that was in
// the buffer before, without its line end, is the template that Ctrl-D and Ctrl-F copy from.
class LineEditor {
 public:
  LineEditor(Screen& screen, TextFile& file, uint16_t limit)
      : screen_(screen), file_(file), limit_(limit), previous_(PreviousLine(file)) {}

  // Acts on the character of one key; true when it ended the line.
  bool TakeKey(uint8_t c) {
    switch (c) {
      case 0:
        screen_.ReadKeyChar();  // an extended key: its scan code follows; neither is text
        break;
      case '\b':
      case 0x13:  // Ctrl-S
        EraseOne();
        break;
      case 0x1B:
      case 0x7F:
      case 0x01:  // Ctrl-A
        while (length_ > 0)
          EraseOne();
        break;
      case 0x04:  // Ctrl-D: the next character of the previous line
        if (length_ < previous_.size()) Append(previous_[length_]);
        break;
      case 0x06:  // Ctrl-F: the rest of the previous line
        while (length_ < previous_.size() && Append(previous_[length_])) {
        }
        break;
      case 0x1A:
        if (!screen_.state.CtrlZEndsInput) break;
        file_.buffer[length_++] = 0x1A;
        return true;
      case '\r':
        file_.buffer[length_++] = '\r';
        file_.buffer[length_++] = '\n';
        screen_.WriteScreenChar('\r');
        screen_.WriteScreenChar('\n');
        return true;
      default:
        if (c >= 0x20) Append(c);
        break;
    }
    return false;
  }

  // The bytes in the buffer, the line end included.
  uint16_t Length() const { return length_; }

 private:
  static std::vector<uint8_t> PreviousLine(const TextFile& file) {
    uint16_t length = file.bufferEnd;
    while (length > 0 && (file.buffer[length - 1] == '\n' || file.buffer[length - 1] == '\r'))
      --length;
    return {file.buffer.begin(), file.buffer.begin() + length};
  }

  // Adds a character of text and echoes it; false when the line is full.
  bool Append(uint8_t c) {
    if (length_ >= limit_) return false;
    file_.buffer[length_++] = c;
    screen_.WriteScreenChar(c);
    return true;
  }

  // Takes back the last character, on the screen as well.
  void EraseOne() {
    if (length_ == 0) return;
    --length_;
    for (uint8_t c : {uint8_t{'\b'}, uint8_t{' '}, uint8_t{'\b'}})
      screen_.WriteScreenChar(c);
  }

  Screen& screen_;
  TextFile& file_;
  const uint16_t limit_;
  const std::vector<uint8_t> previous_;
  uint16_t length_ = 0;
};

}  // namespace

int Screen::ReadScreenLine(TextFile& file) {
  const uint16_t limit =
      std::min<uint16_t>(state.LineInputLimit, static_cast<uint16_t>(file.bufferSize - 2));
  LineEditor line(*this, file, limit);
  while (!line.TakeKey(ReadKeyChar())) {
  }
  file.bufferPos = 0;
  file.bufferEnd = line.Length();
  state.LineInputLimit = static_cast<uint16_t>(file.bufferSize - 2);
  return 0;
}

}  // namespace screen
