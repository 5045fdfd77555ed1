// SPDX-License-Identifier: MIT
// The program's entry on a machine: start-up of every layer, the title screen, the main
// command loop and shutdown. Answers the program's exit code.
#pragma once

#include <string>

#include "chooser/directory_list.h"
#include "platform/machine.h"

namespace app {

// How a run starts, beyond the machine's own setup (where drive C: starts is the machine's).
struct RunOptions {
  // The DOS name of the entry of the start directory that the list starts on; empty for the
  // list's own first highlight.
  std::string startEntry;
  // What the list shows beyond the DOS entries: long names, SAUCE titles.
  chooser::ListingOptions listing{};
};

// When an error of the directory list ended the program (exit code 1), *failure is the line
// that says why, for standard error once the terminal is given back (without the program's
// name); empty otherwise.
int RunTermshow(platform::Machine& machine, const RunOptions& options = {},
                std::string* failure = nullptr);

}  // namespace app
