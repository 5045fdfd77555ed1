// SPDX-License-Identifier: MIT
// Paths and drives of the file chooser: turning a mask as written into the full path of its
// directory and its file pattern, finding a directory's full path by briefly asking DOS,
// whether a path names a directory, and the drives layer (current drive, selecting a drive,
// whether a drive exists). Paths are DOS paths: a drive letter and colon, backslashes, at most
// 67 characters for a directory path (ending in a backslash) and 79 for a mask or a full file
// path. None of these keeps state: the DOS current drive and directory are the same after
// each call as before it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "screen/short_string.h"

namespace chooser {

using DirPathString = screen::ShortString<67>;
using MaskString = screen::ShortString<79>;

// The two results of NormaliseMask.
struct NormalisedMask {
  DirPathString dirPath;  // the full path of the mask's directory, with a trailing backslash
  MaskString mask;        // dirPath followed by the file pattern
};

// The first step of every read of a directory: an empty mask is "*.*" in the current
// directory; a mask without wildcards that names a directory gets a trailing backslash; the
// directory part becomes its full path, the name part (at most 12 characters, "*.*" when
// empty) the pattern.
NormalisedMask NormaliseMask(platform::Machine& machine, std::string_view mask);

// The full path, with a trailing backslash, of a directory as written (at most 79
// characters, relative or absolute, with or without a drive), found by changing to it and
// reading the current directory back. When the change fails on a drive that exists (the
// directory is not there, or one on its way has been renamed or removed), the full path the
// argument spells, made plain: "." and ".." applied, a relative path taken from the drive's
// current directory, in upper case; on a drive that does not exist, the argument itself,
// with a trailing backslash.
screen::String255 FullDirName(platform::Machine& machine, std::string_view directory);

// Whether a path names a directory: a drive alone ("C:") when the drive exists, a root
// ("C:\"), "..", or an entry whose DOS attributes have the directory bit.
bool PathIsDirectory(platform::Machine& machine, std::string_view path);

// The current drive's letter ("A" for drive 0).
char CurrentDriveLetter(platform::Machine& machine);
// Makes the drive of a letter current when it exists; "a" to "z" are taken as "A" to "Z", a
// character above "z" is ignored.
void MakeDriveCurrent(platform::Machine& machine, char letter);
// Whether the drive of a letter exists, found by selecting it and reading the current drive
// back; the current drive is then selected again. No disk is touched.
bool DriveExists(platform::Machine& machine, char letter);

}  // namespace chooser
