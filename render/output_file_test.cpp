// SPDX-License-Identifier: MIT
// termshow-render's output file when a signal ends the program in the middle of writing it:
// the program's own new file is removed first and the program ends by that signal, what was at
// the path is left as it was; a signal that is ignored (nohup) lets the picture be written
// whole. Each case is a child process that raises the signal at itself between two writes.
#include "render/output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"

namespace render {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes "first" and "second" to path in a child process that raises signal between them,
// with the signal ignored beforehand where asked; answers the child's wait status.
int WriteRaising(const std::string& path, int signal, bool ignored) {
  const pid_t child = ::fork();
  if (child == 0) {
    // SIGQUIT's and SIGXCPU's default leaves a core: none here.
    const struct rlimit noCore {};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(signal, ignored ? SIG_IGN : SIG_DFL);
    std::string message;
    const bool ok = WriteOutputFile(
        path,
        [signal](const auto& put) {
          if (!put("first")) return false;
          ::raise(signal);
          return put(" second");
        },
        message);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(OutputFileSignals, AnEndingSignalRemovesTheProgramsOwnFileAndEndsByThatSignal) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGRTMIN}) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE("signal " + std::to_string(signal) + (existing ? ", replacing a file" : ""));
      platform::testing::TempTree tree;
      if (existing) tree.File("out.png", "the picture before");
      const std::vector<std::string> before = Entries(tree.Root());
      const int status = WriteRaising(tree.Path("out.png"), signal, false);
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_EQ(Entries(tree.Root()), before);
      if (existing) {
        EXPECT_EQ(ReadFile(tree.Path("out.png")), "the picture before");
      }
    }
  }
}

TEST(OutputFileSignals, AnIgnoredSignalLetsThePictureBeWrittenWhole) {
  platform::testing::TempTree tree;
  const int status = WriteRaising(tree.Path("out.png"), SIGHUP, true);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Entries(tree.Root()), std::vector<std::string>{"out.png"});
  EXPECT_EQ(ReadFile(tree.Path("out.png")), "first second");
}

TEST(OutputFileSignals, AfterTheFileIsWrittenTheSignalsAreAsTheyWere) {
  platform::testing::TempTree tree;
  std::string message;
  ASSERT_TRUE(WriteOutputFile(
      tree.Path("out.png"), [](const auto& put) { return put("whole"); }, message))
      << message;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGRTMIN}) {
    struct sigaction now {};
    ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << signal;
    sigset_t blocked;
    ASSERT_EQ(::sigprocmask(SIG_BLOCK, nullptr, &blocked), 0);
    EXPECT_FALSE(sigismember(&blocked, signal)) << "signal " << signal;
  }
}

}  // namespace
}  // namespace render
