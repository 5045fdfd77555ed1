// SPDX-License-Identifier: MIT
// termshow-render's options table, the checks across options, and the help.
#include "render/render_options.h"

#include <algorithm>
#include <vector>

#include "canvas/page.h"
#include "command_line/option_table.h"
#include "platform/pc/pc.h"
#include "render/font_lookup.h"

namespace render {
namespace {

using command_line::Option;

// The help of --font, which names the default font.
const std::string& FontHelp() {
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid.
  static const std::string help =
      std::string("the 8x16 PSF console font of the picture\n(default ") + kDefaultFontPath + ")";
  return help;
}

// The table of the options, taking them into options.
std::vector<Option> Table(RenderOptions& options) {
  // --text, --cells, --png and --sauce each choose the one output.
  const auto choose = [&options](Output output, std::string_view option) -> std::string {
    // outputOption is empty until one of the four has been taken, so the first wins and a second
    // call is refused, even for the same option. After --png, --text gets "cannot be given with
    // --png". The colour output has no option of its own and leaves outputOption empty.
    if (!options.outputOption.empty()) return "cannot be given with " + options.outputOption;
    options.output = output;
    options.outputOption = option;
    return {};
  };
  // --rows, --ice and --full say how the screen is drawn: each is noted as given.
  const auto drawing = [&options](Option option) {
    // The new take wraps the old one. The captures copy the old take and the name before the
    // assignment replaces option.take, so the wrapper does not call itself. options is held by
    // reference, as in the table's other entries: it must outlive the table.
    option.take = [&options, take = option.take, name = option.name](std::string_view value) {
      std::string error = take(value);
      // A name is noted only when its value was accepted. Giving an option twice notes it twice,
      // which the checks allow for: they look only for the first name or for whether a name is
      // there.
      if (error.empty()) options.drawingOptions.emplace_back(name);
      return error;
    };
    return option;
  };
  return {
      command_line::Flag("--archives", "",
                         "FILE may name a file of an archive, PACK.ZIP/NAME (ZIP, LHA/LZH,\n"
                         "RAR, 7z, tar), read as termshow --archives reads it",
                         options.archives),
      drawing(command_line::Number("--rows", "N", "screen rows, 25 to 255 (default 25)",
                                   platform::kMinScreenRows, platform::kMaxScreenRows,
                                   options.rows)),
      drawing(command_line::Choice(
          "--ice", "auto|on|off",
          "iCE colours: attribute bit 7 gives a bright background, not blink;\n"
          "auto: when the file's SAUCE record asks for them (default off;\n"
          "with --canvas, auto: as the record or the header says)",
          sauce::kIceChoiceWords, options.ice)),
      drawing(command_line::Flag("--full", "",
                                 "the whole picture: every row that scrolled off the top of the\n"
                                 "screen, oldest first, then the screen",
                                 options.full)),
      command_line::Choice("--colours", "24bit|256|16|8|mono",
                           "the colours of the printed screen (default: those termshow uses\n"
                           "on the terminal of TERM and COLORTERM; 24bit without TERM)",
                           kColourChoiceWords, options.colours),
      command_line::Flag("--canvas", "",
                         "the picture as an art editor lays it out: a page as wide as the\n"
                         "file says (SAUCE, or its header; 80 when nothing says), growing\n"
                         "downward, new rows blank; BIN, XBin, ADF, IDF, TundraDraw and\n"
                         "PCBoard files read too",
                         options.canvas),
      command_line::Number("--columns", "N",
                           "with --canvas: the page's width, 1 to 4096, for ANSI, BIN,\n"
                           "TundraDraw and PCBoard files",
                           1, canvas::kMaxColumns, options.columns),
      {"--text", "", "", "the characters only, as UTF-8, trailing spaces removed",
       [choose](std::string_view) { return choose(Output::kText, "--text"); }},
      {"--cells", "", "",
       "each cell as four hex digits (character, attribute), then the\ncursor (with --canvas, "
       "a line of the page's width a row)",
       [choose](std::string_view) { return choose(Output::kCells, "--cells"); }},
      {"--png", "", "OUT.png",
       "the screen as a PNG picture, 640 pixels wide and 16 a row, in\nthe file OUT.png (- for "
       "standard output), never to a terminal; with --canvas the page,\nin the file's own "
       "palette and font, 9 pixels a cell where SAUCE\nasks",
       [&options, choose](std::string_view value) {
         // The path is stored before choose can refuse the option, so a filled pngPath does not
         // show that the picture was chosen; output does.
         options.pngPath = value;
         return choose(Output::kPng, "--png");
       }},
      {"--font", "", "FONT", FontHelp(),
       [&options](std::string_view value) -> std::string {
         // fontPath starts as the default path, so it cannot tell whether --font was given, least
         // of all when --font names that same path. fontChosen records it for the check that
         // --font needs --png.
         options.fontPath = value;
         options.fontChosen = true;
         return {};
       }},
      {"--sauce", "", "",
       "the file's SAUCE record as Name: value lines, not the screen;\nwith --canvas also the "
       "format, page and font found",
       [choose](std::string_view) { return choose(Output::kSauce, "--sauce"); }},
      command_line::Flag("--no-options", "", "the options file is not read", options.noOptions),
      command_line::Flag("--help", "-h", "this help", options.help),
      command_line::Flag("--version", "-V", "the version", options.version),
  };
}

}  // namespace

// Each value is taken through the table first, and the rules across options are checked only once
// all arguments are read, so the order in which they were given does not matter. The first rule
// broken gives the error. Values already in options, such as those from the options file, stay
// unless an argument replaces them.
std::string ReadRenderOptions(std::span<const std::string_view> arguments, RenderOptions& options) {
  const std::vector<Option> table = Table(options);
  std::string error = command_line::ReadArguments(
      arguments, table,
      command_line::OneOperand("FILE is an empty name", "a second FILE: ", options.file));
  if (!error.empty()) return error;
  for (const auto& [name, given] :
       {std::pair{"--help", options.help}, {"--version", options.version}})
    if (std::string alone = command_line::GoesAlone(arguments, name, given); !alone.empty())
      return alone;
  // Help and version need no FILE, so the return comes before that check and the ones after it.
  if (options.help || options.version) return {};
  if (options.file.empty()) return "no FILE given";
  // Tests fontChosen, not fontPath: a font set in the options file leaves the flag false and so
  // passes without --png.
  if (options.fontChosen && options.output != Output::kPng) return "--font needs --png";
  // The record is printed, not the screen: an option of the drawing would do nothing.
  if (options.output == Output::kSauce && !options.drawingOptions.empty())
    return options.drawingOptions.front() + " cannot be given with --sauce";
  if (options.colours != ColourChoice::kAsTerminal && options.output != Output::kColour)
    return "--colours cannot be given with " + options.outputOption;
  if (options.columns != 0 && !options.canvas) return "--columns needs --canvas";
  // Finds only --rows, --ice and --full, the options that Table wraps in drawing; for another name
  // it would be false even when that option was given.
  const auto given = [&options](std::string_view name) {
    return std::find(options.drawingOptions.begin(), options.drawingOptions.end(), name) !=
           options.drawingOptions.end();
  };
  // A page is whole and as tall as it is: the screen's height and history mean nothing to it.
  for (const std::string_view name : {"--full", "--rows"})
    if (options.canvas && given(name)) return std::string(name) + " cannot be given with --canvas";
  // A page defaults to kAuto where the screen defaults to kOff. The value alone cannot tell an
  // explicit --ice off from the default, so the noted names decide: "--canvas --ice off" keeps
  // kOff.
  if (options.canvas && !given("--ice")) options.ice = sauce::IceChoice::kAuto;
  return {};
}

// Uses the same table as the command line, so a setting is read into its field the same way. Call
// it before ReadRenderOptions on the same options, or the file's values would overwrite the
// command line's. The rules across options are not checked here.
command_line::OptionsFileError ReadRenderOptionsText(std::string_view text,
                                                     RenderOptions& options) {
  // Names that are not allowed as settings. An output taken from the file would fill outputOption,
  // and choose would then refuse the one on the command line. --no-options would come too late, as
  // the file is already being read.
  static constexpr std::string_view kNoSettings[] = {
      "--help", "--version", "--no-options", "--text", "--cells", "--png", "--sauce"};
  const std::vector<Option> table = Table(options);
  // Kept rather than returned at once, so that the two resets below also happen when the text has
  // an error.
  command_line::OptionsFileError error =
      command_line::ReadOptionsText(text, command_line::kRenderSection, table, kNoSettings);
  // Only a --font of the command line asks for --png, and only drawing options of the command
  // line cannot be given with --sauce.
  options.fontChosen = false;
  // Only the names are dropped; the values stay. With "--rows 50" in the file, rows remains 50,
  // yet --sauce on the command line is not refused for it.
  options.drawingOptions.clear();
  return error;
}

// The option list comes from the same table that reads the arguments, so a new entry shows up here
// by itself. The usage lines and the sentences around the list are written by hand and must be
// kept in step.
std::string RenderHelp() {
  // Table's entries refer to a RenderOptions, so they need one to bind to. The defaults named in
  // the help, such as 25 rows, are written in its text and not read from this object; a changed
  // default needs both edited.
  RenderOptions unused;
  return std::string(kRenderUsage) +
         "Writes FILE (- for standard input) to the console device as the viewer does and\n"
         "prints the screen.\n" +
         command_line::OptionHelp(Table(unused)) +
         "Without --text, --cells, --png or --sauce the screen is printed in colour.\n"
         "With --canvas the page is printed, pictured or (--sauce) named instead of the\n"
         "screen.\n"
         "Options are read first from the [termshow-render] section of the options file,\n"
         "$XDG_CONFIG_HOME/termshow/options (~/.config/termshow/options), one a line;\n"
         "those of the command line win. See termshow-render(1).\n";
}

}  // namespace render
