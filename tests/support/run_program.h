// Running a built program with arguments and collecting what it writes and how it ends.
#ifndef TERMSHOW_TESTS_SUPPORT_RUN_PROGRAM_H_
#define TERMSHOW_TESTS_SUPPORT_RUN_PROGRAM_H_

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

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace testsupport

#endif  // TERMSHOW_TESTS_SUPPORT_RUN_PROGRAM_H_
