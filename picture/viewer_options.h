// SPDX-License-Identifier: MIT
// How a person asked to see pictures: the viewer's options, one field each, read from the
// command line (app/termshow_options) and handed to the machine with its set-up
// (MachineConfig::viewer). A new viewer option is a field here, an entry in the option table,
// and the code that acts on it: the picture room (ViewedPicture) for a picture's rows, view,
// keys and pacing, the viewer (app/viewer) for what the program does around a picture.
#pragma once

#include <cstdint>

#include "sauce/ice_choice.h"

namespace picture {

struct ViewerOptions {
  // iCE colours for a viewed picture: attribute bit 7 a bright background instead of blink
  // (the viewer asks the video BIOS for them for the view and no longer).
  sauce::IceChoice ice = sauce::IceChoice::kOff;
  // The picture is drawn from a blank screen with the cursor at the top left, as on a screen
  // of its own, the rows it scrolls off the top are kept (the newest RowHistory::kMaxRows),
  // and once it is drawn the keys that move the list move the view through the whole picture
  // instead of reaching the program; any other key ends the view and reaches the program as
  // it would without.
  bool scroll = false;
  // The speed of a modem the console takes a picture's bytes at, in bits per second, 10 bits a
  // byte; 0: at once. The picture is shown as it draws, a frame at most every
  // ViewedPicture::kFrameMs, and the program sleeps between frames; a key while it draws draws
  // the rest at once (and is taken: it does not reach the program), and so does a Ctrl-Break,
  // which the program gets.
  int baud = 0;
  // Each picture drawn as an art editor lays it out (a page as wide as the file says, growing
  // downward, the scene's formats decoded) and shown in a view of the whole terminal: the keys
  // that move the list move it up and down, Left and Right sideways; any other key ends it.
  // A file of a known kind is shown without the question. iCE colours as the record says
  // unless --ice is given.
  bool canvas = false;
  // The page's width for a file whose kind does not say it; 0: as the file says.
  int columns = 0;
};

}  // namespace picture
