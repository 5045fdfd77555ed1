// SPDX-License-Identifier: MIT
// The temporary folder of tests and benchmarks: made with mkdtemp, removed depth first after
// every directory in it has been made writable again.
#include "tests/support/temp_tree.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform::testing {
namespace {

// Creates a uniquely named folder, fills it with entries at paths under its root, and deletes it
// when the object goes away. Failed system calls become exceptions through one helper that reads
// errno, so it must run before another call can change that value. Removal takes two walks,
// because directories must be writable before a depth-first walk can empty them.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Unlinking an entry needs write and search permission on its directory, which 0755 gives the
// owner; the mode of a file itself does not matter for its removal.
int MakeRemovable(const char* path, const struct stat* status, int type, struct FTW*) {
  if (type == FTW_D || type == FTW_DNR) ::chmod(path, 0755);
  (void)status;
  return 0;
}

// With FTW_DEPTH a directory comes after its contents, so rmdir finds it empty; with FTW_PHYS a
// link is removed itself and not followed.
int RemoveOne(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_DP || type == FTW_D || type == FTW_DNR) {
    ::rmdir(path);
  } else {
    ::unlink(path);
  }
  return 0;
}

}  // namespace

TempTree::TempTree(std::string_view prefix) {
  std::string pattern = "/tmp/" + std::string(prefix) + "XXXXXX";
  // mkdtemp overwrites the six X characters in place, so it needs a writable buffer that ends in
  // NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) Fail("mkdtemp " + pattern);
  root_ = name.data();
  ::chmod(root_.c_str(), 0755);  // so that an unprivileged user can walk it too
}

TempTree::~TempTree() {
  ::nftw(root_.c_str(), MakeRemovable, 16, FTW_PHYS);
  ::nftw(root_.c_str(), RemoveOne, 16, FTW_PHYS | FTW_DEPTH);
}

void TempTree::Directory(const std::string& relative, mode_t mode) const {
  if (::mkdir(Path(relative).c_str(), 0755) != 0) Fail("mkdir " + relative);
  // mkdir's mode is reduced by the umask; chmod is not, so the directory gets exactly the
  // requested bits.
  if (::chmod(Path(relative).c_str(), mode) != 0) Fail("chmod " + relative);
}

void TempTree::File(const std::string& relative, const std::string& contents, mode_t mode) const {
  int fd = ::open(Path(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("create " + relative);
  if (!contents.empty() &&
      ::write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
    Fail("write " + relative);
  }
  ::close(fd);
  if (::chmod(Path(relative).c_str(), mode) != 0) Fail("chmod " + relative);
}

// The target is stored as given, neither resolved against the root nor checked, so a dangling link
// can be made.
void TempTree::Link(const std::string& target, const std::string& relative) const {
  if (::symlink(target.c_str(), Path(relative).c_str()) != 0) Fail("symlink " + relative);
}

void TempTree::Fifo(const std::string& relative) const {
  if (::mkfifo(Path(relative).c_str(), 0644) != 0) Fail("mkfifo " + relative);
}

void TempTree::Socket(const std::string& relative) const {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail("socket");
  struct sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::string path = Path(relative);
  // The terminating NUL must fit as well, so a path as long as the array is already too long.
  if (path.size() >= sizeof address.sun_path) Fail("socket path too long");
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::bind(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address) != 0) {
    Fail("bind " + relative);
  }
  ::close(fd);
}

void TempTree::SetTime(const std::string& relative, int64_t seconds) const {
  struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  if (::utimensat(AT_FDCWD, Path(relative).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    Fail("utimensat " + relative);
  }
}

// From "a" with name "b" and 2 levels this makes a/b and a/b/b and returns the latter; an empty
// from starts at the root, and zero levels return from unchanged.
std::string TempTree::Chain(const std::string& from, const std::string& name, int levels) const {
  std::string path = from;
  for (int i = 0; i < levels; ++i) {
    path += (path.empty() ? "" : "/") + name;
    Directory(path);
  }
  return path;
}

}  // namespace platform::testing
