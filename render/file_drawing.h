// SPDX-License-Identifier: MIT
// A file drawn through the DOS console, as the viewer draws it but without a terminal: its
// bytes written to standard output of a headless machine in blocks of 4096, stopping at the
// first short count (the console device takes a file up to its first Ctrl-Z), and the screen
// that results captured as a frame (80 columns, 0-based rows and columns). With iCE colours
// the machine's blinking is turned off first (INT 10h AX=1003h BL=0), as a viewer asks for
// them, and the frame says so.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/pc/frame.h"

namespace render {

// How a file is drawn.
struct DrawSettings {
  uint16_t rows = 25;  // kMinScreenRows to kMaxScreenRows
  bool iceColours = false;
  // The frame holds the whole picture: the rows that scrolled off the top of the screen (the
  // newest RowHistory::kMaxRows), oldest first, above the screen.
  bool wholePicture = false;
};

// Draws the bytes read from file, from where it stands (a file opened for reading, or standard
// input), on a screen of settings.rows rows and sets frame to the screen they leave. Reading
// stops where the console stops taking them. False when the file cannot be read; message then
// says why, and frame is untouched.
bool DrawFile(std::FILE* file, const DrawSettings& settings, platform::Frame& frame,
              std::string& message);

}  // namespace render
