// SPDX-License-Identifier: MIT
// The host side of drive C:: walking DOS names with descriptors, reading and describing
// directories, opening files for reading, and the one translation of host errors.
#include "platform/dos/dos_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/dos/dos_names.h"

namespace platform {
namespace {

constexpr uint32_t kEarliestDateTime = ((0u << 9 | 1u << 5 | 1u) << 16) | 0u;  // 1980-01-01
constexpr uint32_t kLatestDateTime =
    ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);  // 2107-12-31
constexpr uint32_t kMaxDosSize = 0xFFFFFFFFu;

// A host error as the DOS error a program expects; notFound is what a missing name means
// in the call at hand (file or path not found).
uint16_t DosErrorFromHost(int hostError, uint16_t notFound) {
  switch (hostError) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return notFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    default:
      return dos_error::kAccessDenied;
  }
}

// Opens a name for reading without updating its access time where the host allows that
// (it does for the owner only), so that looking at a tree leaves no trace in it.
int OpenForReading(int directoryFd, const char* name, int flags) {
  flags |= O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = ::openat(directoryFd, name, flags | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = ::openat(directoryFd, name, flags);
  return fd;
}

uint32_t DosSize(const struct stat& status) {
  return static_cast<uint32_t>(
      std::min<uint64_t>(static_cast<uint64_t>(std::max<off_t>(status.st_size, 0)), kMaxDosSize));
}

bool NeverShownType(uint8_t type) {
  return type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK;
}

std::string CurrentWorkingDirectory() {
  std::vector<char> buffer(PATH_MAX);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string result = real;
  std::free(real);
  return result;
}

// Whether two descriptors are of the same directory.
bool SameDirectory(const UniqueFd& a, const UniqueFd& b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(a.Get(), &first) == 0 && ::fstat(b.Get(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void FillDirectoryFacts(HostDirectory& directory) {
  struct stat status {};
  if (::fstat(directory.fd.Get(), &status) == 0) directory.device = status.st_dev;
  struct statvfs fileSystem {};
  directory.readOnlyMount =
      ::fstatvfs(directory.fd.Get(), &fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY) != 0;
}

}  // namespace

size_t DosPathLength(std::span<const std::string> names) {
  if (names.empty()) return 1;
  size_t length = 0;
  for (const auto& name : names)
    length += 1 + name.size();
  return length;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) Reset(std::exchange(other.fd_, -1));
  return *this;
}

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

uint32_t PackDosDateTime(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  if (::localtime_r(&t, &local) == nullptr) {
    return seconds < 0 ? kEarliestDateTime : kLatestDateTime;
  }
  int year = local.tm_year + 1900;
  if (year < 1980) return kEarliestDateTime;
  if (year > 2107) return kLatestDateTime;
  uint32_t date =
      static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  uint32_t time = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 |
                                        std::min(local.tm_sec, 59) / 2);
  return date << 16 | time;
}

DosDrive::DosDrive(const std::string& root, const std::string& startDirectory)
    : rootPath_(root.empty() ? "/" : root), effectiveUser_(::geteuid()) {
  int groupCount = ::getgroups(0, nullptr);
  if (groupCount > 0) {
    groups_.resize(static_cast<size_t>(groupCount));
    groupCount = ::getgroups(groupCount, groups_.data());
    groups_.resize(static_cast<size_t>(std::max(groupCount, 0)));
  }
  groups_.push_back(::getegid());

  root_.Reset(::open(rootPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!root_.Valid()) {
    rootPath_ = std::string(1, '/');
    root_.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  }

  // The start directory, held by a descriptor, so that no path length limits where it is.
  UniqueFd start;
  if (!startDirectory.empty()) {
    start.Reset(::open(startDirectory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  } else if (!root.empty()) {
    start.Reset(::fcntl(root_.Get(), F_DUPFD_CLOEXEC, 0));
  } else {
    start.Reset(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  if (!start.Valid()) return;  // nowhere else to start: the root

  const std::string startAs = !startDirectory.empty() ? startDirectory
                              : !root.empty()         ? rootPath_
                                                      : CurrentWorkingDirectory();
  std::vector<std::string> hostNames;
  std::string startPath;
  const bool onTheDrive = HostNamesFromRoot(start, startAs, hostNames, startPath);
  if (onTheDrive && StartDosNames(hostNames)) return;

  // Its DOS form cannot be had (too long, or not on the drive): the drive starts where the
  // program was started.
  startNames_.clear();
  root_ = std::move(start);
  rootPath_ = startPath.empty() ? PhysicalPath(root_) : startPath;
  if (rootPath_.empty()) rootPath_ = startAs;  // a directory above it cannot be read
}

bool DosDrive::HostNamesFromRoot(const UniqueFd& start, const std::string& startAs,
                                 std::vector<std::string>& names, std::string& startPath) const {
  names.clear();
  // The path, where the host can give one (below PATH_MAX): its names are those on the way.
  startPath = RealPath(startAs);
  const std::string realRoot = RealPath(rootPath_);
  if (!startPath.empty() && !realRoot.empty()) {
    if (startPath == realRoot) return true;
    const std::string prefix = realRoot == "/" ? "/" : realRoot + "/";
    if (startPath.compare(0, prefix.size(), prefix) != 0) return false;  // not on the drive
    for (size_t from = prefix.size(); from < startPath.size();) {
      const size_t slash = std::min(startPath.find('/', from), startPath.size());
      names.push_back(startPath.substr(from, slash - from));
      from = slash + 1;
    }
    return true;
  }
  // No path (it is longer than the host gives): up from the start directory by "..", each
  // directory found by its device and inode among its parent's names, until the root. More
  // names than a DOS path can hold need not be found.
  startPath.clear();
  UniqueFd current(::fcntl(start.Get(), F_DUPFD_CLOEXEC, 0));
  for (size_t dosLength = 0; current.Valid() && !SameDirectory(current, root_);) {
    HostDirectory parent;
    parent.fd.Reset(::openat(current.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::string name;
    // The host's "/" is its own parent: the start is not on the drive.
    if (!parent.fd.Valid() || SameDirectory(parent.fd, current) ||
        !NameInParent(parent, current, name)) {
      return false;
    }
    // A backslash and at least one character each: past the longest DOS path, the start
    // has no DOS form, whatever the names above.
    dosLength += 2;
    if (dosLength > kDosMaxDirectoryPath) return false;
    names.insert(names.begin(), std::move(name));
    current = std::move(parent.fd);
  }
  return current.Valid();
}

bool DosDrive::StartDosNames(const std::vector<std::string>& hostNames) {
  // Each name seen through its parent's mapping, from the root down.
  HostDirectory directory;
  directory.fd.Reset(::fcntl(root_.Get(), F_DUPFD_CLOEXEC, 0));
  startNames_.clear();
  for (const std::string& hostName : hostNames) {
    std::string dosName = DosNameOf(directory, hostName);
    HostDirectory next;
    next.fd.Reset(::openat(directory.fd.Get(), hostName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dosName.empty() || !next.fd.Valid()) return false;
    startNames_.push_back(std::move(dosName));
    if (DosPathLength(startNames_) > kDosMaxDirectoryPath) return false;
    directory = std::move(next);
  }
  return true;
}

bool DosDrive::NameInParent(const HostDirectory& parent, const UniqueFd& directory,
                            std::string& name) const {
  struct stat wanted {};
  if (::fstat(directory.Get(), &wanted) != 0) return false;
  const auto isIt = [&](const char* candidate) {
    struct stat status {};
    return ::fstatat(parent.fd.Get(), candidate, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           status.st_dev == wanted.st_dev && status.st_ino == wanted.st_ino;
  };
  // The entry's inode number says which one it is, but for a directory another file system
  // is mounted on, whose entry keeps the inode it covers: then every directory is looked at.
  name.clear();
  for (const bool byInode : {true, false}) {
    const uint16_t error = ForEachName(parent, [&](const struct dirent& entry) {
      if (!name.empty()) return;
      if (byInode ? entry.d_ino == wanted.st_ino
                  : entry.d_type == DT_DIR || entry.d_type == DT_UNKNOWN) {
        if (isIt(entry.d_name)) name = entry.d_name;
      }
    });
    if (error != dos_error::kNone) return false;
    if (!name.empty()) return true;
  }
  return false;
}

std::string DosDrive::PhysicalPath(const UniqueFd& directory) const {
  std::string path;
  UniqueFd current(::fcntl(directory.Get(), F_DUPFD_CLOEXEC, 0));
  while (current.Valid()) {
    HostDirectory parent;
    parent.fd.Reset(::openat(current.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.fd.Valid()) return {};
    if (SameDirectory(parent.fd, current)) return path.empty() ? "/" : path;
    std::string name;
    if (!NameInParent(parent, current, name)) return {};
    path.insert(0, "/" + name);
    current = std::move(parent.fd);
  }
  return {};
}

std::string DosDrive::DosNameOf(const HostDirectory& directory, const std::string& hostName) const {
  if (ValidDosName(hostName) == hostName) return hostName;
  uint16_t error = dos_error::kNone;
  std::string dosName =
      DosNameAmong(NamesOf(directory, &error), hostName, RememberedAliasesOf(directory));
  // An alias the program now holds in a path keeps naming this entry, as the aliases of a
  // listed directory do.
  if (!dosName.empty() && dosName != ValidDosName(hostName)) {
    if (RememberedAliases* remembered = RememberedFor(directory)) {
      remembered->aliases[hostName] = dosName;
    }
  }
  return dosName;
}

uint16_t DosDrive::OpenDirectory(std::span<const std::string> names, HostDirectory& directory,
                                 size_t* reached) const {
  if (reached != nullptr) *reached = 0;
  if (DosPathLength(names) > kDosMaxDirectoryPath) return dos_error::kPathNotFound;
  HostDirectory current;
  current.fd.Reset(::openat(root_.Get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!current.fd.Valid()) return DosErrorFromHost(errno, dos_error::kPathNotFound);
  const auto stopAt = [&](size_t walked, uint16_t error) {
    if (reached != nullptr) {
      *reached = walked;
      FillDirectoryFacts(current);
      directory = std::move(current);
    }
    return error;
  };
  for (size_t i = 0; i < names.size(); ++i) {
    std::string hostName;
    if (FindHostName(current, names[i], hostName) != dos_error::kNone) {
      return stopAt(i, dos_error::kPathNotFound);
    }
    HostDirectory next;
    next.fd.Reset(::openat(current.fd.Get(), hostName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!next.fd.Valid()) return stopAt(i, DosErrorFromHost(errno, dos_error::kPathNotFound));
    current = std::move(next);
  }
  FillDirectoryFacts(current);
  directory = std::move(current);
  return dos_error::kNone;
}

std::string DosDrive::HostPath(std::span<const std::string> names) const {
  std::string path = rootPath_;
  if (path.empty()) return {};
  HostDirectory current;
  current.fd.Reset(::openat(root_.Get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const auto& name : names) {
    std::string hostName;
    if (!current.fd.Valid() || FindHostName(current, name, hostName) != dos_error::kNone) {
      return {};
    }
    HostDirectory next;
    next.fd.Reset(::openat(current.fd.Get(), hostName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (path.back() != '/') path += '/';
    path += hostName;
    current = std::move(next);
  }
  return path;
}

uint16_t DosDrive::ForEachName(const HostDirectory& directory,
                               const std::function<void(const struct dirent&)>& visit) const {
  int fd = OpenForReading(directory.fd.Get(), ".", O_DIRECTORY);
  if (fd < 0) return DosErrorFromHost(errno, dos_error::kPathNotFound);
  if (::faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
    ::close(fd);
    return dos_error::kAccessDenied;
  }
  DIR* stream = ::fdopendir(fd);
  if (stream == nullptr) {
    ::close(fd);
    return dos_error::kAccessDenied;
  }
  // A directory that changes or vanishes while it is read gives what could be read.
  while (const struct dirent* entry = ::readdir(stream)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    visit(*entry);
  }
  ::closedir(stream);
  return dos_error::kNone;
}

uint16_t DosDrive::ReadNames(const HostDirectory& directory, HostNames& read) const {
  read.names.clear();
  read.types.clear();
  return ForEachName(directory, [&](const struct dirent& entry) {
    read.names.emplace_back(entry.d_name);
    read.types.push_back(entry.d_type);
  });
}

HostNameSource DosDrive::NamesOf(const HostDirectory& directory, uint16_t* error) const {
  return [this, &directory, error](const HostNameVisitor& visit) {
    *error = ForEachName(directory, [&](const struct dirent& entry) { visit(entry.d_name); });
    return *error == dos_error::kNone;
  };
}

uint16_t DosDrive::FindHostName(const HostDirectory& directory, std::string_view dosName,
                                std::string& hostName) const {
  std::string upper = UpperAscii(dosName);
  if (ValidDosName(upper) != upper) return dos_error::kFileNotFound;
  // A host name that is the DOS name itself always keeps it: it comes first in byte order
  // among the names that differ from it only in case.
  struct stat status {};
  if (::fstatat(directory.fd.Get(), upper.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    hostName = std::move(upper);
    return dos_error::kNone;
  }
  // Any other takes the directory's names one at a time, not all of them at once.
  uint16_t error = dos_error::kNone;
  std::optional<std::string> found;
  if (!HostNameAmong(NamesOf(directory, &error), upper, RememberedAliasesOf(directory), found)) {
    return error == dos_error::kPathNotFound ? dos_error::kFileNotFound : error;
  }
  if (!found) return dos_error::kFileNotFound;
  // An alias a path has been resolved by keeps naming this entry, as DosNameOf's do.
  if (ValidDosName(*found) != upper) {
    if (RememberedAliases* remembered = RememberedFor(directory)) {
      remembered->aliases[*found] = upper;
    }
  }
  hostName = std::move(*found);
  return dos_error::kNone;
}

const GivenAliases* DosDrive::RememberedAliasesOf(const HostDirectory& directory) const {
  struct stat status {};
  if (::fstat(directory.fd.Get(), &status) != 0) return nullptr;
  const auto remembered = givenAliases_.find({status.st_dev, status.st_ino});
  return remembered == givenAliases_.end() ? nullptr : &remembered->second.aliases;
}

DosDrive::RememberedAliases* DosDrive::RememberedFor(const HostDirectory& directory) const {
  struct stat status {};
  if (::fstat(directory.fd.Get(), &status) != 0) return nullptr;
  RememberedAliases& remembered = givenAliases_[{status.st_dev, status.st_ino}];
  remembered.lastUse = ++aliasUses_;
  if (givenAliases_.size() > kRememberedDirectories) {
    auto oldest = std::min_element(
        givenAliases_.begin(), givenAliases_.end(),
        [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    givenAliases_.erase(oldest);
  }
  return &remembered;
}

DosNameMap DosDrive::NameMapOf(const HostDirectory& directory,
                               const std::vector<std::string>& hostNames) const {
  RememberedAliases* remembered = RememberedFor(directory);
  if (remembered == nullptr) return DosNameMap(hostNames);
  DosNameMap map(hostNames, &remembered->aliases);
  // Only the names there now are remembered: one that has gone and comes back is numbered
  // anew, and what is kept never outgrows the directory.
  remembered->aliases.clear();
  map.AddAliasesTo(hostNames, remembered->aliases);
  return map;
}

bool DosDrive::UserMayWrite(const HostDirectory& directory, const std::string& hostName,
                            const struct stat& status) const {
  bool modeAllows;
  if (effectiveUser_ == 0) {
    modeAllows = true;
  } else if (status.st_uid == effectiveUser_) {
    modeAllows = (status.st_mode & S_IWUSR) != 0;
  } else if (std::find(groups_.begin(), groups_.end(), status.st_gid) != groups_.end()) {
    modeAllows = (status.st_mode & S_IWGRP) != 0;
  } else {
    modeAllows = (status.st_mode & S_IWOTH) != 0;
  }
  // The mode bits answer the common case without asking; access lists and files on other
  // mounts (reached through links) are asked about.
  if (modeAllows && status.st_dev == directory.device) return !directory.readOnlyMount;
  return ::faccessat(directory.fd.Get(), hostName.c_str(), W_OK, AT_EACCESS) == 0;
}

bool DosDrive::Describe(const HostDirectory& directory, const std::string& hostName,
                        uint8_t typeHint, DosEntryInfo& info) const {
  if (NeverShownType(typeHint)) return false;
  struct stat status {};
  if (::fstatat(directory.fd.Get(), hostName.c_str(), &status, 0) != 0) return false;
  if (S_ISDIR(status.st_mode)) {
    info.attributes = 0x10;
    info.size = 0;
  } else if (S_ISREG(status.st_mode)) {
    info.attributes = UserMayWrite(directory, hostName, status) ? 0x20 : 0x21;
    info.size = DosSize(status);
  } else {
    return false;
  }
  if (hostName[0] == '.') info.attributes |= 0x02;
  uint32_t packed = PackDosDateTime(status.st_mtim.tv_sec);
  info.date = static_cast<uint16_t>(packed >> 16);
  info.time = static_cast<uint16_t>(packed);
  return true;
}

DosEntryInfo DosDrive::DescribeDirectory(const HostDirectory& directory) const {
  DosEntryInfo info;
  info.attributes = 0x10;
  struct stat status {};
  uint32_t packed = ::fstat(directory.fd.Get(), &status) == 0
                        ? PackDosDateTime(status.st_mtim.tv_sec)
                        : kEarliestDateTime;
  info.date = static_cast<uint16_t>(packed >> 16);
  info.time = static_cast<uint16_t>(packed);
  return info;
}

uint16_t DosDrive::OpenFile(const HostDirectory& directory, const std::string& hostName,
                            UniqueFd& file, uint32_t* size) const {
  struct stat before {};
  if (::fstatat(directory.fd.Get(), hostName.c_str(), &before, 0) != 0) {
    return DosErrorFromHost(errno, dos_error::kFileNotFound);
  }
  if (S_ISDIR(before.st_mode)) return dos_error::kAccessDenied;
  // Only regular files are ever opened: a FIFO or device could block or have effects.
  if (!S_ISREG(before.st_mode)) return dos_error::kFileNotFound;
  UniqueFd opened(OpenForReading(directory.fd.Get(), hostName.c_str(), 0));
  if (!opened.Valid()) return DosErrorFromHost(errno, dos_error::kFileNotFound);
  // The name may have been replaced between the look and the open.
  struct stat after {};
  if (::fstat(opened.Get(), &after) != 0 || !S_ISREG(after.st_mode) ||
      after.st_dev != before.st_dev || after.st_ino != before.st_ino) {
    return dos_error::kFileNotFound;
  }
  int flags = ::fcntl(opened.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(opened.Get(), F_SETFL, flags & ~O_NONBLOCK);
  file = std::move(opened);
  *size = DosSize(after);
  return dos_error::kNone;
}

uint16_t DosDrive::ReadFile(const UniqueFd& file, std::span<uint8_t> buffer, size_t* count) const {
  ssize_t n;
  do {
    n = ::read(file.Get(), buffer.data(), buffer.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) return dos_error::kAccessDenied;
  *count = static_cast<size_t>(n);
  return dos_error::kNone;
}

uint16_t DosDrive::SeekFile(const UniqueFd& file, uint32_t offset) const {
  return ::lseek(file.Get(), static_cast<off_t>(offset), SEEK_SET) < 0 ? dos_error::kAccessDenied
                                                                       : dos_error::kNone;
}

}  // namespace platform
