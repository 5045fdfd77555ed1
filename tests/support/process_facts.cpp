// SPDX-License-Identifier: MIT
// What /proc tells of another process, read with the plain reads of ReadFile: a file of a
// process that ends meanwhile fails to read, which a stream would report by throwing.
#include "tests/support/process_facts.h"

#include <signal.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/file_reader.h"

namespace testsupport {

namespace {

// The contents of /proc/<pid>/<file>; empty once the process has gone.
std::string ProcFile(pid_t pid, const std::string& file) {
  return ReadFile("/proc/" + std::to_string(pid) + "/" + file);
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

int64_t VoluntaryContextSwitches(pid_t pid) {
  return ProcNumber(pid, "status", "voluntary_ctxt_switches:");
}

int64_t CpuNanoseconds(pid_t pid) {
  const std::string text = ProcFile(pid, "schedstat");
  return text.empty() ? -1 : std::atoll(text.c_str());
}

char ProcessState(pid_t pid) {
  const std::string text = ProcFile(pid, "stat");
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

bool ProcessEnded(pid_t pid) {
  return ::kill(pid, 0) != 0 || ProcessState(pid) == 'Z';
}

bool MapsFile(pid_t pid, std::string_view name) {
  return ReadFile("/proc/" + std::to_string(pid) + "/maps").find(name) != std::string::npos;
}

}  // namespace testsupport
