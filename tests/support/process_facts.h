// SPDX-License-Identifier: MIT
// What /proc tells of another process: its state, bytes read, peak memory, wake-ups and
// processor time, the files it maps. Every answer is safe to ask for while the process ends.
#ifndef TERMSHOW_TESTS_SUPPORT_PROCESS_FACTS_H_
#define TERMSHOW_TESTS_SUPPORT_PROCESS_FACTS_H_

#include <sys/types.h>

#include <cstdint>
#include <string_view>

namespace testsupport {

// The bytes it has read so far (rchar), and its peak resident memory in KiB (VmHWM); -1
// when they cannot be read.
int64_t BytesRead(pid_t pid);
int64_t PeakResidentKb(pid_t pid);
// Its voluntary context switches so far (each a wait it woke from), and the nanoseconds it
// has run on a processor (schedstat); -1 when they cannot be read.
int64_t VoluntaryContextSwitches(pid_t pid);
int64_t CpuNanoseconds(pid_t pid);
// Its state letter (R, S, T, Z, ...); '?' once it has gone.
char ProcessState(pid_t pid);
// Whether it has ended (a zombie that nobody reaps has ended too).
bool ProcessEnded(pid_t pid);
// Whether a file whose path holds name (a shared library's "libarchive.so") is mapped into it.
bool MapsFile(pid_t pid, std::string_view name);

}  // namespace testsupport

#endif  // TERMSHOW_TESTS_SUPPORT_PROCESS_FACTS_H_
