// SPDX-License-Identifier: MIT
// Test support: termshow-render run as built in a temporary folder of the test's own files,
// from a file, from standard input redirected from one, or from a pipe.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace testsupport {

class RenderFixture : public ::testing::Test {
 protected:
  // Without TERM the colour output is in 24-bit colour, as the tests expect unless they name
  // a terminal (RunWith).
  void SetUp() override {
    ::unsetenv("TERM");
    ::unsetenv("COLORTERM");
  }

  // A file in the test's folder holding the bytes.
  std::string File(const std::string& name, const std::string& bytes) {
    tree_.File(name, bytes);
    return tree_.Path(name);
  }

  // Runs the command with the arguments; standard output and error go to files.
  ProgramResult Run(const std::vector<std::string>& args) {
    return RunProgram(TERMSHOW_RENDER_BINARY, args, tree_.Root());
  }
  // Runs it with the environment changed by the assignments ("TERM=xterm").
  ProgramResult RunWith(const std::vector<std::string>& environment,
                        const std::vector<std::string>& args) {
    std::vector<std::string> command = environment;
    command.push_back(TERMSHOW_RENDER_BINARY);
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/env", command, tree_.Root());
  }
  // Runs it with the options and "-", standard input coming from the file at path.
  ProgramResult RunOnInput(std::vector<std::string> options, const std::string& path) {
    options.push_back("-");
    return RunProgram(TERMSHOW_RENDER_BINARY, options, tree_.Root(), {}, path);
  }
  ProgramResult RunOnInput(const std::string& option, const std::string& path) {
    return RunOnInput(std::vector<std::string>{option}, path);
  }
  // The same with standard input a pipe that the file at path is copied into.
  ProgramResult RunOnPipe(const std::vector<std::string>& options, const std::string& path) {
    std::vector<std::string> args = {"-c", "f=$1 p=$2; shift 2; cat \"$f\" | \"$p\" \"$@\" -", "sh",
                                     path, TERMSHOW_RENDER_BINARY};
    args.insert(args.end(), options.begin(), options.end());
    return RunProgram("/bin/sh", args, tree_.Root());
  }
  ProgramResult RunOnPipe(const std::string& option, const std::string& path) {
    return RunOnPipe(std::vector<std::string>{option}, path);
  }

  platform::testing::TempTree tree_;
};

}  // namespace testsupport
