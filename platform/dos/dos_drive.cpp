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

  std::string start = !startDirectory.empty() ? startDirectory
                      : !root.empty()         ? rootPath_
                                              : CurrentWorkingDirectory();
  std::string realRoot = RealPath(rootPath_);
  std::string realStart = RealPath(start);
  if (realRoot.empty() || realStart.empty() || realStart == realRoot) return;
  std::string prefix = realRoot == "/" ? "/" : realRoot + "/";
  if (realStart.compare(0, prefix.size(), prefix) != 0) return;  // not on the drive: root

  // The start directory's names from the root, each seen through its parent's mapping.
  bool made = true;
  HostDirectory directory;
  directory.fd.Reset(::openat(root_.Get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  size_t from = prefix.size();
  while (made && from < realStart.size()) {
    size_t slash = realStart.find('/', from);
    if (slash == std::string::npos) slash = realStart.size();
    std::string hostName = realStart.substr(from, slash - from);
    from = slash + 1;
    std::string dosName = DosNameOf(directory, hostName);
    HostDirectory next;
    next.fd.Reset(::openat(directory.fd.Get(), hostName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    made = !dosName.empty() && next.fd.Valid();
    startNames_.push_back(std::move(dosName));
    directory = std::move(next);
  }
  if (made && DosPathLength(startNames_) <= kDosMaxDirectoryPath) return;

  // Its DOS form cannot be had: the drive starts where the program was started.
  startNames_.clear();
  UniqueFd startFd(::open(start.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (startFd.Valid()) {
    root_ = std::move(startFd);
    rootPath_ = realStart;
  }
}

std::string DosDrive::DosNameOf(const HostDirectory& directory, const std::string& hostName) const {
  if (ValidDosName(hostName) == hostName) return hostName;
  HostNames read;
  if (ReadNames(directory, read) != dos_error::kNone) return {};
  auto at = std::find(read.names.begin(), read.names.end(), hostName);
  if (at == read.names.end()) return {};
  return NameMapOf(directory, read.names).DosName(static_cast<size_t>(at - read.names.begin()));
}

uint16_t DosDrive::OpenDirectory(std::span<const std::string> names,
                                 HostDirectory& directory) const {
  if (DosPathLength(names) > kDosMaxDirectoryPath) return dos_error::kPathNotFound;
  HostDirectory current;
  current.fd.Reset(::openat(root_.Get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!current.fd.Valid()) return DosErrorFromHost(errno, dos_error::kPathNotFound);
  for (const auto& name : names) {
    std::string hostName;
    if (FindHostName(current, name, hostName) != dos_error::kNone) {
      return dos_error::kPathNotFound;
    }
    HostDirectory next;
    next.fd.Reset(::openat(current.fd.Get(), hostName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!next.fd.Valid()) return DosErrorFromHost(errno, dos_error::kPathNotFound);
    current = std::move(next);
  }
  FillDirectoryFacts(current);
  directory = std::move(current);
  return dos_error::kNone;
}

std::string DosDrive::HostPath(std::span<const std::string> names) const {
  std::string path = rootPath_;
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

uint16_t DosDrive::ReadNames(const HostDirectory& directory, HostNames& read) const {
  read.names.clear();
  read.types.clear();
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
    read.names.emplace_back(name);
    read.types.push_back(entry->d_type);
  }
  ::closedir(stream);
  return dos_error::kNone;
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
  HostNames read;
  if (uint16_t error = ReadNames(directory, read); error != dos_error::kNone) {
    return error == dos_error::kPathNotFound ? dos_error::kFileNotFound : error;
  }
  DosNameMap map = NameMapOf(directory, read.names);
  auto index = map.Find(upper);
  if (!index) return dos_error::kFileNotFound;
  hostName = std::move(read.names[*index]);
  return dos_error::kNone;
}

DosNameMap DosDrive::NameMapOf(const HostDirectory& directory,
                               const std::vector<std::string>& hostNames) const {
  struct stat status {};
  if (::fstat(directory.fd.Get(), &status) != 0) return DosNameMap(hostNames);
  RememberedAliases& remembered = givenAliases_[{status.st_dev, status.st_ino}];
  remembered.lastUse = ++aliasUses_;
  DosNameMap map(hostNames, &remembered.aliases);
  // Only the names there now are remembered: one that has gone and comes back is numbered
  // anew, and what is kept never outgrows the directory.
  remembered.aliases.clear();
  map.AddAliasesTo(hostNames, remembered.aliases);
  if (givenAliases_.size() > kRememberedDirectories) {
    auto oldest = std::min_element(
        givenAliases_.begin(), givenAliases_.end(),
        [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    givenAliases_.erase(oldest);
  }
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

}  // namespace platform
