// main: runs the program on the terminal machine. The program browses the directory it is
// started in and takes no arguments but --help and --version.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/termshow.h"
#include "platform/terminal_front_end.h"

#ifndef TERMSHOW_VERSION
#define TERMSHOW_VERSION "unknown"
#endif

namespace {

constexpr char kUsage[] = "usage: termshow [--help | --version]\n";
constexpr char kHelp[] =
    "Shows the ANSI art of the current directory as the DOS console painted it.\n"
    "Start it in the directory to browse: cd ~/art && termshow\n"
    "Keys: arrows, PgUp, PgDn, Home, End move; Enter views a file or enters a directory;\n"
    "any key ends a picture; Esc ends the program. See termshow(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("termshow %s\n", TERMSHOW_VERSION);
    return 0;
  }
  if (argc > 1) {
    // A directory given here would be ignored, which would surprise: say how to choose one.
    std::fprintf(stderr, "termshow: takes no arguments; start it in the directory to browse\n");
    std::fputs(kUsage, stderr);
    return 2;
  }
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
