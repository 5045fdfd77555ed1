// SPDX-License-Identifier: MIT
// Running a built program with arguments and collecting what it writes and how it ends.
#ifndef TERMSHOW_TESTS_SUPPORT_RUN_PROGRAM_H_
#define TERMSHOW_TESTS_SUPPORT_RUN_PROGRAM_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
  int exitCode = -1;  // -1 when it did not exit (a signal ended it)
  std::string out;
  std::string err;
};

// Runs the program at path with the arguments, standard input from /dev/null and no
// controlling terminal (a session of its own), its output and errors collected through
// files in scratchDirectory. With outputPath, standard output goes there instead (for
// instance /dev/full) and out stays empty; with inputPath, standard input comes from there.
ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& scratchDirectory, const std::string& outputPath = {},
                         const std::string& inputPath = {});

// Starts argv (argv[0] found on PATH) on a new pseudo-terminal of columns x rows, in
// directory, with the environment changed by the assignments ("TERM=xterm-256color"; "NAME="
// removes NAME). Answers the process id, -1 when it cannot be started, and puts the
// terminal's other side in *master.
pid_t StartOnTerminal(const std::vector<std::string>& argv, const std::string& directory,
                      const std::vector<std::string>& environment, int columns, int rows,
                      int* master);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace testsupport

#endif  // TERMSHOW_TESTS_SUPPORT_RUN_PROGRAM_H_
