// SPDX-License-Identifier: MIT
// scripts/run-termshow, run from a copy of the scripts in a temporary folder with cmake,
// dpkg-query, apt-get and sudo replaced on PATH by small fakes that log what they are asked and
// print as the real ones do: the fake build copies the programs already built. What it tries:
// the arguments reach termshow, paths relative to the caller's directory; standard output
// holds only what termshow prints; both programs are built and what both need is installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/termshow_options.h"
#include "tests/support/file_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace {

using testsupport::ProgramResult;
using testsupport::ReadFile;

class RunTermshowScript : public testing::Test {
 protected:
  void SetUp() override {
    tree_.Directory("repo");
    tree_.Directory("repo/scripts");
    for (const char* script : {"run-termshow", "install-deps"})
      tree_.File(std::string("repo/scripts/") + script,
                 ReadFile(std::string(TERMSHOW_SOURCE_DIR) + "/scripts/" + script), 0755);
    tree_.Directory("bin");
    const std::string log = tree_.Path("log");
    // Configures (makes the build folder, says so on standard output as cmake does) or builds
    // the targets named, printing ninja's progress on standard output.
    tree_.File("bin/cmake",
               "#!/bin/sh\n"
               "echo \"cmake $*\" >>'" +
                   log +
                   "'\n"
                   "if [ \"$1\" = --build ]; then\n"
                   "  dir=$2; shift 2; [ \"$1\" = --target ] && shift\n"
                   "  for target in \"$@\"; do\n"
                   "    echo \"[1/1] Linking CXX executable $target\"\n"
                   "    case $target in\n"
                   "      termshow) cp '" TERMSHOW_BINARY
                   "' \"$dir/termshow\" ;;\n"
                   "      termshow-render) cp '" TERMSHOW_RENDER_BINARY
                   "' \"$dir/termshow-render\" ;;\n"
                   "    esac\n"
                   "  done\n"
                   "  exit 0\n"
                   "fi\n"
                   "while [ $# -gt 0 ]; do [ \"$1\" = -B ] && mkdir -p \"$2\"; shift; done\n"
                   "echo '-- Build files have been written'\n",
               0755);
    // Every package is installed but the console font's.
    tree_.File(
        "bin/dpkg-query",
        "#!/bin/sh\n"
        "for package; do :; done\n"
        "echo \"dpkg-query $package\" >>'" +
            log +
            "'\n"
            "[ \"$package\" = console-data ] && { echo 'unknown ok not-installed'; exit 0; }\n"
            "echo 'install ok installed'\n",
        0755);
    tree_.File("bin/apt-get",
               "#!/bin/sh\n"
               "echo \"apt-get $*\" >>'" +
                   log +
                   "'\n"
                   "echo 'Setting up console-data'\n",
               0755);
    tree_.File("bin/sudo", "#!/bin/sh\nexec env \"$@\"\n", 0755);
    tree_.Directory("caller");
  }

  // Runs the script with the arguments from the folder caller, the fakes first on PATH.
  ProgramResult Run(const std::vector<std::string>& args) {
    std::vector<std::string> command = {
        "-c",
        "cd \"$1\" && PATH=\"$2:$PATH\" && shift 3 && exec \"$0\" \"$@\"",
        tree_.Path("repo/scripts/run-termshow"),
        tree_.Path("caller"),
        tree_.Path("bin"),
        "-"};
    command.insert(command.end(), args.begin(), args.end());
    return testsupport::RunProgram("/bin/sh", command, tree_.Root());
  }

  std::string Log() const { return ReadFile(tree_.Path("log")); }

  platform::testing::TempTree tree_;
};

TEST_F(RunTermshowScript, StandardOutputHoldsOnlyWhatTermshowPrints) {
  const ProgramResult direct =
      testsupport::RunProgram(TERMSHOW_BINARY, {"--version"}, tree_.Root());
  ASSERT_EQ(direct.exitCode, 0);
  const ProgramResult r = Run({"--version"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, direct.out);
  // What the installation and the build said is on standard error.
  for (const char* said : {"Setting up console-data", "Linking CXX executable termshow",
                           "Building termshow and termshow-render"})
    EXPECT_NE(r.err.find(said), std::string::npos) << said << " in\n" << r.err;

  const ProgramResult help = Run({"-h"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out, testsupport::RunProgram(TERMSHOW_BINARY, {"-h"}, tree_.Root()).out);
}

TEST_F(RunTermshowScript, BuildsBothProgramsAndInstallsWhatBothNeed) {
  EXPECT_EQ(Run({"--version"}).exitCode, 0);
  const std::string log = Log();
  EXPECT_NE(log.find("cmake --build " + tree_.Path("repo/build-release") +
                     " --target termshow termshow-render\n"),
            std::string::npos)
      << log;
  for (const char* package : {"dpkg-query zlib1g-dev\n", "dpkg-query console-data\n"})
    EXPECT_NE(log.find(package), std::string::npos) << package << " in\n" << log;
  EXPECT_NE(log.find("install -y -qq console-data\n"), std::string::npos) << log;
  // The run needs nothing of the tests.
  EXPECT_EQ(log.find("dpkg-query tmux"), std::string::npos) << log;
}

TEST_F(RunTermshowScript, TheArgumentsReachTermshowAsGivenFromTheCallersDirectory) {
  tree_.Directory("caller/my art");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // how standard error ends
  } cases[] = {
      {{"--baud", "1"},
       2,
       "termshow: --baud must be a number from 300 to 115200, not 1\n" +
           std::string(app::kTermshowUsage)},
      {{"--scroll", "no such.ans"}, 2, "termshow: no such.ans: No such file or directory\n"},
      // Found in the caller's folder: taken, so the program goes on to the terminal.
      {{"--scroll", "my art"}, 1, "termshow: no controlling terminal (/dev/tty: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, "");
    const size_t at = r.err.rfind("termshow: ");
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(at, c.err.size()), c.err) << r.err;
  }
}

}  // namespace
