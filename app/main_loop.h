// The main command loop: builds and configures the one file chooser, lets the user work with
// it, shows each chosen file over a saved copy of the whole screen and puts the screen back,
// and ends on Esc or an error of the list. Returns after the chooser has been destroyed.
#pragma once

#include "choice/choice_layer.h"
#include "screen/screen.h"

namespace app {

void MainCommandLoop(screen::Screen& screen, choice::ChoiceLayer& choices);

}  // namespace app
