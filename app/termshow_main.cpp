// SPDX-License-Identifier: MIT
// main: runs the program on the terminal machine. The program browses the directory it is
// started in, or the DIR given, or the directory of the FILE given with that file
// highlighted; --help and --version answer instead.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/termshow.h"
#include "app/termshow_options.h"
#include "command_line/options_file.h"
#include "command_line/shown_name.h"
#include "platform/dos/dos_archive.h"
#include "platform/dos/dos_start.h"
#include "platform/dos/standard_descriptors.h"
#include "platform/out_of_memory.h"
#include "platform/terminal/terminal_front_end.h"
#include "platform/terminal/terminal_session.h"

#ifndef TERMSHOW_VERSION
#define TERMSHOW_VERSION "unknown"
#endif

namespace {

// Writes text on standard output: 0, or 1 with a line on standard error when it cannot.
int Answer(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return 0;
  std::fprintf(stderr, "termshow: cannot write on standard output: %s\n", std::strerror(errno));
  return 1;
}

// The program, from its arguments (without its name) to its exit status.
int Run(const std::vector<std::string_view>& arguments) {
  app::TermshowOptions options;
  if (const std::string error = app::ReadTermshowOptions(arguments, options); !error.empty()) {
    std::fprintf(stderr, "termshow: %s\n%.*s", error.c_str(),
                 static_cast<int>(app::kTermshowUsage.size()), app::kTermshowUsage.data());
    return 2;
  }
  if (options.help) return Answer(app::TermshowHelp());
  if (options.version) return Answer(std::string("termshow ") + TERMSHOW_VERSION + "\n");
  // The options file's settings first, then the command line's over them.
  if (const std::string error =
          options.noOptions
              ? std::string()
              : command_line::SettleOptions(options, app::ReadTermshowOptionsText,
                                            [&arguments](app::TermshowOptions& settled) {
                                              app::ReadTermshowOptions(arguments, settled);
                                            });
      !error.empty()) {
    std::fprintf(stderr, "termshow: %s\n", error.c_str());
    return 2;
  }
  // A path that cannot be used is refused before the terminal is touched.
  platform::StartPlace start;
  if (!options.path.empty()) {
    std::string reason;
    if (!platform::FindStartPlace(options.path, start, reason)) {
      std::fprintf(stderr, "termshow: %s: %s\n", command_line::ShownName(options.path).c_str(),
                   reason.c_str());
      return 2;
    }
  }
  // An archive FILE is started in, when it can be read as one.
  const bool inArchive = options.archives && platform::IsArchiveName(start.entry);
  if (std::string reason; inArchive && !platform::CheckArchive(options.path, reason)) {
    std::fprintf(stderr, "termshow: %s: %s\n", command_line::ShownName(options.path).c_str(),
                 reason.c_str());
    return 2;
  }
  std::string error;
  auto terminal = platform::TerminalFrontEnd::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "termshow: %s\n", error.c_str());
    return 1;
  }
  platform::MachineConfig config =
      platform::MachineConfig::ForPc(terminal->PcSetup(), terminal->StandardOutputIsTerminal());
  config.dos.startDirectory = start.directory;
  config.dos.archives = options.archives;
  config.viewer = options.viewer;
  platform::Machine machine(*terminal, config);
  app::RunOptions run;
  run.listing = {.longNames = options.longNames, .titles = options.titles};
  if (!start.entry.empty()) run.startEntry = machine.Dos().DosNameInCurrentDirectory(start.entry);
  if (inArchive && machine.Dos().ChangeDirectory(run.startEntry).Ok()) run.startEntry.clear();
  std::string failure;
  int exitCode = app::RunTermshow(machine, run, &failure);
  terminal->Restore();
  if (!machine.RuntimeErrorText().empty()) {
    std::fprintf(stderr, "%s\n", machine.RuntimeErrorText().c_str());
  }
  // An error that ended the program is said once the terminal is the shell's again.
  if (!failure.empty()) std::fprintf(stderr, "termshow: %s\n", failure.c_str());
  return exitCode;
}

}  // namespace

// Memory that runs out anywhere ends the program with status 1 and one line; the terminal is
// given back first, as the stack unwinds or, past a function that may not throw, at once.
int main(int argc, char** argv) {
  // Before anything is opened: a closed standard descriptor would be the number of the next
  // file the program opens.
  if (!platform::OpenClosedStandardDescriptors()) {
    std::fprintf(stderr, "termshow: cannot open /dev/null: %s\n", std::strerror(errno));
    return 1;
  }
  platform::EndOnOutOfMemory("termshow", platform::TerminalSession::GiveBackAfterFault);
  try {
    return Run(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    platform::SayOutOfMemory();
    return 1;
  }
}
