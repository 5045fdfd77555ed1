// SPDX-License-Identifier: MIT
// termshow's command line: its options in one table, what they ask for, its usage and its
// help. Adding an option is adding a field below and an entry to the table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "command_line/options_file.h"
#include "picture/viewer_options.h"

namespace app {

struct TermshowOptions {
  bool help = false;
  bool version = false;
  // The DIR to start in, or the FILE whose directory to start in with the file highlighted;
  // empty for the working directory.
  std::string path;
  // Archives are shown as folders, entered and viewed from; a FILE that is one is started in.
  bool archives = false;
  // How pictures are seen (--ice, --scroll, --baud): handed to the machine as they are.
  picture::ViewerOptions viewer;
  // The list shows each entry's own name and the header the directory's own path, in place of
  // the DOS names.
  bool longNames = false;
  // The list shows a file's SAUCE title and author (or group) in place of its date and time.
  bool titles = false;
  // The options file is not read.
  bool noOptions = false;
  // --ice was given (on the command line or in the options file): with --canvas, iCE colours
  // are otherwise as each file says.
  bool iceGiven = false;
};

inline constexpr std::string_view kTermshowUsage =
    "usage: termshow [--archives] [--ice auto|on|off] [--scroll] [--baud N] [--long-names]\n"
    "                [--titles] [--no-options] [--canvas] [--columns N] [DIR | FILE]\n"
    "       termshow --help | --version\n";

// Reads the arguments (without the program's name) into options: empty when they are sound,
// else the one line that says what is wrong.
std::string ReadTermshowOptions(std::span<const std::string_view> arguments,
                                TermshowOptions& options);

// Reads termshow's section of the options file's text into options, as if its options were
// given before the command line's (see command_line/options_file.h).
command_line::OptionsFileError ReadTermshowOptionsText(std::string_view text,
                                                       TermshowOptions& options);

// The usage, what the program does, its keys in brief and each option.
std::string TermshowHelp();

}  // namespace app
