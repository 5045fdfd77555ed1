// SPDX-License-Identifier: MIT
// The controlling terminal: raw mode, signals, and giving the terminal back.
#include "platform/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <vector>

namespace platform {
namespace {

// How long giving the terminal back may wait for a slow terminal before it gives up.
constexpr int kReleaseWaitMs = 300;

// Signals that only set a flag: Ctrl-Break, the stops, the continue and the resize.
constexpr int kEventSignals[] = {SIGINT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH};
// Signals whose default action ends the process and that come from outside (a kill, a timer,
// a resource limit): they set the flag that ends the program by them once the terminal is
// given back. The real-time signals join them (EndingSignals).
constexpr int kEndingSignals[] = {SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGSTKFLT, SIGPWR};
// Signals that may come from the program's own fault, at an instruction it cannot go on
// from (a kill sends them too): the last-resort restore in the handler.
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// Shared with the signal handlers.
volatile sig_atomic_t gTerminate = 0;
volatile sig_atomic_t gStop = 0;
volatile sig_atomic_t gContinue = 0;
volatile sig_atomic_t gResize = 0;
volatile sig_atomic_t gInterrupt = 0;
volatile sig_atomic_t gTaken = 0;
int gWakeWrite = -1;
int gTtyFd = -1;
struct termios gSaved;
char gRestoreBytes[1024];
size_t gRestoreLength = 0;

bool gSessionOpen = false;
struct sigaction gPrevious[NSIG];

void OnSignal(int signalNumber) {
  const int savedErrno = errno;
  switch (signalNumber) {
    case SIGINT:
      gInterrupt = 1;
      break;
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      gStop = signalNumber;
      break;
    case SIGCONT:
      gContinue = 1;
      break;
    case SIGWINCH:
      gResize = 1;
      break;
    default:
      gTerminate = signalNumber;
      break;
  }
  if (gWakeWrite >= 0) {
    const char byte = 0;
    if (write(gWakeWrite, &byte, 1) < 0) {
      // The pipe is full: a wake is pending anyway.
    }
  }
  errno = savedErrno;
}

// The last resort: the program has crashed. Only async-signal-safe calls.
void OnFatalSignal(int signalNumber) {
  TerminalSession::GiveBackAfterFault();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

uint64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

void SetDefaultAndUnblock(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

struct termios RawSettings() {
  struct termios raw = gSaved;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

void InstallFlagHandler(int signalNumber, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // The kernel sends SIGTTIN and SIGTTOU to a background process that reads the terminal or
  // changes its settings, and a call it restarted would send them again at once: the call
  // is interrupted instead, and whoever made it acts on the stop.
  action.sa_flags = signalNumber == SIGTTIN || signalNumber == SIGTTOU ? 0 : SA_RESTART;
  sigaction(signalNumber, &action, previous);
}

// While the program stops itself and waits for the foreground, SIGTTIN and SIGTTOU have their
// default action: a background process that touches the terminal then stops until it is
// brought back, as a shell expects of it. This is that time.
class DefaultTerminalStops {
 public:
  DefaultTerminalStops() {
    for (int i = 0; i < 2; ++i) {
      struct sigaction action {};
      action.sa_handler = SIG_DFL;
      sigemptyset(&action.sa_mask);
      sigaction(kStops[i], &action, &previous_[i]);
    }
  }
  ~DefaultTerminalStops() {
    for (int i = 0; i < 2; ++i)
      sigaction(kStops[i], &previous_[i], nullptr);
  }
  DefaultTerminalStops(const DefaultTerminalStops&) = delete;
  DefaultTerminalStops& operator=(const DefaultTerminalStops&) = delete;

 private:
  static constexpr int kStops[2] = {SIGTTIN, SIGTTOU};
  struct sigaction previous_[2];
};

}  // namespace

std::vector<int> EndingSignals() {
  std::vector<int> signals(std::begin(kEndingSignals), std::end(kEndingSignals));
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
    signals.push_back(s);
  return signals;
}

std::unique_ptr<TerminalSession> TerminalSession::Open(std::string* error) {
  if (gSessionOpen) {
    *error = "the terminal is taken already";
    return nullptr;
  }
  // A descriptor of its own, so that non-blocking mode never reaches the shell's.
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = "no controlling terminal (/dev/tty: " + std::string(std::strerror(errno)) + ")";
    return nullptr;
  }
  if (tcgetattr(fd, &gSaved) != 0) {
    *error = "/dev/tty is not a terminal (" + std::string(std::strerror(errno)) + ")";
    close(fd);
    return nullptr;
  }
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    *error = "cannot make a pipe (" + std::string(std::strerror(errno)) + ")";
    close(fd);
    return nullptr;
  }
  gSessionOpen = true;
  gWakeWrite = wake[1];
  gTtyFd = fd;
  return std::unique_ptr<TerminalSession>(new TerminalSession(fd, wake[0], wake[1]));
}

TerminalSession::TerminalSession(int fd, int wakeRead, int wakeWrite)
    : fd_(fd), wakeRead_(wakeRead), wakeWrite_(wakeWrite) {}

TerminalSession::~TerminalSession() {
  Release();
  gWakeWrite = -1;
  gTtyFd = -1;
  close(wakeRead_);
  close(wakeWrite_);
  close(fd_);
  gSessionOpen = false;
}

void TerminalSession::InstallHandlers() {
  if (handlersInstalled_) return;
  handlersInstalled_ = true;
  for (int s : kEventSignals)
    InstallFlagHandler(s, &gPrevious[s]);
  for (int s : EndingSignals())
    InstallFlagHandler(s, &gPrevious[s]);
  for (int s : kFatalSignals) {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(s, &action, &gPrevious[s]);
  }
  // Standard output may be a pipe whose reader has gone, or a file at the process's file size
  // limit: the write fails instead, and the copy ends as on a full disk.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void TerminalSession::RemoveHandlers() {
  if (!handlersInstalled_) return;
  handlersInstalled_ = false;
  for (int s : kEventSignals)
    sigaction(s, &gPrevious[s], nullptr);
  for (int s : EndingSignals())
    sigaction(s, &gPrevious[s], nullptr);
  for (int s : kFatalSignals)
    sigaction(s, &gPrevious[s], nullptr);
}

void TerminalSession::Take(std::string_view enterBytes, std::string_view restoreBytes) {
  enterBytes_ = enterBytes;
  gRestoreLength = std::min(restoreBytes.size(), sizeof gRestoreBytes);
  std::memcpy(gRestoreBytes, restoreBytes.data(), gRestoreLength);
  InstallHandlers();
  if (!InForeground()) {
    // Started in the background (termshow &): the terminal is the shell's until the program
    // is brought to the foreground, so it waits stopped before it touches it. The settings
    // to give back are those the terminal has then, not the shell's line editor's; the size
    // may have changed meanwhile.
    WaitUntilForeground(SIGTTIN, false);
    if (gTerminate) return;
    tcgetattr(fd_, &gSaved);
    gResize = 1;
  }
  EnterRawMode();
}

void TerminalSession::EnterRawMode() {
  gTaken = 1;
  taken_ = true;
  const struct termios raw = RawSettings();
  tcsetattr(fd_, TCSANOW, &raw);
  Write(enterBytes_);
}

void TerminalSession::WriteRestoreBytesAndSettings() {
  // The restore bytes go out before the settings change; a terminal that has gone or
  // stopped reading gets a short wait at most.
  const uint64_t deadline = MonotonicMs() + kReleaseWaitMs;
  size_t done = 0;
  // A terminal that has really gone fails the write at once, so it is tried whatever an
  // earlier read or write made of it.
  while (done < gRestoreLength) {
    ssize_t n = write(fd_, gRestoreBytes + done, gRestoreLength - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      const uint64_t now = MonotonicMs();
      if (now >= deadline) break;
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, int(deadline - now));
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) break;
      continue;
    }
    break;
  }
  tcsetattr(fd_, TCSANOW, &gSaved);
  gTaken = 0;
}

