// What /proc tells of another process, read with plain reads: a file of a process that ends
// meanwhile fails to read, which a stream would report by throwing.
#include "tests/support/process_facts.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace testsupport {

namespace {

// The contents of /proc/<pid>/<file>; empty once the process has gone.
std::string ProcFile(pid_t pid, const std::string& file) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, size_t(n));
  ::close(fd);
  return n < 0 ? std::string() : text;
}

// A line of /proc/<pid>/<file> that starts with key, as its number; -1 when there is none.
int64_t ProcNumber(pid_t pid, const std::string& file, const std::string& key) {
  std::istringstream in(ProcFile(pid, file));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + key.size());
  }
  return -1;
}

}  // namespace

int64_t BytesRead(pid_t pid) {
  return ProcNumber(pid, "io", "rchar:");
}

int64_t PeakResidentKb(pid_t pid) {
  return ProcNumber(pid, "status", "VmHWM:");
}

char ProcessState(pid_t pid) {
  const std::string text = ProcFile(pid, "stat");
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

bool ProcessEnded(pid_t pid) {
  return ::kill(pid, 0) != 0 || ProcessState(pid) == 'Z';
}

}  // namespace testsupport
