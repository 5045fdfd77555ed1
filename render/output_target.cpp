// SPDX-License-Identifier: MIT
// Whether an output is a terminal: isatty on standard output, or on a character device opened
// for the question alone (without becoming the controlling terminal, without waiting).
#include "render/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace render {

bool IsTerminalOutput(const std::string& path) {
  if (path == "-") return ::isatty(STDOUT_FILENO) == 1;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool terminal = ::isatty(descriptor) == 1;
  ::close(descriptor);
  return terminal;
}

}  // namespace render
