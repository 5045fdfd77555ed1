// SPDX-License-Identifier: MIT
// Writes to a host descriptor with SIGPIPE and SIGXFSZ held back for the call.
#include "platform/dos/host_output.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

namespace platform {
namespace {

// Takes away the signal that a failed write raised while it was blocked, unless it was
// pending before the write.
void TakeAwayRaised(int signalNumber, const sigset_t& pendingBefore) {
  if (sigismember(&pendingBefore, signalNumber) == 1) return;
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  const struct timespec noWait {};
  while (sigtimedwait(&only, nullptr, &noWait) < 0 && errno == EINTR) {
  }
}

}  // namespace

size_t WriteWithoutSignals(int fd, std::span<const uint8_t> bytes,
                           const std::function<void()>& waitWritable) {
  // SIGPIPE and SIGXFSZ are blocked for the write, and one that the write raises is taken away
  // before they are unblocked, unless one was already pending from elsewhere.
  sigset_t heldBack;
  sigemptyset(&heldBack);
  sigaddset(&heldBack, SIGPIPE);
  sigaddset(&heldBack, SIGXFSZ);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &heldBack, &previous);
  sigset_t pending;
  sigpending(&pending);

  size_t written = 0;
  while (written < bytes.size()) {
    size_t chunk = bytes.size() - written;
    if (waitWritable) {
      waitWritable();
      chunk = std::min<size_t>(chunk, PIPE_BUF);
    }
    ssize_t n = ::write(fd, bytes.data() + written, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever handed it over: wait until it takes more.
      struct pollfd writable = {fd, POLLOUT, 0};
      if (::poll(&writable, 1, -1) >= 0 || errno == EINTR) continue;
    }
    if (n <= 0) {
      if (n < 0 && (errno == EPIPE || errno == EFBIG)) {
        TakeAwayRaised(errno == EPIPE ? SIGPIPE : SIGXFSZ, pending);
      }
      break;
    }
    written += static_cast<size_t>(n);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

}  // namespace platform
