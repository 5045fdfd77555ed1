// SPDX-License-Identifier: MIT
// The terminal front end on a pseudo-terminal: each case runs in a child process whose
// controlling terminal is a new pseudo-terminal, with a real Machine on the front end; the
// test holds the other side, types, reads what is shown and sends signals. The child reports
// through its exit code and a pipe.
#include "platform/terminal/terminal_front_end.h"

#include "platform/machine.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/pc/key_words.h"
#include "tests/support/file_reader.h"

namespace platform {
namespace {

struct Child {
  pid_t pid = -1;
  int master = -1;  // the terminal's other side
  int report = -1;  // what the child writes to its report pipe
};

// Starts body in a child on a new pseudo-terminal of the given size with the terminal type.
// body gets the report pipe's descriptor and answers the child's exit code.
Child StartOnTerminal(const char* term, int columns, int rows,
                      const std::function<int(int report)>& body) {
  Child child;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return child;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid == 0) {
    close(pipeFds[0]);
    setenv("TERM", term, 1);
    unsetenv("COLORTERM");
    _exit(body(pipeFds[1]));
  }
  close(pipeFds[1]);
  child.report = pipeFds[0];
  return child;
}

// Reads the terminal's output until it contains text or timeoutMs passes; answers all read.
std::string ReadUntil(int fd, const std::string& text, int timeoutMs) {
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (seen.find(text) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, size_t(n));
  }
  return seen;
}

// Waits for the child to end, reading the terminal meanwhile so that it never blocks; answers
// the exit code, or 128 + signal.
int Finish(Child& child, std::string* report = nullptr) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    ReadUntil(child.master, "\x01never", 20);
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      break;
    }
  }
  if (report) testsupport::ReadToEnd(child.report, report);
  close(child.report);
  close(child.master);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Report(int fd, const std::string& text) {
  if (write(fd, text.data(), text.size()) < 0) _exit(99);
}

// Opens the front end and builds the machine on it; exits the child when there is none.
struct OnTerminal {
  OnTerminal() {
    std::string error;
    front = TerminalFrontEnd::Open(&error);
    if (!front) _exit(98);
    machine = std::make_unique<Machine>(
        *front, MachineConfig::ForPc(front->PcSetup(), front->StandardOutputIsTerminal()));
  }
  uint16_t ReadKey() {
    Registers r;
    r.ax = 0x0000;
    machine->Interrupt(0x16, r);
    return r.ax;
  }
  std::unique_ptr<TerminalFrontEnd> front;
  std::unique_ptr<Machine> machine;
};

TEST(TerminalFrontEnd, MachineFollowsTheTerminalsSizeAndColours) {
  struct Case {
    const char* term;
    int columns, rows;
    std::string setup;
  } cases[] = {
      {"xterm-256color", 100, 40, "rows 40 colour stdout-is-terminal"},
      {"xterm-256color", 70, 20, "rows 25 colour stdout-is-terminal"},
      {"xterm-256color", 80, 300, "rows 255 colour stdout-is-terminal"},
      {"vt100", 80, 25, "rows 25 mono stdout-is-terminal"},
  };
  for (const Case& c : cases) {
    Child child = StartOnTerminal(c.term, c.columns, c.rows, [](int report) {
      OnTerminal t;
      MachineConfig config =
          MachineConfig::ForPc(t.front->PcSetup(), t.front->StandardOutputIsTerminal());
      Report(report, "rows " + std::to_string(config.rows) +
                         (config.monochrome ? " mono" : " colour") +
                         (config.standardOutputIsTerminal ? " stdout-is-terminal" : ""));
      return 0;
    });
    std::string report;
    EXPECT_EQ(Finish(child, &report), 0);
    EXPECT_EQ(report, c.setup) << c.term << " " << c.columns << "x" << c.rows;
  }
}

