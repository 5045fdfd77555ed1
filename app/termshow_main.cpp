// main: runs the program on the terminal machine. The program takes no arguments.
#include <cstdio>
#include <string>

#include "app/termshow.h"
#include "platform/terminal_front_end.h"

int main() {
  std::string error;
  auto terminal = platform::TerminalFrontEnd::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "termshow: %s\n", error.c_str());
    return 1;
  }
  platform::Machine machine(*terminal, terminal->MachineSetup());
  int exitCode = app::RunTermshow(machine);
  terminal->Restore();
  if (!machine.RuntimeErrorText().empty()) {
    std::fprintf(stderr, "%s\n", machine.RuntimeErrorText().c_str());
  }
  return exitCode;
}
