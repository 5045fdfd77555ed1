// SPDX-License-Identifier: MIT
// termshow's command line: its options in one table, what they ask for, its usage and its
// help. Adding an option is adding a field below and an entry to the table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sauce/ice_choice.h"

namespace app {

struct TermshowOptions {
  bool help = false;
  bool version = false;
  // The DIR to start in, or the FILE whose directory to start in with the file highlighted;
  // empty for the working directory.
  std::string path;
  // Archives are shown as folders, entered and viewed from; a FILE that is one is started in.
  bool archives = false;
  // iCE colours for a viewed picture: attribute bit 7 a bright background instead of blink.
  sauce::IceChoice ice = sauce::IceChoice::kOff;
  // Once a picture is drawn, the scroll keys move the view through the whole picture.
  bool scroll = false;
  // The speed of the modem a picture comes at, in bits per second (10 a byte); 0: at once.
  int baud = 0;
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
