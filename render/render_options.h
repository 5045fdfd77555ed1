// SPDX-License-Identifier: MIT
// termshow-render's command line: its options in one table, what they ask for, its usage and
// its help. Adding an option is adding a field below and an entry to the table.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/options_file.h"
#include "render/font_lookup.h"
#include "render/printed_colours.h"
#include "sauce/ice_choice.h"

namespace render {

enum class Output { kColour, kText, kCells, kPng, kSauce };

struct RenderOptions {
  bool help = false;
  bool version = false;
  int rows = 25;  // kMinScreenRows to kMaxScreenRows
  Output output = Output::kColour;
  std::string outputOption;                 // the option that chose the output; empty for colour
  std::string file;                         // the FILE to draw; "-" for standard input
  bool archives = false;                    // FILE may be PACK.ZIP/NAME, a file of an archive
  std::string pngPath;                      // "-" for standard output
  std::string fontPath = kDefaultFontPath;  // the font of the picture
  bool fontChosen = false;                  // given by --font, not the default
  // iCE colours: attribute bit 7 a bright background instead of blink.
  sauce::IceChoice ice = sauce::IceChoice::kOff;
  // The whole picture: the rows that scrolled off the top, oldest first, then the screen.
  bool full = false;
  // The options given that concern drawing the screen (--rows, --ice, --full), as named.
  std::vector<std::string> drawingOptions;
  // The colours of the colour output: by name, or as termshow decides them for the terminal.
  ColourChoice colours = ColourChoice::kAsTerminal;
  // The options file is not read.
  bool noOptions = false;
  // The picture as an art editor lays it out: a page as wide as the file says (or columns),
  // growing downward; the scene's other formats read.
  bool canvas = false;
  int columns = 0;  // 1 to canvas::kMaxColumns; 0: as the file says
};

inline constexpr std::string_view kRenderUsage =
    "usage: termshow-render [--archives] [--rows N] [--ice auto|on|off] [--full]\n"
    "                       [--no-options]\n"
    "                       [--colours 24bit|256|16|8|mono | --text | --cells |\n"
    "                        --png OUT.png [--font FONT]] FILE\n"
    "       termshow-render [--archives] --canvas [--columns N] [--ice auto|on|off]\n"
    "                       [--colours DEPTH | --text | --cells | --png OUT.png [--font FONT] |\n"
    "                        --sauce] FILE\n"
    "       termshow-render [--archives] [--no-options] --sauce FILE\n"
    "       termshow-render --help | --version\n";

// Reads the arguments (without the program's name) into options: empty when they are sound,
// else the one line that says what is wrong.
std::string ReadRenderOptions(std::span<const std::string_view> arguments, RenderOptions& options);

// Reads termshow-render's section of the options file's text into options, as if its options
// were given before the command line's (see command_line/options_file.h). The outputs are no
// settings; a --font of the file is the font whenever --png is given.
command_line::OptionsFileError ReadRenderOptionsText(std::string_view text, RenderOptions& options);

// The usage, what the program does and each option.
std::string RenderHelp();

}  // namespace render
