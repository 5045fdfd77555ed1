// SPDX-License-Identifier: MIT
// The main command loop: builds and configures the one file chooser, lets the user work with
// it, shows each chosen file over a saved copy of the whole screen and puts the screen back
// (with the next and previous files of the list a key of the picture asks for, the list's
// highlight following), and ends on Esc or an error of the list. Returns after the chooser has been
// destroyed. startEntry: the DOS name of the entry the list starts on; empty for its usual first
// highlight. ice: iCE colours for the files viewed (see ViewFile). listing: what the list shows
// beyond the DOS entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "choice/choice_layer.h"
#include "chooser/directory_list.h"
#include "sauce/ice_choice.h"
#include "screen/screen.h"

namespace app {

// How the loop ended: failed when an error of the list ended it (or the list could not be
// built), with what a person needs to know of it once the screen is gone: the error (the
// chooser's window status, or the construction status when the list was never built), the
// DOS path of the directory the list showed, and how many entries the list can hold.
struct ListEnding {
  bool failed = false;
  bool notBuilt = false;
  uint16_t code = 0;
  std::string directory;
  uint16_t maxEntries = 0;
};

// Ends the program at once (exit code 1) when the chooser cannot be built, after the message
// on the screen; otherwise returns with ending filled in.
void MainCommandLoop(screen::Screen& screen, choice::ChoiceLayer& choices, ListEnding& ending,
                     std::string_view startEntry = {},
                     sauce::IceChoice ice = sauce::IceChoice::kOff,
                     const chooser::ListingOptions& listing = {});

// The line that tells a person why the list ended the program (without the program's name):
// the directory, by its host path and its DOS path, and the reason.
std::string ListEndingMessage(platform::Machine& machine, const ListEnding& ending);

}  // namespace app
