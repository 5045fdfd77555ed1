// SPDX-License-Identifier: MIT
// The host side of drive C:, the one place where DOS paths meet the host file system. A
// directory is reached by walking DOS names from the drive's root with descriptors (openat),
// so no host path length limit applies and nothing depends on the process's working
// directory. Host errors become DOS error numbers here and nowhere else. Nothing on disk is
// ever written, created or changed: files are opened for reading only, FIFOs, sockets and
// devices are never opened.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_names.h"

namespace platform {

// The longest DOS path of a directory after "C:": the leading backslash and the names with
// the backslashes between them ("\ART\PICS" is 9).
constexpr size_t kDosMaxDirectoryPath = 64;

// Length of the DOS path of a directory given by its names from the root ("\" for the root).
size_t DosPathLength(std::span<const std::string> names);

// A host descriptor that is closed when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// An entry as DOS shows it.
struct DosEntryInfo {
  uint8_t attributes = 0;
  uint16_t time = 0;  // packed: hours << 11 | minutes << 5 | seconds / 2
  uint16_t date = 0;  // packed: (year - 1980) << 9 | month << 5 | day
  uint32_t size = 0;
};

// The DOS packed date (high word) and time (low word) of a host time in local time, clamped
// to 1 January 1980 00:00:00 ... 31 December 2107 23:59:58.
uint32_t PackDosDateTime(int64_t seconds);

// The names read from a host directory in the host's order, and beside each the kind the
// directory gave for it (a dirent d_type: DT_UNKNOWN when the file system does not say).
struct HostNames {
  std::vector<std::string> names;
  std::vector<uint8_t> types;
};

// A directory of the drive, held open by a path descriptor (O_PATH): enough to look names up
// and describe entries, whatever the directory's own permissions.
struct HostDirectory {
  UniqueFd fd;
  dev_t device = 0;
  bool readOnlyMount = false;
};

class DosDrive {
 public:
  // Roots the drive at the host folder root ("" for "/") and takes startDirectory ("" for
  // the process's working directory, or root when that is given) as the current directory,
  // in DOS form. When that form cannot be made (the folder is not below the root, a name on
  // the way cannot be read) or is longer than kDosMaxDirectoryPath, the drive is rooted at
  // startDirectory itself. The start directory is held by a descriptor and its names found
  // through its parents when the host gives no path for it, so that the rule is the same
  // whatever its path's length.
  DosDrive(const std::string& root, const std::string& startDirectory);

  // The host folder the drive is rooted at, and the DOS names of the start directory.
  const std::string& RootPath() const { return rootPath_; }
  const std::vector<std::string>& StartNames() const { return startNames_; }

  // Opens the directory named by DOS names from the root (no "." or ".." among them).
  // Errors: kPathNotFound (a name that is not there or not a directory, a path too long). When
  // reached is given and the names could not all be walked, *reached is the number walked and
  // directory the last directory reached (on a path too long, 0 and nothing).
  uint16_t OpenDirectory(std::span<const std::string> names, HostDirectory& directory,
                         size_t* reached = nullptr) const;
  // The host path of the directory named by DOS names from the root, for messages: the
  // root's path and the host names the DOS names stand for; empty when a name is not there.
  std::string HostPath(std::span<const std::string> names) const;

  // Reads a directory's names in the host's order, "." and ".." left out. Errors:
  // kAccessDenied (the user may not read or search it), kPathNotFound (it is gone).
  uint16_t ReadNames(const HostDirectory& directory, HostNames& names) const;
  // The same names one at a time, none of them kept: visit is called with each entry.
  uint16_t ForEachName(const HostDirectory& directory,
                       const std::function<void(const struct dirent&)>& visit) const;

  // The host name in the directory that a DOS name (upper case) stands for. Errors:
  // kFileNotFound, kAccessDenied (the directory cannot be read to find out).
  uint16_t FindHostName(const HostDirectory& directory, std::string_view dosName,
                        std::string& hostName) const;

