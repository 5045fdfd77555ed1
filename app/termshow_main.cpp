// main: runs the program on the terminal machine. The program browses the directory it is
// started in and takes no arguments but --help and --version.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/termshow.h"
#include "platform/terminal/terminal_front_end.h"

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

// Writes text on standard output: 0, or 1 with a line on standard error when it cannot.
int Answer(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return 0;
  std::fprintf(stderr, "termshow: cannot write on standard output: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    return Answer(std::string(kUsage) + kHelp);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    return Answer(std::string("termshow ") + TERMSHOW_VERSION + "\n");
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
  platform::Machine machine(
      *terminal,
      platform::MachineConfig::ForPc(terminal->PcSetup(), terminal->StandardOutputIsTerminal()));
  std::string failure;
  int exitCode = app::RunTermshow(machine, &failure);
  terminal->Restore();
  if (!machine.RuntimeErrorText().empty()) {
    std::fprintf(stderr, "%s\n", machine.RuntimeErrorText().c_str());
  }
  // An error that ended the program is said once the terminal is the shell's again.
  if (!failure.empty()) std::fprintf(stderr, "termshow: %s\n", failure.c_str());
  return exitCode;
}
