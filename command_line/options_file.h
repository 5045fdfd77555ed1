// SPDX-License-Identifier: MIT
// The options file: settings that last from run to run, read before the command line, which
// wins. One file serves both programs, each reading its own section: the lines before the
// first section line and those after "[termshow]" are termshow's, those after
// "[termshow-render]" termshow-render's. A line is one option as the command line gives it
// ("--baud 2400" or "--baud=2400", the value the rest of the line); blank lines and lines
// whose first character that is not blank is '#' say nothing. Lines are numbered from 1.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "command_line/option_table.h"

namespace command_line {

// The section names of the two programs.
inline constexpr std::string_view kTermshowSection = "termshow";
inline constexpr std::string_view kRenderSection = "termshow-render";

// Where the options file is: $XDG_CONFIG_HOME/termshow/options when XDG_CONFIG_HOME is an
// absolute path, else $HOME/.config/termshow/options; empty when neither is set. The values
// are the environment's (null for a variable that is not set).
std::string OptionsFilePath(const char* xdgConfigHome, const char* home);

// What is wrong with an options file: the line (0 for the file as a whole: it cannot be read)
// and the reason.
struct OptionsFileError {
  size_t line = 0;
  std::string reason;
  bool Failed() const { return !reason.empty(); }
};

// Reads the lines of section in text against the table, taking each option in turn; the first
// line that is wrong ends the reading. Wrong are: a section line of a section neither program
// has (in any section), and in this section an option the table does not have, one of
// refused (options that are no settings, such as --help, by their long names), an operand, an
// option given twice, and whatever the table's reading refuses (a missing value, a value the
// option does not take). What of the line a reason holds is shown as ShownName shows it.
OptionsFileError ReadOptionsText(std::string_view text, std::string_view section,
                                 std::span<const Option> options,
                                 std::span<const std::string_view> refused);

// The largest options file read.
constexpr size_t kMaxOptionsFileBytes = 64 * 1024;

// Reads the file at path into text: true when it was read or is not there, or cannot be
// reached because a folder on the way may not be searched (text then empty);
// false with the reason when it is there but cannot be read, is not a regular file or is
// larger than kMaxOptionsFileBytes. A FIFO or device at the path is never opened for reading
// in a way that could block.
bool ReadOptionsFile(const std::string& path, std::string& text, std::string& reason);

// Reads a program's section of the options file at path (none when path is empty or nothing is
// there) through readSection, which reads the text into the program's options. Answers empty
// when it is sound, else the line for standard error: "PATH: reason" for a file that cannot be
// read, "PATH:LINE: reason" for a wrong line, the path and what the line holds shown as
// ShownName shows them.
using ReadSection = std::function<OptionsFileError(std::string_view text)>;
std::string ReadOptionsFileAt(const std::string& path, const ReadSection& readSection);

// The options a program runs with, unless it was told not to read the options file: those of
// its section of the file at OptionsFilePath of the environment, read by readSection(text,
// settled) into a fresh set, then the command line's over them, read by
// readCommandLine(settled) (the command line was read once already and found sound). Answers
// empty, or the line for standard error (see ReadOptionsFileAt) with options left as they were.
template <typename Options, typename ReadText, typename ReadCommandLine>
std::string SettleOptions(Options& options, ReadText readSection, ReadCommandLine readCommandLine) {
  Options settled;
  const std::string error = ReadOptionsFileAt(
      OptionsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
      [&settled, &readSection](std::string_view text) { return readSection(text, settled); });
  if (!error.empty()) return error;
  readCommandLine(settled);
  options = settled;
  return {};
}

}  // namespace command_line