TEST(TerminalFrontEnd, KeysTypedBeyondTheBiosBufferWaitAndArriveInOrder) {
  const std::string typed = "abcdefghijklmnopqrstuvwxyz0123456789";
  Child child = StartOnTerminal("xterm-256color", 80, 25, [&typed](int report) {
    OnTerminal t;
    Report(report, "ready");
    std::string got;
    for (size_t i = 0; i < typed.size(); ++i)
      got.push_back(static_cast<char>(t.ReadKey() & 0xFF));
    Report(report, " " + got);
    return 0;
  });
  char ready[5];
  ASSERT_EQ(read(child.report, ready, sizeof ready), 5);
  // All at once: more than the BIOS buffer holds arrive in one read.
  ASSERT_EQ(write(child.master, typed.data(), typed.size()), ssize_t(typed.size()));
  std::string report;
  EXPECT_EQ(Finish(child, &report), 0);
  EXPECT_EQ(report, " " + typed);
}

TEST(TerminalFrontEnd, SigintIsCtrlBreakWhileTheProgramWaitsForAKey) {
  Child child = StartOnTerminal("xterm-256color", 80, 25, [](int report) {
    OnTerminal t;
    bool breakHandlerRan = false;
    t.machine->SetVector(0x1B, [&](Registers&) { breakHandlerRan = true; });
    Report(report, "ready");
    const uint16_t keyWord = t.ReadKey();
    return keyWord == key::kCtrlBreak && breakHandlerRan ? 0 : 1;
  });
  char ready[5];
  ASSERT_EQ(read(child.report, ready, sizeof ready), 5);
  ASSERT_EQ(kill(child.pid, SIGINT), 0);
  EXPECT_EQ(Finish(child), 0);
}

// A child that shows one cell at the top left and waits for the key q.
Child StartShowingOneCell(uint8_t character, uint8_t attribute) {
  return StartOnTerminal("xterm-256color", 80, 25, [=](int) {
    OnTerminal t;
    auto memory = t.machine->VideoSegment(kColourTextSegment);
    memory[0] = character;
    memory[1] = attribute;
    return t.ReadKey() == key::KeyWordForChar('q') ? 0 : 1;
  });
}

TEST(TerminalFrontEnd, BlinkingCellsBlinkWhileTheProgramWaitsAndAKeyEndsTheWait) {
  Child child = StartShowingOneCell('B', 0x8E);
  // The frame with the cell shown, then the cell without it, then with it again, while the
  // program only waits (the cursor stands on the cell and is put back after each).
  ASSERT_NE(ReadUntil(child.master, "mB\b", 5000).find("mB\b"), std::string::npos);
  EXPECT_NE(ReadUntil(child.master, " \b", 5000).find(" \b"), std::string::npos);
  EXPECT_NE(ReadUntil(child.master, "B\b", 5000).find("B\b"), std::string::npos);
  ASSERT_EQ(write(child.master, "q", 1), 1);
  EXPECT_EQ(Finish(child), 0);
}

// A program that polls for a key (as the title screen does) on a screen where nothing changes
// by itself: it sleeps in one wait until the key comes. A blinking cell that looks the same in
// both phases (a blank) does not wake it either. The child counts its voluntary context
// switches (each a wake-up from a wait) from its first key check to the key.
TEST(TerminalFrontEnd, APollingProgramSleepsUntilAKeyComes) {
  for (uint8_t attribute : {uint8_t{0x07}, uint8_t{0x8E}}) {
    SCOPED_TRACE(attribute);
    Child child = StartOnTerminal("xterm-256color", 80, 25, [attribute](int report) {
      OnTerminal t;
      auto memory = t.machine->VideoSegment(kColourTextSegment);
      memory[0] = ' ';
      memory[1] = attribute;
      Report(report, "ready");
      rusage before{};
      getrusage(RUSAGE_SELF, &before);
      Registers r;
      do {
        r.ax = 0x0100;
        t.machine->Interrupt(0x16, r);
      } while (r.zeroFlag);
      rusage after{};
      getrusage(RUSAGE_SELF, &after);
      Report(report, std::string(" ").append(std::to_string(after.ru_nvcsw - before.ru_nvcsw)));
      return 0;
    });
    char ready[5];
    ASSERT_EQ(read(child.report, ready, sizeof ready), 5);
    ReadUntil(child.master, "\x01never", 1000);
    ASSERT_EQ(write(child.master, "q", 1), 1);
    std::string report;
    EXPECT_EQ(Finish(child, &report), 0);
    ASSERT_FALSE(report.empty());
    EXPECT_LE(std::stoi(report), 3) << "wake-ups in a second of waiting";
  }
}

