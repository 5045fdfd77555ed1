// SPDX-License-Identifier: MIT
// Standard output of the emulated DOS (handle 1) when it is redirected to a pipe or a file:
// every byte unchanged, short counts for a closed pipe, a reader that stops, a full disk and
// the file size limit, no SIGPIPE or SIGXFSZ, and a closed handle 1.
#include "platform/dos/dos_file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/dos_test_tree.h"
#include "tests/support/file_reader.h"

namespace platform {
namespace {

using testing::DosMachine;
using testing::TempTree;

class StandardOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(pipe_, O_CLOEXEC), 0);
    // A write to a closed pipe must give a short count, not end the tests.
    previous_ = ::signal(SIGPIPE, SIG_DFL);
  }
  void TearDown() override {
    ::signal(SIGPIPE, previous_);
    for (int fd : pipe_)
      if (fd >= 0) ::close(fd);
  }
  MachineConfig Redirected(int fd) {
    MachineConfig config;
    config.standardOutputIsTerminal = false;
    config.standardOutputFd = fd;
    return config;
  }
  int pipe_[2] = {-1, -1};
  sighandler_t previous_ = SIG_DFL;
};

TEST_F(StandardOutputTest, HandleOneWritesEveryByteUnchanged) {
  DosMachine m(Redirected(pipe_[1]));
  std::vector<uint8_t> bytes(256);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i);
  auto written = m.Dos().Write(DosFileSystem::kStandardOutput, bytes);
  ASSERT_TRUE(written.Ok());
  EXPECT_EQ(written.value, 256);
  std::vector<uint8_t> read(512);
  EXPECT_EQ(::read(pipe_[0], read.data(), read.size()), 256);
  read.resize(256);
  EXPECT_EQ(read, bytes);
}

TEST_F(StandardOutputTest, AClosedPipeGivesAShortCountAndNoSignal) {
  DosMachine m(Redirected(pipe_[1]));
  ::close(pipe_[0]);
  pipe_[0] = -1;
  const uint8_t bytes[] = "picture";
  auto written = m.Dos().Write(DosFileSystem::kStandardOutput, bytes);
  ASSERT_TRUE(written.Ok());
  EXPECT_EQ(written.value, 0);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST_F(StandardOutputTest, AReaderThatStopsHalfWayGivesTheCountThatWent) {
  ASSERT_GT(::fcntl(pipe_[1], F_SETPIPE_SZ, 4096), 0);
  DosMachine m(Redirected(pipe_[1]));
  std::thread reader([fd = pipe_[0]] {
    char buffer[1000];
    size_t got = 0;
    while (got < sizeof buffer) {
      ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ::close(fd);
  });
  std::vector<uint8_t> bytes(60000, 'x');
  auto written = m.Dos().Write(DosFileSystem::kStandardOutput, bytes);
  reader.join();
  pipe_[0] = -1;
  ASSERT_TRUE(written.Ok());
  EXPECT_GE(written.value, 1000);
  EXPECT_LT(written.value, 60000);
}

TEST_F(StandardOutputTest, ANonBlockingPipeStillTakesEveryByte) {
  ASSERT_GT(::fcntl(pipe_[1], F_SETPIPE_SZ, 4096), 0);
  ASSERT_EQ(::fcntl(pipe_[1], F_SETFL, O_NONBLOCK), 0);
  DosMachine m(Redirected(pipe_[1]));
  size_t got = 0;
  std::thread reader([&got, fd = pipe_[0]] {
    char buffer[1024];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
      got += static_cast<size_t>(n);
  });
  std::vector<uint8_t> bytes(60000, 'x');
  auto written = m.Dos().Write(DosFileSystem::kStandardOutput, bytes);
  ::close(pipe_[1]);
  pipe_[1] = -1;
  reader.join();
  EXPECT_EQ(written.value, 60000);
  EXPECT_EQ(got, 60000u);
}

TEST_F(StandardOutputTest, AFullDiskGivesAShortCount) {
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  DosMachine m(Redirected(full));
  const uint8_t bytes[] = "picture";
  EXPECT_EQ(m.Dos().Write(DosFileSystem::kStandardOutput, bytes).value, 0);
  ::close(full);
}

TEST_F(StandardOutputTest, TheFileSizeLimitIsAFullDiskNotTheEndOfTheProgram) {
  // As in (ulimit -f 8; exec termshow > out.ans): SIGXFSZ keeps its default action, which
  // would end this test program.
  TempTree tree;
  const std::string path = tree.Path("out.ans");
  int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  const sighandler_t before = ::signal(SIGXFSZ, SIG_DFL);
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const struct rlimit small = {8192, limit.rlim_max};
  DosMachine m(Redirected(file));
  std::vector<uint8_t> bytes(6000, 'x');
  std::vector<uint16_t> counts;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int i = 0; i < 3; ++i)
    counts.push_back(m.Dos().Write(DosFileSystem::kStandardOutput, bytes).value);
  sigset_t pending;
  sigpending(&pending);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  ::signal(SIGXFSZ, before);
  ::close(file);
  // The first write whole, the second up to the limit, the third nothing; no signal left.
  EXPECT_EQ(counts, (std::vector<uint16_t>{6000, 2192, 0}));
  EXPECT_FALSE(sigismember(&pending, SIGXFSZ));
  EXPECT_EQ(testsupport::ReadFile(path).size(), 8192u);
}

TEST_F(StandardOutputTest, ClosedHandleOneIsAnInvalidHandle) {
  DosMachine m(Redirected(pipe_[1]));
  const uint8_t bytes[] = "x";
  EXPECT_TRUE(m.Dos().Close(DosFileSystem::kStandardOutput).Ok());
  EXPECT_EQ(m.Dos().Write(DosFileSystem::kStandardOutput, bytes).error, dos_error::kInvalidHandle);
}

}  // namespace
}  // namespace platform
