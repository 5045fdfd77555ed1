// SPDX-License-Identifier: MIT
// Running a built program with arguments and collecting what it writes and how it ends.
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "tests/support/file_reader.h"

namespace testsupport {

ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& scratchDirectory, const std::string& outputPath,
                         const std::string& inputPath) {
  const std::string input = inputPath.empty() ? "/dev/null" : inputPath;
  const std::string out = outputPath.empty() ? scratchDirectory + "/stdout" : outputPath;
  const std::string err = scratchDirectory + "/stderr";
  // Built before the fork, so the child need not allocate memory. The pointers refer to the
  // caller's strings, which outlive the exec; the casts only satisfy execv's signature.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    // With /dev/null as input, the program meets the end of file at once instead of waiting on the
    // test's terminal.
    const int in = ::open(input.c_str(), O_RDONLY);
    // Truncated on opening, so output of an earlier run in the same directory cannot show up in
    // this result.
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, STDIN_FILENO);
    ::dup2(o, STDOUT_FILENO);
    ::dup2(e, STDERR_FILENO);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  // Waiting for the end comes before reading the files, so that what the program itself wrote is
  // complete. If the fork or the wait fails, a default result is returned.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return {};
  // Death by a signal gives -1, and a program that could not be executed gives 127. Output sent to
  // the caller's own file is not read back.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          outputPath.empty() ? ReadFile(out) : std::string(), ReadFile(err)};
}

pid_t StartOnTerminal(const std::vector<std::string>& argv, const std::string& directory,
                      const std::vector<std::string>& environment, int columns, int rows,
                      int* master) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The child gets the new terminal as its standard streams and controlling terminal, already at
  // the given size; the parent gets the other end in master.
  const pid_t pid = ::forkpty(master, nullptr, nullptr, &size);
  // The parent leaves here, also with -1 when the fork failed. What follows runs in the child and
  // never returns.
  if (pid != 0) return pid;
  for (const std::string& assignment : environment) {
    const size_t equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    // "NAME=" removes the variable rather than setting it to an empty value.
    if (equals + 1 == assignment.size()) {
      ::unsetenv(name.c_str());
    } else {
      ::setenv(name.c_str(), assignment.c_str() + equals + 1, 1);
    }
  }
  // Ends with 127, as a failed exec does. _exit is used so that the child does not run the test
  // process's exit handlers or flush its copied buffers.
  if (::chdir(directory.c_str()) != 0) ::_exit(127);
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  // execvp searches the PATH as the assignments above have left it.
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b". Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace testsupport
