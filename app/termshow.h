// The program's entry on a machine: start-up of every layer, the title screen, the main
// command loop and shutdown. Answers the program's exit code.
#pragma once

#include "platform/machine.h"

namespace app {

int RunTermshow(platform::Machine& machine);

}  // namespace app
