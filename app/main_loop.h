// The main command loop: builds and configures the one file chooser, lets the user work with
// it, shows each chosen file over a saved copy of the whole screen and puts the screen back,
// and ends on Esc or an error of the list. Returns after the chooser has been destroyed.
// startEntry: the DOS name of the entry the list starts on; empty for its usual first
// highlight.
#pragma once

#include <string_view>

#include "choice/choice_layer.h"
#include "screen/screen.h"

namespace app {

void MainCommandLoop(screen::Screen& screen, choice::ChoiceLayer& choices,
                     std::string_view startEntry = {});

}  // namespace app
