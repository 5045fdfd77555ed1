// SPDX-License-Identifier: MIT
// The rest of a regular file read at offsets (fstat, lseek, pread), never moving its stream.
#include "platform/dos/host_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool IsRegularFile(std::FILE* file) {
  struct stat status {};
  return ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<RegularFileRest> RestOfRegularFile(std::FILE* file) {
  const int fd = ::fileno(file);
  struct stat status {};
  const off_t start = ::lseek(fd, 0, SEEK_CUR);
  // A stream standing exactly at the file's end passes and gets a rest of zero bytes. Refusing
  // only a start beyond it keeps the unsigned size below from wrapping.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || start < 0 || start > status.st_size)
    return std::nullopt;
  return RegularFileRest{fd, int64_t{start}, static_cast<uint64_t>(status.st_size - start)};
}

size_t ReadRestAt(const RegularFileRest& rest, uint64_t offset, std::span<uint8_t> buffer,
                  int* error) {
  size_t done = 0;
  while (done < buffer.size()) {
    // In a 16-byte file with start 4, offset 9 reads from 13: three bytes come, then the next call
    // at 16 gives 0.
    const ssize_t n = ::pread(rest.fd, buffer.data() + done, buffer.size() - done,
                              static_cast<off_t>(rest.start) + static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Bytes read before a failure still count, so a short count alone doesn't tell an error from
    // the file's end.
    if (n < 0) *error = errno;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace platform