TEST(TerminalFrontEnd, LoneEscArrivesAfterTheTimeoutAndASequenceAsOneKey) {
  Child child = StartOnTerminal("xterm-256color", 80, 25, [](int report) {
    OnTerminal t;
    Report(report, "ready");
    const uint16_t first = t.ReadKey();
    const uint16_t second = t.ReadKey();
    return first == key::kEsc && second == key::kUp ? 0 : 1;
  });
  char ready[5];
  ASSERT_EQ(read(child.report, ready, sizeof ready), 5);
  ASSERT_EQ(write(child.master, "\x1b", 1), 1);
  ReadUntil(child.master, "\x01never", 200);  // longer than the Esc timeout
  ASSERT_EQ(write(child.master, "\x1b[A", 3), 3);
  EXPECT_EQ(Finish(child), 0);
}

TEST(TerminalFrontEnd, ResizeSendsTheWholeScreenAgain) {
  Child child = StartShowingOneCell('R', 0x07);
  ASSERT_NE(ReadUntil(child.master, "R", 5000).find('R'), std::string::npos);
  winsize size{};
  size.ws_col = 90;
  size.ws_row = 30;
  ASSERT_EQ(ioctl(child.master, TIOCSWINSZ, &size), 0);  // the kernel sends SIGWINCH
  const std::string redraw = ReadUntil(child.master, "R", 5000);
  EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(redraw.find('R'), std::string::npos);
  ASSERT_EQ(write(child.master, "q", 1), 1);
  EXPECT_EQ(Finish(child), 0);
}

// A child that keeps writing blocks to DOS standard output and never looks at the keyboard:
// to the console device, or to outputFd when it is not -1 (standard output redirected).
Child StartBusyWriter(int outputFd) {
  return StartOnTerminal("xterm-256color", 80, 25, [=](int report) {
    std::string error;
    auto front = TerminalFrontEnd::Open(&error);
    if (!front) return 98;
    MachineConfig config =
        MachineConfig::ForPc(front->PcSetup(), front->StandardOutputIsTerminal());
    if (outputFd >= 0) {
      config.standardOutputIsTerminal = false;
      config.standardOutputFd = outputFd;
    }
    Machine machine(*front, config);
    machine.Present();
    Report(report, "busy");
    const std::vector<uint8_t> block(4096, 'x');
    for (;;)
      machine.WriteStandardOutput(block);
  });
}

TEST(TerminalFrontEnd, SignalsThatEndTheProgramAreActedOnWhileItIsBusyWriting) {
  for (bool redirected : {false, true}) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT}) {
      SCOPED_TRACE(std::string(redirected ? "to a pipe nobody reads, " : "to the console, ") +
                   strsignal(signalNumber));
      int output[2] = {-1, -1};
      if (redirected) {
        ASSERT_EQ(pipe(output), 0);
      }
      Child child = StartBusyWriter(output[1]);
      if (redirected) close(output[1]);
      char busy[4];
      ASSERT_EQ(read(child.report, busy, sizeof busy), 4);
      if (redirected) {
        // The pipe fills up and the writer waits for a reader that never comes.
        int queued = 0;
        for (int i = 0; i < 500 && queued < 60000; ++i) {
          ReadUntil(child.master, "\x01never", 10);
          ioctl(output[0], FIONREAD, &queued);
        }
        ASSERT_GE(queued, 60000);
      } else {
        ReadUntil(child.master, "\x01never", 50);
      }
      ASSERT_EQ(kill(child.pid, signalNumber), 0);
      const std::string given = ReadUntil(child.master, "\x1b[?1049l", 5000);
      EXPECT_NE(given.find("\x1b[?1049l"), std::string::npos);
      EXPECT_EQ(Finish(child), 128 + signalNumber);
      if (redirected) close(output[0]);
    }
  }
}

}  // namespace
}  // namespace platform
