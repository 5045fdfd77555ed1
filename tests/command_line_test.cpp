// SPDX-License-Identifier: MIT
// termshow's command line, run as built: --help and --version answer on standard output; a
// DIR or FILE is taken when it can be used; every usage error and every path that cannot be
// used is refused with a line saying what is wrong before the terminal is touched.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/archive_maker.h"
#include "tests/support/hostile_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace {

// Runs the built binary as a child process for each case and judges it by exit code, standard
// output and standard error. A test first puts the files it needs into the fixture's tree, then
// starts the program and compares the result. Exit code 0 means the question was answered and 2
// that the arguments were refused. Exit code 1 stands for a failed write or a missing terminal,
// and the latter serves as proof that the arguments were accepted. The usage text is shared: help
// must begin with it and a usage error must end with it, so a new option has to be added here too.
constexpr const char* kUsage =
    "usage: termshow [--archives] [--ice auto|on|off] [--scroll] [--baud N] [--long-names]\n"
    "                [--titles] [--no-options] [--canvas] [--columns N] [DIR | FILE]\n"
    "       termshow --help | --version\n";

class CommandLine : public testing::Test {
 protected:
  testsupport::ProgramResult Run(const std::vector<std::string>& args) {
    return testsupport::RunProgram(TERMSHOW_BINARY, args, tree_.Root());
  }

  // GoogleTest builds a new fixture object for each test, so files made in one test are not there
  // in the next, while all runs within a test share them.
  platform::testing::TempTree tree_;
};

TEST_F(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  for (const char* help : {"--help", "-h"}) {
    const auto r = Run({help});
    EXPECT_EQ(r.exitCode, 0) << help;
    // rfind with position 0 can match only at the start, so this is a prefix test: the text after
    // the usage may change freely.
    EXPECT_EQ(r.out.rfind(kUsage, 0), 0u) << r.out;
    for (const char* said : {"termshow(1)", "  -h, --help ", "  -V, --version ",
                             "  --ice auto|on|off", "  --scroll ", "DIR", "FILE"})
      EXPECT_NE(r.out.find(said), std::string::npos) << said << " in\n" << r.out;
    EXPECT_EQ(r.err, "");
  }
  for (const char* version : {"--version", "-V"}) {
    const auto r = Run({version});
    EXPECT_EQ(r.exitCode, 0) << version;
    // regex_match has to cover the whole output, so "termshow 1.2.3\n" passes while a missing
    // newline or an extra line fails. No number is fixed, so a new release does not break the
    // test.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("termshow [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CommandLine, AnAnswerThatCannotBeWrittenIsAFailure) {
  for (const char* option : {"--help", "--version", "-V"}) {
    // Every write to /dev/full fails with ENOSPC. Buffered output may meet that error only when it
    // is flushed, so success may not be reported before then. Run() has no parameter for the
    // output path, hence the direct call.
    const auto r = testsupport::RunProgram(TERMSHOW_BINARY, {option}, tree_.Root(), "/dev/full");
    EXPECT_EQ(r.exitCode, 1) << option;
    EXPECT_EQ(r.err, "termshow: cannot write on standard output: No space left on device\n");
  }
}

TEST_F(CommandLine, EveryUsageErrorIsOneLineSayingWhatIsWrongThenTheUsageAndExitCode2) {
  // The file exists, so the refusal of "." with "a.ans" is about their number and not about a
  // missing file.
  tree_.File("a.ans", "x");
  // 299 and 115201 lie just outside the accepted range. In "--ice ." the dot is taken as the
  // option's value, not as a directory, and after "--" even "--help" counts as a path.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x", "."}, "unknown option -x"},
      {{"--help", "--version"}, "--help takes no other arguments"},
      {{"-h", "."}, "--help takes no other arguments"},
      {{"--version", "x"}, "--version takes no other arguments"},
      {{"-V", "."}, "--version takes no other arguments"},
      {{"--version", "--version"}, "--version is given twice"},
      {{"--help=all"}, "--help takes no value"},
      {{""}, "DIR or FILE is an empty name"},
      {{".", "a.ans"}, "a second DIR or FILE: a.ans"},
      {{"--", ".", "--help"}, "a second DIR or FILE: --help"},
      {{"--ice", "."}, "--ice must be one of off, on, auto, not ."},
      {{"--ice"}, "--ice needs a value"},
      {{"--ice=on", "--ice", "off"}, "--ice is given twice"},
      {{"--scroll=1"}, "--scroll takes no value"},
      {{"--baud", "299"}, "--baud must be a number from 300 to 115200, not 299"},
      {{"--baud=115201"}, "--baud must be a number from 300 to 115200, not 115201"},
      {{"--baud", "fast"}, "--baud must be a number from 300 to 115200, not fast"},
      {{"--baud"}, "--baud needs a value"},
  };
  for (const auto& [args, message] : refused) {
    const auto r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "termshow: " + message + "\n" + kUsage) << testing::PrintToString(args);
  }
}

