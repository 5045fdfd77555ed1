// Test support for the DOS file services: temporary trees, machines rooted at them, listing,
// and running checks as an unprivileged user.
#include "tests/support/dos_test_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace platform::testing {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

int MakeRemovable(const char* path, const struct stat* status, int type, struct FTW*) {
  if (type == FTW_D || type == FTW_DNR) ::chmod(path, 0755);
  (void)status;
  return 0;
}

int RemoveOne(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_DP || type == FTW_D || type == FTW_DNR) {
    ::rmdir(path);
  } else {
    ::unlink(path);
  }
  return 0;
}

}  // namespace

std::vector<Listed> ListAll(DosFileSystem& dos, std::string_view pattern, uint8_t attributes,
                            uint16_t* error) {
  std::vector<Listed> listed;
  FindRecord record;
  DosResult result = dos.FindFirst(pattern, attributes, record);
  while (result.Ok() && listed.size() < 1'000'000) {
    listed.push_back({std::string(record.Name()), record.Attributes(), record.Time(), record.Date(),
                      record.Size()});
    result = dos.FindNext(record);
  }
  if (error != nullptr) *error = result.error;
  return listed;
}

std::vector<std::string> NamesOf(const std::vector<Listed>& listed) {
  std::vector<std::string> names;
  for (const auto& entry : listed)
    names.push_back(entry.name);
  return names;
}

TempTree::TempTree() {
  char pattern[] = "/tmp/termshow-dos-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) Fail("mkdtemp");
  root_ = pattern;
  ::chmod(root_.c_str(), 0755);  // so that an unprivileged user can walk it too
}

TempTree::~TempTree() {
  ::nftw(root_.c_str(), MakeRemovable, 16, FTW_PHYS);
  ::nftw(root_.c_str(), RemoveOne, 16, FTW_PHYS | FTW_DEPTH);
}

void TempTree::Directory(const std::string& relative, mode_t mode) const {
  if (::mkdir(Path(relative).c_str(), 0755) != 0) Fail("mkdir " + relative);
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

std::string TempTree::Chain(const std::string& from, const std::string& name, int levels) const {
  std::string path = from;
  for (int i = 0; i < levels; ++i) {
    path += (path.empty() ? "" : "/") + name;
    Directory(path);
  }
  return path;
}

DosMachine::DosMachine(const std::string& root, const std::string& start)
    : DosMachine(MachineConfig{.dos = {.driveRoot = root, .startDirectory = start}}) {}

DosMachine::DosMachine(const MachineConfig& config) : machine(front, config) {}

namespace {

void AddToSnapshot(const std::string& root, const std::string& relative, TreeSnapshot& snapshot) {
  std::string path = relative.empty() ? root : root + "/" + relative;
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return;
  std::string facts =
      std::to_string(status.st_mode) + " " + std::to_string(status.st_size) + " " +
      std::to_string(status.st_nlink) + " m" + std::to_string(status.st_mtim.tv_sec) + "." +
      std::to_string(status.st_mtim.tv_nsec) + " c" + std::to_string(status.st_ctim.tv_sec) + "." +
      std::to_string(status.st_ctim.tv_nsec);
  // Access times too, for files and directories, which are read without updating them.
  // Following a symbolic link is reading it, and the kernel notes that on the link itself
  // whatever the reader asks.
  if (!S_ISLNK(status.st_mode)) {
    facts +=
        " a" + std::to_string(status.st_atim.tv_sec) + "." + std::to_string(status.st_atim.tv_nsec);
  }
  if (S_ISREG(status.st_mode) && status.st_size < (1 << 20)) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOATIME | O_CLOEXEC);
    char buffer[4096];
    ssize_t n;
    while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
      facts.append(buffer, static_cast<size_t>(n));
    if (fd >= 0) ::close(fd);
  }
  snapshot.entries[relative] = facts;
  if (S_ISDIR(status.st_mode)) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOATIME | O_CLOEXEC);
    DIR* directory = fd >= 0 ? ::fdopendir(fd) : nullptr;
    std::vector<std::string> names;
    while (directory != nullptr) {
      const dirent* entry = ::readdir(directory);
      if (entry == nullptr) break;
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    if (directory != nullptr) ::closedir(directory);
    for (const auto& name : names)
      AddToSnapshot(root, relative.empty() ? name : std::string(relative).append("/").append(name),
                    snapshot);
  }
}

}  // namespace

TreeSnapshot TakeSnapshot(const std::string& root) {
  TreeSnapshot snapshot;
  AddToSnapshot(root, "", snapshot);
  return snapshot;
}

bool RunningAsRoot() {
  return ::geteuid() == 0;
}

std::string RunUnprivileged(const std::function<std::string()>& body) {
  if (!RunningAsRoot()) return body();
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return "pipe failed";
  pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    ::close(out[0]);
    const gid_t nobodyGroup = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 || ::setuid(65534) != 0) {
      ::_exit(2);
    }
    std::string text = body();
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(out[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the unprivileged child failed";
  return text;
}

}  // namespace platform::testing
