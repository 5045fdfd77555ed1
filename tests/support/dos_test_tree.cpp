// SPDX-License-Identifier: MIT
// Test support for the DOS file services: machines rooted at temporary trees, listing,
// snapshots of trees, and running checks as an unprivileged user.
#include "tests/support/dos_test_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>

#include "tests/support/file_reader.h"

namespace platform::testing {

// The same record goes from FindFirst into each FindNext, so its values are copied out before the
// next call. The search stops at the first result that is not Ok, and that result's code goes to
// *error, also after a listing that simply ran out.
std::vector<Listed> ListAll(DosFileSystem& dos, std::string_view pattern, uint8_t attributes,
                            uint16_t* error) {
  std::vector<Listed> listed;
  FindRecord record;
  DosResult result = dos.FindFirst(pattern, attributes, record);
  // The bound keeps a search that never ends from hanging the test.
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

// Entries with the same name collapse into the last one, so duplicates show only in the list
// itself.
std::map<std::string, Listed> ByName(const std::vector<Listed>& listed) {
  std::map<std::string, Listed> byName;
  for (const auto& entry : listed)
    byName[entry.name] = entry;
  return byName;
}

std::string ReadWhole(DosFileSystem& dos, const std::string& path, uint16_t* error) {
  auto handle = dos.Open(path, 0);
  if (error != nullptr) *error = handle.error;
  if (!handle.Ok()) return "<error " + std::to_string(handle.error) + ">";
  std::string contents;
  uint8_t buffer[4096];
  for (;;) {
    auto n = dos.Read(handle.value, buffer);
    // The end of the file and a failed read both end the loop, and what was read so far is
    // answered.
    if (!n.Ok() || n.value == 0) break;
    contents.append(reinterpret_cast<char*>(buffer), n.value);
  }
  EXPECT_TRUE(dos.Close(handle.value).Ok());
  return contents;
}

int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets mktime work out from the time zone whether summer time applies on that
  // date.
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

DosMachine::DosMachine(const std::string& root, const std::string& start)
    : DosMachine(MachineConfig{.dos = {.driveRoot = root, .startDirectory = start}}) {}

// The machine is built on front, which must therefore stay declared before it in the struct.
DosMachine::DosMachine(const MachineConfig& config) : machine(front, config) {}

namespace {

void AddToSnapshot(const std::string& root, const std::string& relative, TreeSnapshot& snapshot) {
  std::string path = relative.empty() ? root : root + "/" + relative;
  // lstat describes a link itself and does not follow it, so the walk never leaves the tree
  // through one. The facts are taken before the entry is read.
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
  if (S_ISREG(status.st_mode) && status.st_size < (1 << 20)) facts += testsupport::ReadFile(path);
  snapshot.entries[relative] = facts;
  if (S_ISDIR(status.st_mode)) {
    // O_NOATIME keeps the listing from changing the access times that the snapshot records. If the
    // open fails, the directory keeps its own entry but gets no children.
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
    // The names were collected and the directory closed first, so the recursion holds no
    // descriptor open however deep the tree is.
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

// As root, body runs in a forked child and only its text comes back through the pipe: variables it
// changes and test failures it records stay in the child, so it must put its findings in the
// answer.
std::string RunUnprivileged(const std::function<std::string()>& body) {
  if (!RunningAsRoot()) return body();
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return "pipe failed";
  pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    ::close(out[0]);
    const gid_t nobodyGroup = 65534;
    // The order matters: once setuid has given up root, the groups could no longer be changed.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 || ::setuid(65534) != 0) {
      ::_exit(2);
    }
    std::string text = body();
    size_t done = 0;
    // A write to a pipe may take only part of the text, so the rest is sent again from where it
    // stopped.
    while (done < text.size()) {
      ssize_t n = ::write(out[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  // The read ends only when no write end is open, hence the close just before it. It must come
  // before waitpid, because a child with more text than the pipe holds would block in its write
  // and never exit.
  testsupport::ReadToEnd(out[0], &text);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that was killed or could not drop its rights exits other than with 0, and any partial
  // text is discarded.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the unprivileged child failed";
  return text;
}

}  // namespace platform::testing
