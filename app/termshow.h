// The program's entry on a machine: start-up of every layer, the title screen, the main
// command loop and shutdown. Answers the program's exit code.
#pragma once

#include <string>

#include "platform/machine.h"

namespace app {

int RunTermshow(platform::Machine& machine);
// The same; when an error of the directory list ended the program (exit code 1), *failure
// is the line that says why, for standard error once the terminal is given back (without the
// program's name); empty otherwise.
int RunTermshow(platform::Machine& machine, std::string* failure);

}  // namespace app
