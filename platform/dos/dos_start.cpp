// SPDX-License-Identifier: MIT
// The start place of a host path: what the host says of the path, and whether it can be read.
#include "platform/dos/dos_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Whether the directory can be listed: read and searched by the effective user.
bool DirectoryReadable(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), R_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

bool FindStartPlace(const std::string& path, StartPlace& place, std::string& reason) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(status.st_mode)) {
    if (!DirectoryReadable(path)) {
      reason = std::strerror(errno);
      return false;
    }
    place = {path, {}};
    return true;
  }
  if (!S_ISREG(status.st_mode)) {
    reason = "not a directory or a regular file";
    return false;
  }
  // Opened without blocking and without becoming the controlling terminal, then closed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  ::close(fd);
  const size_t slash = path.rfind('/');
  StartPlace found;
  found.directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  found.entry = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!DirectoryReadable(found.directory)) {
    reason = std::string("its directory cannot be read: ") + std::strerror(errno);
    return false;
  }
  place = std::move(found);
  return true;
}

}  // namespace platform
