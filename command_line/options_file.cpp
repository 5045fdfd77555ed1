// SPDX-License-Identifier: MIT
// The options file: where it is, reading it without blocking and within a bound, its lines
// read against a program's table, and text made safe for standard error. Lines are numbered
// from 1.
#include "command_line/options_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "command_line/shown_name.h"

namespace command_line {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The reason an option line is wrong, or empty when it was taken. given holds the options
// taken from earlier lines.
std::string ReadOptionLine(std::string_view line, std::span<const Option> options,
                           std::span<const std::string_view> refused,
                           std::set<const Option*>& given) {
  if (!line.starts_with("-") || line == "-" || line == "--") {
    return "not an option: " + ShownName(line) +
           " (a line holds one option as the command line gives it)";
  }
  const size_t end = std::min(line.find_first_of(kBlanks), line.find('='));
  const std::string_view spelling = line.substr(0, end);
  std::string argument(spelling);
  if (end != std::string_view::npos) {
    // The value is the rest of the line: after the '=' or after the blanks.
    const std::string_view rest =
        line[end] == '=' ? line.substr(end + 1) : Trimmed(line.substr(end));
    argument.append("=").append(rest);
  }
  const Option* option = FindOption(options, spelling);
  if (option == nullptr) return "unknown option " + ShownName(spelling);
  if (std::find(refused.begin(), refused.end(), option->name) != refused.end())
    return ShownName(spelling) + " is no setting: give it on the command line";
  if (!given.insert(option).second) return ShownName(spelling) + " is given twice";
  const std::string_view arguments[] = {argument};
  return ReadArguments(arguments, options, [](std::string_view) { return std::string(); });
}

// The section a section line names ("[termshow]" gives "termshow"), or nothing for a line
// that is none.
bool SectionOf(std::string_view line, std::string_view& section) {
  if (!line.starts_with("[") || !line.ends_with("]")) return false;
  section = Trimmed(line.substr(1, line.size() - 2));
  return true;
}

}  // namespace

std::string OptionsFilePath(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
    return std::string(xdgConfigHome) + "/termshow/options";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/termshow/options";
  return {};
}

OptionsFileError ReadOptionsText(std::string_view text, std::string_view section,
                                 std::span<const Option> options,
                                 std::span<const std::string_view> refused) {
  std::set<const Option*> given;
  std::string_view current = kTermshowSection;
  size_t number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = Trimmed(line);
    if (line.empty() || line.starts_with("#")) continue;
    if (std::string_view named; SectionOf(line, named)) {
      if (named != kTermshowSection && named != kRenderSection) {
        return {number, "unknown section [" + ShownName(named) + "]: the sections are [" +
                            std::string(kTermshowSection) + "] and [" +
                            std::string(kRenderSection) + "]"};
      }
      current = named;
      continue;
    }
    if (current != section) continue;
    if (std::string reason = ReadOptionLine(line, options, refused, given); !reason.empty())
      return {number, reason};
  }
  return {};
}

bool ReadOptionsFile(const std::string& path, std::string& text, std::string& reason) {
  text.clear();
  // O_NONBLOCK: a FIFO put where the file should be never holds the program up.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return true;
    // A folder on the way that may not be searched (the HOME of another user, for a program
    // run as nobody) hides whether a file is there at all: none is read. A file that is there
    // and may not be read is said.
    struct stat there {};
    if (error == EACCES && stat(path.c_str(), &there) != 0) return true;
    reason = std::string("cannot be read: ") + std::strerror(error);
    return false;
  }
  struct stat status {};
  bool sound = false;
  if (fstat(fd, &status) != 0) {
    reason = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    reason = "is not a regular file";
  } else if (static_cast<uint64_t>(status.st_size) > kMaxOptionsFileBytes) {
    reason = "is larger than " + std::to_string(kMaxOptionsFileBytes / 1024) + " KiB";
  } else {
    sound = true;
    std::array<char, 4096> block{};
    for (;;) {
      const ssize_t got = read(fd, block.data(), block.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        reason = std::string("cannot be read: ") + std::strerror(errno);
        sound = false;
        break;
      }
      if (got == 0) break;
      text.append(block.data(), static_cast<size_t>(got));
      // A file that grows while it is read is held to the bound all the same.
      if (text.size() > kMaxOptionsFileBytes) {
        reason = "is larger than " + std::to_string(kMaxOptionsFileBytes / 1024) + " KiB";
        sound = false;
        break;
      }
    }
  }
  close(fd);
  if (!sound) text.clear();
  return sound;
}

std::string ReadOptionsFileAt(const std::string& path, const ReadSection& readSection) {
  if (path.empty()) return {};
  std::string text;
  std::string reason;
  if (!ReadOptionsFile(path, text, reason)) return ShownName(path) + ": " + reason;
  const OptionsFileError error = readSection(text);
  if (!error.Failed()) return {};
  return ShownName(path) + ":" + std::to_string(error.line) + ": " + error.reason;
}

}  // namespace command_line
