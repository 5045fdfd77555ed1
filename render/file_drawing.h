// SPDX-License-Identifier: MIT
// A file drawn through the DOS console, as the viewer draws it but without a terminal: its
// bytes written to standard output of a headless machine in blocks of 4096, stopping at the
// first short count (the console device takes a file up to its first Ctrl-Z), and the screen
// that results captured as a frame (80 columns, 0-based rows and columns). With iCE colours
// the machine's blinking is turned off (INT 10h AX=1003h BL=0), as a viewer asks for them, and
// the frame says so. The file is read as a stream, once, in memory that does not grow with it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "platform/pc/frame.h"
#include "sauce/ice_choice.h"

namespace render {

// Takes one 80-column row of a whole picture (two bytes a cell: character, attribute) and
// whether attribute bit 7 blinks (else it gives a bright background); false when it cannot.
using RowSink = std::function<bool(std::span<const uint8_t> cells, bool blink)>;

// How a file is drawn.
struct DrawSettings {
  uint16_t rows = 25;  // kMinScreenRows to kMaxScreenRows
  // iCE colours always, never, or as the file's SAUCE record says: read from a regular file's
  // last bytes before it is drawn, from the bounded tail of any other stream once it has been
  // read to its end.
  sauce::IceChoice ice = sauce::IceChoice::kOff;
  // The frame holds the whole picture: the rows that scrolled off the top of the screen,
  // oldest first, above the screen. When more scroll off than the history keeps
  // (RowHistory::kMaxRows), the oldest leave it as the picture draws and go to olderRows
  // (oldest first, before any row of the frame); without olderRows they are lost.
  bool wholePicture = false;
  RowSink olderRows;
};

// Draws the bytes read from file, from where it stands (a file opened for reading, or standard
// input), on a screen of settings.rows rows and sets frame to the screen they leave. Reading
// stops where the console stops taking them (with iCE colours as the record of a stream says,
// at the stream's end). False when the file cannot be read (message then says why) or
// olderRows could not take a row (message empty); frame is then untouched.
bool DrawFile(std::FILE* file, const DrawSettings& settings, platform::Frame& frame,
              std::string& message);

}  // namespace render
