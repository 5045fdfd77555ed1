// termshow's command line, run as built: --help and --version answer on standard output;
// any other argument is refused with the usage before the terminal is touched.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace {

class CommandLine : public testing::Test {
 protected:
  testsupport::ProgramResult Run(const std::vector<std::string>& args) {
    return testsupport::RunProgram(TERMSHOW_BINARY, args, tree_.Root());
  }

  platform::testing::TempTree tree_;
};

TEST_F(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  for (const char* help : {"--help", "-h"}) {
    const auto r = Run({help});
    EXPECT_EQ(r.exitCode, 0) << help;
    EXPECT_EQ(r.out.rfind("usage: termshow [--help | --version]\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("termshow(1)"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  }
  const auto r = Run({"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(std::regex_match(r.out, std::regex("termshow [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(CommandLine, AnAnswerThatCannotBeWrittenIsAFailure) {
  for (const char* option : {"--help", "--version"}) {
    const auto r = testsupport::RunProgram(TERMSHOW_BINARY, {option}, tree_.Root(), "/dev/full");
    EXPECT_EQ(r.exitCode, 1) << option;
    EXPECT_EQ(r.err, "termshow: cannot write on standard output: No space left on device\n");
  }
}

TEST_F(CommandLine, AnyOtherArgumentIsRefusedWithTheUsageAndExitCode2) {
  const std::vector<std::vector<std::string>> refused = {
      {"."}, {"/tmp"}, {"art.ans"}, {"--bogus"}, {"--help", "--version"}, {"--version", "x"}, {""},
  };
  for (const auto& args : refused) {
    const auto r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "termshow: takes no arguments; start it in the directory to browse\n"
              "usage: termshow [--help | --version]\n");
  }
}

}  // namespace