TEST_F(CommandLine, APathThatCannotBeUsedIsOneLineNamingItAndWhyAndExitCode2) {
  tree_.File("a.ans", "x");
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so the
  // program has to find out the file's type without such an open.
  tree_.Fifo("fifo");
  const std::vector<std::pair<std::string, std::string>> refused = {
      {tree_.Path("missing"), "No such file or directory"},
      {"missing.ans", "No such file or directory"},
      {tree_.Path("a.ans/x"), "Not a directory"},
      {tree_.Path("fifo"), "not a directory or a regular file"},
      {"/dev/null", "not a directory or a regular file"},
  };
  for (const auto& [path, why] : refused) {
    const auto r = Run({path});
    EXPECT_EQ(r.exitCode, 2) << path;
    EXPECT_EQ(r.out, "");
    // Unlike a usage error, this line stands alone without the usage text, and the path appears as
    // it was given, relative or absolute.
    std::string line = "termshow: " + path;
    line.append(": ").append(why).append("\n");
    EXPECT_EQ(r.err, line);
  }
}

TEST_F(CommandLine, WithArchivesAnArchiveFileIsStartedInAndOneThatCannotBeReadIsRefused) {
  using platform::testing::ArchiveKind;
  tree_.File("pack.zip", platform::testing::MakeArchive(ArchiveKind::kZip, {{"a.ans", "x"}}));
  // Plain text under a .zip name: with --archives the content decides, not the extension.
  tree_.File("broken.zip", "no archive");
  const auto refused = Run({"--archives", tree_.Path("broken.zip")});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err, "termshow: " + tree_.Path("broken.zip") +
                             ": the archive cannot be read: not an archive that can be read, or "
                             "damaged\n");
  // Taken, as far as the terminal; without the option both are files, which are taken too.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--archives", tree_.Path("pack.zip")},
        {tree_.Path("pack.zip")},
        {tree_.Path("broken.zip")}}) {
    const auto r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << testing::PrintToString(args);
    EXPECT_EQ(r.err.rfind("termshow: no controlling terminal", 0), 0u) << r.err;
  }
}

TEST_F(CommandLine, EveryLineThatNamesAPathOrAnArgumentShowsItEscaped) {
  for (const auto& [what, name, shown] : testsupport::HostileNames()) {
    SCOPED_TRACE(what);
    // The raw name goes into the arguments and its escaped form into the expected text, once for
    // each way an argument can be quoted back. No file of that name is created, so the first case
    // fails as missing.
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
        {{tree_.Path(name)}, "termshow: " + tree_.Path(shown) + ": No such file or directory\n"},
        {{"--bogus" + name}, "termshow: unknown option --bogus" + shown + "\n" + kUsage},
        {{"--baud", name},
         "termshow: --baud must be a number from 300 to 115200, not " + shown + "\n" + kUsage},
        {{"--ice=" + name},
         "termshow: --ice must be one of off, on, auto, not " + shown + "\n" + kUsage},
        {{".", name}, "termshow: a second DIR or FILE: " + shown + "\n" + kUsage},
    };
    for (const auto& [args, err] : refused) {
      const auto r = Run(args);
      EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, err);
    }
  }
}

TEST_F(CommandLine, ADirOrFileThatCanBeUsedIsTakenAndTheTerminalOpened) {
  // Run without a controlling terminal, a path that is taken gets as far as the terminal.
  tree_.Directory("art");
  tree_.File("art/a.ans", "x");
  // 300 and 115200 are the two ends of the accepted range, the counterparts of the refused 299 and
  // 115201. The cases without a path show that DIR or FILE may be left out.
  const std::vector<std::vector<std::string>> taken = {
      {"."},
      {tree_.Root()},
      {tree_.Path("art/")},
      {tree_.Path("art/a.ans")},
      {"--", tree_.Path("art")},
      {"--ice", "auto", tree_.Path("art")},
      {"--ice=on"},
      {"--scroll", "--ice", "off", "."},
      {"--baud", "300", "."},
      {"--baud=115200"},
  };
  for (const auto& args : taken) {
    const auto r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << testing::PrintToString(args);
    EXPECT_EQ(r.err.rfind("termshow: no controlling terminal", 0), 0u) << r.err;
  }
}

}  // namespace