void TerminalSession::GiveBack() {
  if (!taken_) return;
  taken_ = false;
  // From the background (continued by bg after a SIGSTOP) the kernel would stop the process
  // by SIGTTOU at the settings' change, leaving the terminal raw: blocked, the change is made.
  sigset_t terminalStop;
  sigset_t previous;
  sigemptyset(&terminalStop);
  sigaddset(&terminalStop, SIGTTOU);
  sigprocmask(SIG_BLOCK, &terminalStop, &previous);
  WriteRestoreBytesAndSettings();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void TerminalSession::Release() {
  GiveBack();
  RemoveHandlers();
}

void TerminalSession::Reassert() {
  if (!taken_) return;
  if (!InForeground()) {
    StopUntilForeground(SIGTTIN, false);
    return;
  }
  const struct termios raw = RawSettings();
  tcsetattr(fd_, TCSANOW, &raw);
}

void TerminalSession::Size(int* columns, int* rows) const {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    *columns = size.ws_col;
    *rows = size.ws_row;
  } else {
    *columns = 80;
    *rows = 25;
  }
}

bool TerminalSession::Write(std::string_view bytes) {
  // Given back (stopped, or waiting in the background), the terminal is another job's.
  if (!taken_) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    if (gone_) return false;
    ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    // Interrupted by a signal to act on (a stop the kernel sent for a write in the
    // background): the caller acts on it first.
    if (n < 0 && errno == EINTR && SignalPending()) return false;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The terminal is slow: wait until it takes more, or a signal needs acting on.
      if (gTerminate) return false;
      pollfd p[2] = {{fd_, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
      if (poll(p, 2, -1) < 0 && errno != EINTR) {
        gone_ = true;
        return false;
      }
      if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) gone_ = true;
      if (p[1].revents & POLLIN) DrainWakes();
      continue;
    }
    gone_ = true;
  }
  return true;
}

