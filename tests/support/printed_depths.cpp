// SPDX-License-Identifier: MIT
// The depths termshow-render prints at beside the terminals they are shown on, and a printed
// text on a model terminal.
#include "tests/support/printed_depths.h"

namespace testsupport {

// Walks a fixed table that pairs each colour choice with terminal capabilities, and turns a text
// with bare line ends into what a model terminal shows. Rows without a terminal type use xterm
// capabilities of a given depth; the others go on to load a terminfo entry and derive theirs from
// it.
bool PrintedDepths(bool withNone, std::vector<PrintedDepth>* depths, std::string* error) {
  using platform::ColourDepth;
  using render::ColourChoice;
  const struct {
    ColourChoice choice;
    ColourDepth depth;
    bool brightBackgrounds;
    const char* term;
  } kDepths[] = {{ColourChoice::kDirect, ColourDepth::kDirect, true, nullptr},
                 {ColourChoice::k256, ColourDepth::k256, true, nullptr},
                 {ColourChoice::k16, ColourDepth::k16, true, nullptr},
                 {ColourChoice::k8, ColourDepth::k8, false, nullptr},
                 {ColourChoice::kMono, ColourDepth::kNone, false, nullptr},
                 {ColourChoice::kAsTerminal, {}, false, "xterm"},
                 {ColourChoice::kAsTerminal, {}, false, "linux"},
                 {ColourChoice::kAsTerminal, {}, false, "xterm-256color"}};
  depths->clear();
  for (const auto& d : kDepths) {
    if (d.choice == ColourChoice::kMono && !withNone) continue;
    PrintedDepth depth{d.choice, d.term, platform::XtermCaps(d.depth)};
    depth.caps.brightBackgrounds = d.brightBackgrounds;
    if (d.term != nullptr) {
      platform::TerminfoEntry entry;
      // A failure stops the walk at once, leaving in the list the depths added before it.
      if (!platform::LoadTerminfo(-1, d.term, &entry, error) ||
          !platform::DeriveTerminalCaps(entry, "", &depth.caps, error))
        return false;
    }
    depths->push_back(depth);
  }
  return true;
}

TerminalModel ShowPrinted(const std::string& printed, int columns, int rows) {
  TerminalModel model(columns, rows, true, true);
  std::string bytes;
  for (char c : printed) {
    // A line feed alone moves down without returning to column 0, so "a\nb" is fed as "a\r\nb".
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  model.Feed(bytes);
  return model;
}

}  // namespace testsupport
