// SPDX-License-Identifier: MIT
// termshow's options table, the checks across options, and the help.
#include "app/termshow_options.h"

#include <vector>

#include "command_line/option_table.h"

namespace app {
namespace {

using command_line::Option;

// The bounds of --baud. At the 10 bits a byte that the help counts, 300 brings 30 bytes a second
// and 115200 brings 11520. The help text in Table repeats both numbers in words, so a change here
// needs one there.
constexpr int kMinBaud = 300;
constexpr int kMaxBaud = 115200;
// The upper bound of --columns; its help text spells the number out as well.
constexpr int kMaxColumns = 4096;  // the widest page an editor's header can say

// The table of the options, taking them into options.
std::vector<Option> Table(TermshowOptions& options) {
  // Built apart from the list below because its take function is wrapped before the entry goes
  // into the table.
  Option ice =
      command_line::Choice("--ice", "auto|on|off",
                           "iCE colours: attribute bit 7 gives a bright background, not blink;\n"
                           "auto: for a picture whose SAUCE record asks for them (default off;\n"
                           "auto with --canvas)",
                           sauce::kIceChoiceWords, options.viewer.ice);
  // The original take moves into the new closure before the closure is assigned over it, so the
  // wrapper can still call it. The closure holds options by reference, so the table must not
  // outlive the object it was made for.
  ice.take = [take = std::move(ice.take), &options](std::string_view value) {
    // The value of ice alone cannot tell an explicit "--ice off" from the default off.
    // ReadTermshowOptions needs the difference: with --canvas the default becomes auto, while an
    // off that was asked for stays.
    options.iceGiven = true;
    return take(value);
  };
  // The entries are copied out of this braced list; a copy of the ice entry still writes to the
  // same options object, through the reference it captured.
  return {
      command_line::Flag("--archives", "",
                         "ZIP, LHA/LZH, RAR, 7z and tar files shown as folders (<arc>),\n"
                         "entered with Enter and viewed from as a directory's files, never\n"
                         "unpacked to disk; an archive FILE is started in",
                         options.archives),
      ice,
      command_line::Flag("--scroll", "",
                         "each picture drawn on a blank screen; once it is drawn, Up, Down,\n"
                         "PgUp, PgDn, Home and End (and the list's WordStar keys for them)\n"
                         "move through the whole picture, the rows that scrolled off the\n"
                         "screen too (the last 10,000); Space and Backspace show the next\n"
                         "and the previous file of the list in its place; any other key ends it",
                         options.viewer.scroll),
      command_line::Number("--baud", "N",
                           "draw a picture as a modem of N bits per second brought it, 300 to\n"
                           "115200 (10 bits a byte); a key draws the rest at once",
                           kMinBaud, kMaxBaud, options.viewer.baud),
      command_line::Flag("--canvas", "",
                         "each picture drawn as an art editor lays it out: as wide as the\n"
                         "file says, growing downward; BIN, XBin, ADF, IDF, TundraDraw and\n"
                         "PCBoard shown, iCE colours as the record says unless --ice is\n"
                         "given; the whole terminal shows it, the list's keys move it, Left\n"
                         "and Right sideways (Ctrl-Left and Ctrl-Right by its width); any\n"
                         "other key ends it",
                         options.viewer.canvas),
      command_line::Number("--columns", "N",
                           "with --canvas, the page's width for a file whose kind does not\n"
                           "say it, 1 to 4096",
                           1, kMaxColumns, options.viewer.columns),
      command_line::Flag("--long-names", "",
                         "the list shows each entry's own name, as long as the list can\n"
                         "hold it, and the header the directory's own path, in place of\n"
                         "their DOS names",
                         options.longNames),
      command_line::Flag("--titles", "",
                         "the list shows the title and author (or group) of a file's SAUCE\n"
                         "record in place of its date and time",
                         options.titles),
      command_line::Flag("--no-options", "", "the options file is not read", options.noOptions),
      command_line::Flag("--help", "-h", "this help", options.help),
      command_line::Flag("--version", "-V", "the version", options.version),
  };
}

}  // namespace

// The main program calls this twice: first on fresh options, to find errors, --help, --version and
// --no-options, then over the options file's settings, so that the command line wins. The second
// call also lets a --canvas set in the file turn the iCE default to auto.
std::string ReadTermshowOptions(std::span<const std::string_view> arguments,
                                TermshowOptions& options) {
  const std::vector<Option> table = Table(options);
  std::string error =
      command_line::ReadArguments(arguments, table,
                                  command_line::OneOperand("DIR or FILE is an empty name",
                                                           "a second DIR or FILE: ", options.path));
  if (!error.empty()) return error;
  // Both options are looked at only after all arguments have been read, so their place on the
  // command line does not matter. The first complaint is returned, --help's before --version's.
  for (const auto& [name, given] :
       {std::pair{"--help", options.help}, {"--version", options.version}})
    if (std::string alone = command_line::GoesAlone(arguments, name, given); !alone.empty())
      return alone;
  // A page's iCE colours are the file's to say unless asked otherwise.
  if (options.viewer.canvas && !options.iceGiven) options.viewer.ice = sauce::IceChoice::kAuto;
  // Zero means that no width was given, since --columns takes nothing below 1. Checked after the
  // reading, so --columns may stand before --canvas.
  if (options.viewer.columns > 0 && !options.viewer.canvas) return "--columns needs --canvas";
  return {};
}

// Reads the settings through the same table as the command line, so an --ice in the file sets
// iceGiven too and a later --canvas leaves it alone. The checks across options are not made here.
command_line::OptionsFileError ReadTermshowOptionsText(std::string_view text,
                                                       TermshowOptions& options) {
  // These make sense only on the command line: the main program acts on all three before it reads
  // the options file.
  static constexpr std::string_view kNoSettings[] = {"--help", "--version", "--no-options"};
  const std::vector<Option> table = Table(options);
  return command_line::ReadOptionsText(text, command_line::kTermshowSection, table, kNoSettings);
}

std::string TermshowHelp() {
  // Table needs an object to bind its entries to, though the help reads no values into it. It has
  // to live until OptionHelp is done.
  TermshowOptions unused;
  // Made a std::string first, so that each + after it joins text to a string.
  return std::string(kTermshowUsage) +
         "Shows the ANSI art of a directory as the DOS console painted it: of DIR, of the\n"
         "directory of FILE with FILE highlighted, or of the current directory.\n"
         "Keys: arrows, PgUp, PgDn, Home, End move; Enter views a file or enters a directory;\n"
         "any key ends a picture; Esc ends the program. See termshow(1).\n"
         "A terminal of 80 columns and 20 to 24 rows shows the screen's rows around the\n"
         "cursor (the list's highlighted entry); the screen keeps its 25.\n" +
         command_line::OptionHelp(Table(unused)) +
         "Options are read first from the [termshow] section of the options file,\n"
         "$XDG_CONFIG_HOME/termshow/options (~/.config/termshow/options), one a line;\n"
         "those of the command line win.\n";
}

}  // namespace app