int TerminalSession::Read(uint8_t* buffer, int capacity) {
  if (gone_) return -1;
  for (;;) {
    ssize_t n = read(fd_, buffer, size_t(capacity));
    if (n > 0) return int(n);
    if (n < 0 && errno == EINTR && SignalPending()) return 0;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return 0;
    // A read in the background fails (EIO) with the terminal still there.
    if (InForeground()) gone_ = true;
    return -1;
  }
}

void TerminalSession::DrainWakes() {
  char drain[64];
  while (read(wakeRead_, drain, sizeof drain) > 0) {
  }
}

bool TerminalSession::WaitWritable(int fd) {
  pollfd p[2] = {{fd, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
  if (poll(p, 2, -1) < 0) return errno != EINTR;
  if (p[1].revents & POLLIN) {
    DrainWakes();
    return false;
  }
  return true;
}

TerminalSession::Wake TerminalSession::Wait(int timeoutMs) {
  if (gone_) return Wake::kHangup;
  pollfd p[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  int ready = poll(p, 2, timeoutMs);
  if (ready < 0) return errno == EINTR ? Wake::kSignal : Wake::kHangup;
  if (ready == 0) return Wake::kTimeout;
  if (p[1].revents & POLLIN) {
    DrainWakes();
    return Wake::kSignal;
  }
  if (p[0].revents & POLLIN) return Wake::kInput;
  return Wake::kHangup;
}

TerminalSession::Events TerminalSession::TakeEvents() {
  Events events;
  if (gTerminate) {
    events.terminate = gTerminate;
    gTerminate = 0;
  }
  if (gStop) {
    events.stop = gStop;
    gStop = 0;
  }
  if (gContinue) {
    gContinue = 0;
    events.continued = true;
  }
  if (gResize) {
    gResize = 0;
    events.resized = true;
  }
  return events;
}

bool TerminalSession::TakeInterrupt() {
  if (!gInterrupt) return false;
  gInterrupt = 0;
  return true;
}

int TerminalSession::PendingTermination() {
  return gTerminate;
}

void TerminalSession::GiveBackAfterFault() {
  if (gTaken) {
    gTaken = 0;
    // In the background the settings' change would raise SIGTTOU: held off, it is made.
    sigset_t terminalStop;
    sigemptyset(&terminalStop);
    sigaddset(&terminalStop, SIGTTOU);
    sigprocmask(SIG_BLOCK, &terminalStop, nullptr);
    if (write(gTtyFd, gRestoreBytes, gRestoreLength) < 0) {
      // Nothing more can be done for the screen.
    }
    tcsetattr(gTtyFd, TCSANOW, &gSaved);
  }
}

bool TerminalSession::SignalPending() {
  return gTerminate || gStop || gContinue || gResize || gInterrupt;
}

void TerminalSession::DieBySignal(int signalNumber) {
  Release();
  SetDefaultAndUnblock(signalNumber);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

void TerminalSession::Suspend(int stopSignal) {
  StopUntilForeground(stopSignal, true);
}

void TerminalSession::WaitForForeground() {
  StopUntilForeground(SIGTTIN, false);
}

bool TerminalSession::InForeground() const {
  const pid_t foreground = tcgetpgrp(fd_);
  return foreground < 0 || foreground == getpgrp();
}

void TerminalSession::StopUntilForeground(int stopSignal, bool stopFirst) {
  GiveBack();
  WaitUntilForeground(stopSignal, stopFirst);
  if (!gTerminate) EnterRawMode();
}

void TerminalSession::WaitUntilForeground(int stopSignal, bool stopFirst) {
  const DefaultTerminalStops defaultStops;
  int signalNumber = stopSignal;
  bool mustStop = stopFirst;
  while (!gTerminate) {
    // Waiting for the foreground, it may have come already (while the terminal was given
    // back, which stops a background process until it is brought back).
    if (!mustStop && InForeground()) break;
    SetDefaultAndUnblock(signalNumber);
    raise(signalNumber);
    mustStop = false;
    if (InForeground()) break;
    // Continued in the background, where the terminal belongs to another job: stop again as
    // a background reader does. Where the kernel does not stop the process (its group has no
    // shell to continue it), it looks again now and then.
    signalNumber = SIGTTIN;
    poll(nullptr, 0, 100);
  }
  // The stop raised by its default action gets its handler back (SIGTTIN and SIGTTOU get
  // theirs as the wait ends).
  if (stopSignal == SIGTSTP) InstallFlagHandler(SIGTSTP, nullptr);
  gContinue = 0;
  gStop = 0;
}

}  // namespace platform
