// SPDX-License-Identifier: MIT
// The colour depths termshow-render prints at, each beside the capabilities of a terminal that
// termshow shows the same colours on, for tests that compare a print with a presenter's view;
// and a printed text fed to a model terminal. Rows and columns are 0-based.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/terminal_caps.h"
#include "render/printed_colours.h"
#include "tests/support/terminal_model.h"

namespace testsupport {

struct PrintedDepth {
  render::ColourChoice choice;
  const char* term;  // the terminal type of ColourChoice::kAsTerminal, else null
  platform::TerminalCaps caps;
};

// Each depth by name (--colours 24bit, 256, 16, 8, and mono where withNone) against an xterm of
// that depth, and the depth of the terminal types xterm (16 colours, no bright backgrounds),
// linux and xterm-256color against termshow's capabilities of them. False with the reason when
// a terminal type's entry cannot be loaded.
bool PrintedDepths(bool withNone, std::vector<PrintedDepth>* depths, std::string* error);

// A printed text as a terminal of columns x rows shows it: each line end a new line at column 0
// (as the terminal's line discipline sends it).
TerminalModel ShowPrinted(const std::string& printed, int columns, int rows);

}  // namespace testsupport