  // The DOS names of the directory's host names (see DosNameMap): an alias given in this
  // directory earlier in the run keeps naming its entry while that is there, so that a path
  // the program holds (a directory it is in, a file it chose) never comes to mean another
  // entry when names are added or removed beside it.
  DosNameMap NameMapOf(const HostDirectory& directory,
                       const std::vector<std::string>& hostNames) const;

  // How DOS shows an entry of the directory; false when it is not shown: not a directory or
  // regular file (links are followed), gone, a dangling or looping link. typeHint is the
  // name's d_type; kinds that are never shown are passed over without asking the host.
  bool Describe(const HostDirectory& directory, const std::string& hostName, uint8_t typeHint,
                DosEntryInfo& info) const;
  // How DOS shows the directory itself (for its "." and ".." entries).
  DosEntryInfo DescribeDirectory(const HostDirectory& directory) const;

  // Opens a regular file of the directory for reading, never blocking and never changing it,
  // and answers its size in *size (at most the largest DOS size). Errors: kFileNotFound (not
  // there, or not a regular file), kAccessDenied (a directory, or the user may not read it),
  // kTooManyOpenFiles.
  uint16_t OpenFile(const HostDirectory& directory, const std::string& hostName, UniqueFd& file,
                    uint32_t* size) const;
  // Reads up to buffer.size() bytes of a file opened by OpenFile into *count (0 at its end).
  // Error: kAccessDenied (the host could not read it).
  uint16_t ReadFile(const UniqueFd& file, std::span<uint8_t> buffer, size_t* count) const;
  // Moves the file's read position to offset bytes from its start. Error: kAccessDenied (the
  // host could not move it).
  uint16_t SeekFile(const UniqueFd& file, uint32_t offset) const;

  // The DOS name of a host name in a directory, found without holding all of its names;
  // empty when it cannot be found out.
  std::string DosNameOf(const HostDirectory& directory, const std::string& hostName) const;

 private:
  // The host names from the root down to the start directory, and its host path when the
  // host gives one; false when it is not below the root or a name on the way cannot be found.
  bool HostNamesFromRoot(const UniqueFd& start, const std::string& startAs,
                         std::vector<std::string>& names, std::string& startPath) const;
  // startNames_ from the host names of the way from the root; false when a DOS name cannot be
  // had or the path is longer than kDosMaxDirectoryPath.
  bool StartDosNames(const std::vector<std::string>& hostNames);
  // The name under which parent holds directory; false when it cannot be read or holds none.
  bool NameInParent(const HostDirectory& parent, const UniqueFd& directory,
                    std::string& name) const;
  // A directory's path up to the host's "/", found name by name; empty when a parent cannot
  // be read.
  std::string PhysicalPath(const UniqueFd& directory) const;
  // The directory's names as a source for DosNameAmong and HostNameAmong, each pass a read of
  // the directory; *error is the error of the last pass.
  HostNameSource NamesOf(const HostDirectory& directory, uint16_t* error) const;
  bool UserMayWrite(const HostDirectory& directory, const std::string& hostName,
                    const struct stat& status) const;

  std::string rootPath_;
  UniqueFd root_;
  // The aliases given so far, by directory (device and inode), for the directories used
  // last: a walk through many directories keeps those of the last few hundred.
  struct RememberedAliases {
    GivenAliases aliases;
    uint64_t lastUse = 0;
  };
  static constexpr size_t kRememberedDirectories = 256;
  // The aliases remembered for a directory, null when there are none; and those to record
  // into, made when needed (the least used directory is forgotten beyond the limit).
  const GivenAliases* RememberedAliasesOf(const HostDirectory& directory) const;
  RememberedAliases* RememberedFor(const HostDirectory& directory) const;
  mutable std::map<std::pair<dev_t, ino_t>, RememberedAliases> givenAliases_;
  mutable uint64_t aliasUses_ = 0;
  std::vector<std::string> startNames_;
  uid_t effectiveUser_ = 0;
  std::vector<gid_t> groups_;
};

}  // namespace platform
