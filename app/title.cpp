// SPDX-License-Identifier: MIT
// The title screen. Rows 1 to 25 and columns 1 to 80 are fixed numbers, not the screen's
// size; each line is centred in the current window on its row, in its own attribute, and
// begins and ends with a space so that it stands on a black strip over the shade. The five
// credit lines (rows 3 to 7) keep their lengths: 17, 16, 21, 30 and 8 columns.
#include "app/title.h"

#include <string_view>

namespace app {
namespace {

// The build gives the project's version; the line that shows it must stay 8 columns wide.
constexpr std::string_view kVersionLine = " v" TERMSHOW_VERSION " ";
static_assert(kVersionLine.size() == 8,
              "the version's credit line is 8 columns wide: reword it for this version");

struct TitleLine {
  uint8_t row;
  uint8_t attribute;
  std::string_view text;
};

constexpr TitleLine kTitleLines[] = {
    {2, 0x0E, " TERMSHOW.EXE  \"BETA\" COPY "},
    {3, 0x0E, " ANSI art viewer "},
    {4, 0x0E, " as DOS drew it "},
    {5, 0x0E, " Free software (MIT) "},
    {6, 0x0E, " Help & keys: termshow --help "},
    {7, 0x0E, kVersionLine},
    {9, 0x0C, " ANSI file viewer "},
    {10, 0x0F, " You can scan around your directory (use arrow keys), select "},
    {11, 0x0F, " an ANSI file and press enter to view...    <ESC> to Quit    "},
    {22, 0x0F, " your comments are welcome "},
    {25, 0x0A, " Press any key "},
};

}  // namespace

void ShowTitleScreen(screen::Screen& screen) {
  screen.FillRectangle(1, 1, 80, 25, 0xB0, 0x07);
  screen.UseNoCursor();
  for (const TitleLine& line : kTitleLines) {
    screen.WriteCentered(line.text, line.row, line.attribute);
  }
}

}  // namespace app
