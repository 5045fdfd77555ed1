// SPDX-License-Identifier: MIT
// Where drive C: starts for a host path named on the command line: a directory is the start
// directory itself; a regular file's directory is, with the file to be found in it. Checked
// before anything else happens, so that a path that cannot be used is refused at once.
#pragma once

#include <string>

namespace platform {

struct StartPlace {
  std::string directory;  // the host folder to start in, as DosSetup::startDirectory takes it
  std::string entry;      // the file's host name in it; empty when the path is a directory
};

// The start place of path. False with the reason when the path does not exist, is neither a
// directory nor a regular file (after links), or cannot be read: a directory must be readable
// and searchable, a file readable and its directory so too. The reason is the system's message
// ("No such file or directory", "Permission denied"), "not a directory or a regular file", or
// for a file's directory "its directory cannot be read: " and the system's message.
bool FindStartPlace(const std::string& path, StartPlace& place, std::string& reason);

}  // namespace platform
