// SPDX-License-Identifier: MIT
// Paths and drives of the file chooser, on the DOS services of the machine.
#include "chooser/paths.h"

#include <algorithm>
#include <string>
#include <vector>

#include "screen/strings.h"

namespace chooser {
namespace {

// The run-time's current directory of a drive (0 the current drive, 1 A:, ...) as a full
// path: the letter, ":\" and the DOS answer; the letter and ":\" alone when DOS refuses.
screen::String255 GetDir(platform::Machine& machine, uint8_t drive) {
  platform::DosFileSystem& dos = machine.Dos();
  char letter = static_cast<char>('A' + (drive == 0 ? dos.CurrentDrive() : drive - 1));
  screen::String255 path;
  path += letter;
  path += ":\\";
  auto current = dos.CurrentDirectory(drive);
  if (current.Ok()) path += current.value;
  return path;
}

// The run-time's change of directory: a path that names a drive makes that drive current
// first (failing when it does not become current); a drive alone changes nothing else; an
// empty path is where the current directory already is.
bool ChangeDir(platform::Machine& machine, std::string_view path) {
  if (path.empty()) return true;
  platform::DosFileSystem& dos = machine.Dos();
  if (path.size() >= 2 && path[1] == ':') {
    uint8_t drive = static_cast<uint8_t>(screen::UpperChar(static_cast<uint8_t>(path[0])) - 'A');
    dos.SelectDrive(drive);
    if (dos.CurrentDrive() != drive) return false;
    if (path.size() == 2) return true;
  }
  return dos.ChangeDirectory(path).Ok();
}

// Splits a path's names (between backslashes or slashes) onto names, "." left out and ".."
// taking the last one off (none at the root).
void ApplyNames(std::string_view path, std::vector<std::string>& names) {
  while (!path.empty()) {
    const size_t cut = std::min(path.find_first_of("\\/"), path.size());
    const std::string_view name = path.substr(0, cut);
    path.remove_prefix(std::min(cut + 1, path.size()));
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.emplace_back(std::string_view(screen::UpperString(name)));
  }
}

// A directory DOS could not change to, its full path made plain without asking it: the drive
// letter, then the names from the drive's root with "." and ".." applied, a relative path
// taken from the drive's current directory. The directory itself, or one on the way, is not
// there (renamed or removed meanwhile), so that nothing more is known of it.
screen::String255 PlainFullPath(platform::Machine& machine, char letter, std::string_view path) {
  std::vector<std::string> names;
  if (path.empty() || (path[0] != '\\' && path[0] != '/')) {
    const screen::String255 current = GetDir(machine, static_cast<uint8_t>(letter - 'A' + 1));
    ApplyNames(std::string_view(current).substr(2), names);
  }
  ApplyNames(path, names);
  screen::String255 plain;
  plain += letter;
  plain += ":\\";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) plain += '\\';
    plain += names[i];
  }
  return plain;
}

}  // namespace

NormalisedMask NormaliseMask(platform::Machine& machine, std::string_view mask) {
  MaskString m = mask;
  if (m.empty()) {
    m = "*.*";
  } else if (std::string_view(m).find_first_of("?*") == std::string_view::npos &&
             PathIsDirectory(machine, m)) {
    m = screen::EnsureTrailingBackslash(m);
  }
  NormalisedMask result;
  result.dirPath = FullDirName(machine, screen::DirectoryPart(m));
  screen::ShortString<12> pattern = screen::NamePart(m);
  if (pattern.empty()) pattern = "*.*";
  result.mask = result.dirPath + pattern;
  return result;
}

screen::String255 FullDirName(platform::Machine& machine, std::string_view directory) {
  screen::ShortString<79> argument = directory;
  screen::String255 noted = GetDir(machine, 0);
  bool driveNamed = false;
  screen::String255 notedOfDrive;
  std::string_view text = argument;
  if (text.find(':') == 1 && screen::UpperChar(static_cast<uint8_t>(text[0])) >= 'A') {
    driveNamed = true;
    notedOfDrive = GetDir(
        machine, static_cast<uint8_t>(screen::UpperChar(static_cast<uint8_t>(text[0])) - 'A' + 1));
  }
  screen::String255 answer = argument;
  if (ChangeDir(machine, argument)) {
    answer = GetDir(machine, 0);
    if (driveNamed) ChangeDir(machine, notedOfDrive);
  } else {
    // Not there (any more): still a plain full path on a drive that exists, never the
    // argument with its "..", which would be shown as it is.
    const bool hasDrive = text.size() >= 2 && text[1] == ':';
    const uint8_t letter = hasDrive ? screen::UpperChar(static_cast<uint8_t>(text[0]))
                                    : static_cast<uint8_t>(CurrentDriveLetter(machine));
    if (letter >= 'A' && letter <= 'Z' && DriveExists(machine, static_cast<char>(letter))) {
      answer = PlainFullPath(machine, static_cast<char>(letter), hasDrive ? text.substr(2) : text);
    }
  }
  ChangeDir(machine, noted);
  return screen::EnsureTrailingBackslash(answer);
}

bool PathIsDirectory(platform::Machine& machine, std::string_view path) {
  if (path.size() == 2 && path[1] == ':') {
    uint8_t letter = screen::UpperChar(static_cast<uint8_t>(path[0]));
    return letter >= 'A' && letter <= 'Z' && DriveExists(machine, static_cast<char>(letter));
  }
  auto attributes = machine.Dos().GetAttributes(path);
  if (!attributes.Ok()) return false;
  bool root = path.size() == 3 && path[1] == ':' && path[2] == '\\';
  return root || path == ".." || (attributes.value & platform::dos_attr::kDirectory) != 0;
}

char CurrentDriveLetter(platform::Machine& machine) {
  return static_cast<char>('A' + machine.Dos().CurrentDrive());
}

void MakeDriveCurrent(platform::Machine& machine, char letter) {
  uint8_t c = static_cast<uint8_t>(letter);
  if (c > 'z') return;
  if (c >= 'a') c = static_cast<uint8_t>(c - ('a' - 'A'));
  machine.Dos().SelectDrive(static_cast<uint8_t>(c - 'A'));
}

bool DriveExists(platform::Machine& machine, char letter) {
  char noted = CurrentDriveLetter(machine);
  MakeDriveCurrent(machine, letter);
  char readBack = CurrentDriveLetter(machine);
  MakeDriveCurrent(machine, noted);
  uint8_t wanted = static_cast<uint8_t>(letter);
  if (wanted >= 'a' && wanted <= 'z') wanted = static_cast<uint8_t>(wanted - ('a' - 'A'));
  return static_cast<uint8_t>(readBack) == wanted;
}

}  // namespace chooser
