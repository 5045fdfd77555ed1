// SPDX-License-Identifier: MIT
// Reading whole files and descriptors with plain reads: a file that goes away meanwhile (a
// process's /proc file) fails to read, which a stream would report by throwing.
#include "tests/support/file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

bool ReadToEnd(int fd, std::string* text) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text->append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

std::string ReadFile(const std::string& path) {
  // O_NOATIME is refused (EPERM) on files of other users.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  const bool whole = ReadToEnd(fd, &text);
  ::close(fd);
  return whole ? text : std::string();
}

}  // namespace testsupport
