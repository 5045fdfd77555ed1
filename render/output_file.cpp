// SPDX-License-Identifier: MIT
// Writing termshow-render's output: whole or not at all through a file of its own renamed into
// place, straight where path is not a regular file.
#include "render/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/terminal/terminal_session.h"

namespace render {
namespace {

// Writes all bytes to fd; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes all the bytes to fd; false with the reason when they cannot be had or written.
bool WriteBytes(int fd, const OutputBytes& bytes, std::string& message) {
  errno = 0;
  if (bytes([fd](std::string_view some) { return WriteAll(fd, some); })) return true;
  if (errno != 0) message = std::strerror(errno);
  return false;
}

// Writes the bytes to fd and closes it; false with the reason when either fails.
bool WriteAndClose(int fd, const OutputBytes& bytes, std::string& message) {
  bool ok = WriteBytes(fd, bytes, message);
  if (::close(fd) != 0 && ok) {
    message = std::strerror(errno);
    ok = false;
  }
  return ok;
}

// Writes into what is at path (created when absent), never removing it.
bool WriteStraight(const std::string& path, const OutputBytes& bytes, std::string& message) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    message = std::strerror(errno);
    return false;
  }
  return WriteAndClose(fd, bytes, message);
}

// The signals from outside whose default ends the program (Ctrl-C, a kill, a closed terminal,
// a timer, a resource limit): while the program's own new file exists, each removes it first.
std::vector<int> SignalsThatEnd() {
  std::vector<int> signals = platform::EndingSignals();
  signals.push_back(SIGINT);
  return signals;
}

// The path of the program's own new file while it is being written.
std::array<char, 4096> gTemporary{};
volatile sig_atomic_t gTemporaryKept = 0;

extern "C" void RemoveTemporaryAndEnd(int signal) {
  if (gTemporaryKept != 0) ::unlink(gTemporary.data());
  // The handler was reset: once this returns, the signal ends the program as it would have.
  ::raise(signal);
}

// Holds the program's own new file for the handlers of the ending signals: from its making
// until it is renamed or removed, an ending signal removes it before the program ends. A
// signal that is ignored (nohup) stays ignored, and one that comes while the handlers are put
// in place or taken away waits until they are.
class TemporaryGuard {
 public:
  TemporaryGuard()
      : signals_(SignalsThatEnd()), previous_(signals_.size()), installed_(signals_.size()) {
    sigemptyset(&ending_);
    for (const int signal : signals_)
      sigaddset(&ending_, signal);
    ::sigprocmask(SIG_BLOCK, &ending_, &before_);
  }
  TemporaryGuard(const TemporaryGuard&) = delete;
  TemporaryGuard& operator=(const TemporaryGuard&) = delete;
  ~TemporaryGuard() {
    ::sigprocmask(SIG_BLOCK, &ending_, nullptr);
    gTemporaryKept = 0;
    for (size_t i = 0; i < signals_.size(); ++i)
      if (installed_[i]) ::sigaction(signals_[i], &previous_[i], nullptr);
    ::sigprocmask(SIG_SETMASK, &before_, nullptr);
  }

  // Called with the signals still blocked once the file is made (path null when it could not
  // be): the handlers take it. errno is kept.
  void Keep(const char* path) {
    const int error = errno;
    if (path != nullptr && std::strlen(path) < gTemporary.size()) {
      std::strcpy(gTemporary.data(), path);
      gTemporaryKept = 1;
      struct sigaction action {};
      action.sa_handler = RemoveTemporaryAndEnd;
      action.sa_flags = SA_RESETHAND;
      sigemptyset(&action.sa_mask);
      for (size_t i = 0; i < signals_.size(); ++i) {
        if (::sigaction(signals_[i], nullptr, &previous_[i]) != 0 ||
            previous_[i].sa_handler != SIG_DFL)
          continue;
        installed_[i] = ::sigaction(signals_[i], &action, nullptr) == 0 ? 1 : 0;
      }
    }
    ::sigprocmask(SIG_SETMASK, &before_, nullptr);
    errno = error;
  }
  // Called before the file is renamed or removed: an ending signal then waits.
  void Release() { ::sigprocmask(SIG_BLOCK, &ending_, nullptr); }

 private:
  std::vector<int> signals_;
  sigset_t ending_{};
  sigset_t before_{};
  std::vector<struct sigaction> previous_;
  std::vector<char> installed_;  // whether signals_[i] has the handler
};

// The mode a file created now gets: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool WriteOutputFile(const std::string& path, const OutputBytes& bytes, std::string& message) {
  if (path == "-") return WriteBytes(STDOUT_FILENO, bytes, message);
  struct stat existing {};
  const bool exists = ::lstat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return WriteStraight(path, bytes, message);
  // A file that may not be written is not replaced either.
  if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    message = std::strerror(errno);
    return false;
  }
  // A short name of its own, so that a long OUT still leaves room for it.
  const size_t slash = path.rfind('/');
  std::string temporary =
      (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + ".termshow-render-XXXXXX";
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  TemporaryGuard guard;
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  guard.Keep(fd >= 0 ? pattern.data() : nullptr);
  if (fd < 0) {
    // A directory that takes no new file may still hold a file that can be written.
    if (exists && (errno == EACCES || errno == EPERM || errno == EROFS))
      return WriteStraight(path, bytes, message);
    message = std::strerror(errno);
    return false;
  }
  temporary.assign(pattern.data());
  if (exists) {
    // The replaced file's owner where it may be given, and its mode.
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
      // Only the superuser may: the new file stays the program's user's.
    }
    ::fchmod(fd, existing.st_mode & 07777);
  } else {
    ::fchmod(fd, NewFileMode());
  }
  const bool written = WriteAndClose(fd, bytes, message);
  guard.Release();
  if (!written) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    message = std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace render
