// SPDX-License-Identifier: MIT
// termshow's command line: its options in one table, what they ask for, its usage and its
// help. Adding an option is adding a field below and an entry to the table.
#pragma once

#include <span>
#include <string>
#include <string_view>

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
};

inline constexpr std::string_view kTermshowUsage =
    "usage: termshow [--archives] [--ice auto|on|off] [--scroll] [--baud N] [DIR | FILE]\n"
    "       termshow --help | --version\n";

// Reads the arguments (without the program's name) into options: empty when they are sound,
// else the one line that says what is wrong.
std::string ReadTermshowOptions(std::span<const std::string_view> arguments,
                                TermshowOptions& options);

// The usage, what the program does, its keys in brief and each option.
std::string TermshowHelp();

}  // namespace app
