// SPDX-License-Identifier: MIT
// The emulated DOS file services (INT 21h): drive C: on the host file system, current drive
// and directory, find-first/find-next, attributes, and open/read/write/close of file handles.
// DOS paths are byte strings: an optional drive ("C:"), names separated by backslashes (or
// slashes), names compared without regard to the case of ASCII letters. Each service logs
// itself to the machine's call log as INT 21h with the AX a program would load. Nothing on
// disk is ever written, created or changed, and the process's working directory is never
// changed: the current drive and directory are state of this object.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_archive.h"
#include "platform/dos/dos_drive.h"
#include "platform/dos/dos_errors.h"

namespace platform {

// DOS attribute bits.
namespace dos_attr {
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolumeLabel = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
// Not a bit of DOS's: an archive file shown as a folder of its members (with the directory bit),
// when the drive is set up to show archives so.
constexpr uint8_t kArchiveFolder = 0x80;
}  // namespace dos_attr

// The access modes of function 3Dh (open) and the origins of function 42h (seek).
namespace dos_mode {
constexpr uint8_t kRead = 0;
constexpr uint8_t kWrite = 1;
constexpr uint8_t kReadWrite = 2;
constexpr uint8_t kAccessBits = 0x07;  // the sharing bits above are ignored
constexpr uint8_t kFromStart = 0;
constexpr uint8_t kFromPosition = 1;
constexpr uint8_t kFromEnd = 2;
}  // namespace dos_mode

// The find record that find-first fills and find-next continues: it plays the part of the
// disk transfer area of the call. 43 bytes in the DOS layout: 21 reserved bytes that say
// which search of the file system the record continues, then from offset 21 the entry:
// attribute byte, packed time (word), packed date (word), size (32 bits), all little-endian,
// and the name at offset 30 as a length byte followed by up to 12 characters (the layout of
// the run-time's length-prefixed string of 12; the unused bytes are 0). The 22 bytes from
// the attribute byte on are a directory entry as the file chooser keeps it, copied in one
// move; the time and date words together are its 32-bit time, date in the high word.
struct FindRecord {
  static constexpr size_t kBytes = 43;
  static constexpr size_t kEntryOffset = 21;
  static constexpr size_t kEntryBytes = 22;
  static constexpr size_t kNameOffset = 30;

  std::array<uint8_t, kBytes> bytes{};

  uint8_t Attributes() const { return bytes[21]; }
  uint16_t Time() const { return static_cast<uint16_t>(bytes[22] | bytes[23] << 8); }
  uint16_t Date() const { return static_cast<uint16_t>(bytes[24] | bytes[25] << 8); }
  uint32_t Size() const {
    return static_cast<uint32_t>(bytes[26] | bytes[27] << 8 | bytes[28] << 16) |
           static_cast<uint32_t>(bytes[29]) << 24;
  }
  std::string_view Name() const {
    return {reinterpret_cast<const char*>(&bytes[kNameOffset + 1]),
            std::min<size_t>(bytes[kNameOffset], 12)};
  }
  // The entry: the 22 bytes from the attribute byte on.
  std::span<const uint8_t, kEntryBytes> Entry() const {
    return std::span<const uint8_t, kBytes>(bytes).subspan<kEntryOffset, kEntryBytes>();
  }
};

// Where drive C: and its current directory start.
struct DosSetup {
  std::string driveRoot;       // host folder of C:\ ("" for "/")
  std::string startDirectory;  // host folder taken as the working directory ("" for the
                               // process's own, or driveRoot when that is given)
  // Archive files (by their names, IsArchiveName) shown as folders: with the directory and
  // kArchiveFolder bits, their folders and files found, entered and read as a directory's; a
  // file of one is read into memory when it is opened, within the bounds of dos_archive.h.
  bool archives = false;
};

class DosFileSystem {
 public:
  // The name the root's volume label entry has.
  static constexpr std::string_view kVolumeLabel = "TERMSHOW";
  // Drive numbers: 0 is A:, 2 is C:, the only drive.
  static constexpr uint8_t kDriveC = 2;
  // DOS handles 0 to 19: 0-4 are the standard devices, files opened get 5 and up.
  static constexpr uint16_t kHandles = 20;
  static constexpr uint16_t kStandardOutput = 1;
  // Searches that are kept going at once; a find-first beyond that drops the oldest.
  static constexpr size_t kMaxSearches = 16;

  // How handle 1 is written (the machine's standard output) and where calls are logged.
  using StandardOutput = std::function<uint16_t(std::span<const uint8_t>)>;
  using CallLogger = std::function<void(uint16_t ax)>;

  DosFileSystem(const DosSetup& setup, StandardOutput standardOutput, CallLogger logger);
  ~DosFileSystem();
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  // Function 19h: the current drive (0 = A:).
  uint8_t CurrentDrive();
  // Function 0Eh: makes a drive current when it exists (only C: does; any other number leaves
  // the current drive as it is) and answers the number of drive letters DOS knows (3: A: to
  // C:, of which only C: is a drive).
  uint8_t SelectDrive(uint8_t drive);
  // Function 47h: the current directory of a drive (0 the current drive, 1 A:, 3 C:), without
  // the drive and the leading backslash ("ART\PICS"; empty at the root). Error:
  // kInvalidDrive.
  DosValue<std::string> CurrentDirectory(uint8_t drive);
  // Function 3Bh: makes a directory the current directory of its drive (never changes the
  // current drive). Relative to the drive's current directory unless it begins with a
  // backslash; "." and ".." as in DOS ("\.." is not found). Errors: kPathNotFound,
  // kInvalidDrive.
  DosResult ChangeDirectory(std::string_view path);
  // Not a DOS service: the host path of a directory given by its DOS path (as
  // CurrentDirectory and the programs write it, "C:\ART\" or "C:\ART"), for a message that
  // names it to the person at the terminal; empty when it cannot be found.
  std::string HostPath(std::string_view directory) const;
  // Function 43h, subfunction 0: an entry's attributes. A path naming a directory (the root
  // included, and a path ending in a backslash) answers that directory's. Errors:
  // kFileNotFound, kPathNotFound, kInvalidDrive, kAccessDenied.
  DosValue<uint8_t> GetAttributes(std::string_view path);

  // Function 4Eh: starts a search for the entries matching the pattern (a path whose last
  // name may hold "*" and "?") and the attribute, and fills the record with the first.
  // Shown: "." and ".." first in every directory but the root, the volume label first in the
  // root, then the entries in the host's order. Normal files always; hidden, system and
  // directory entries only when their bits are asked for; the volume label only when 0x08 is
  // asked for, and with 0x08 alone nothing else. Errors: kNoMoreFiles (nothing matches in a
  // directory that exists), kFileNotFound (the last name cannot match any name: empty, a
  // second dot, a forbidden character), kPathNotFound, kInvalidDrive, kAccessDenied (the user
  // may not read the directory).
  DosResult FindFirst(std::string_view pattern, uint8_t attributes, FindRecord& record);
  // Function 4Fh: fills the record with the next match. Error: kNoMoreFiles (also for a
  // record that no search is going on for).
  DosResult FindNext(FindRecord& record);

  // Function 3Dh: opens a regular file in an access mode (0 read, 1 write, 2 both; sharing
  // bits ignored); nothing is ever written to it whatever the mode. Answers the handle.
  // Errors: kFileNotFound, kPathNotFound, kInvalidDrive, kTooManyOpenFiles, kAccessDenied (a
  // directory, a file the user may not read, or a read-only file opened for writing),
  // kInvalidAccessCode.
  DosValue<uint16_t> Open(std::string_view path, uint8_t accessMode);
  // Function 3Fh: reads up to buffer.size() bytes (at most 65535) and answers the count, 0 at
  // the end of the file. As on DOS, a file is as long as it was when it was opened: a file
  // that grows meanwhile ends there all the same (and a host file whose size says nothing,
  // such as one of /proc, is empty), one that shrinks ends where it now ends. Errors:
  // kInvalidHandle, kAccessDenied (a handle opened for writing only, a standard device, a
  // host read error).
  DosValue<uint16_t> Read(uint16_t handle, std::span<uint8_t> buffer);
  // Function 40h: handle 1 writes to standard output and answers the count it took; a file
  // handle answers kAccessDenied (files are never written). Errors: kInvalidHandle,
  // kAccessDenied.
  DosValue<uint16_t> Write(uint16_t handle, std::span<const uint8_t> bytes);
  // Handle 1 as the run-time's own device writes it (its standard output file): the bytes go
  // where handle 1 goes, whether or not the handle was closed, and the count taken comes back.
  uint16_t WriteStandardOutput(std::span<const uint8_t> bytes) { return standardOutput_(bytes); }
  // Function 42h: moves a file handle's position to offset bytes from the start (origin 0),
  // from the position (1) or from the end (2), as the size was at the open; answers the new
  // position. A position past the end reads nothing. Errors: kInvalidFunction (another
  // origin, or a position before the start or past 4 GiB), kInvalidHandle (also a standard
  // device), kAccessDenied (the host could not move it).
  DosValue<uint32_t> Seek(uint16_t handle, uint8_t origin, int64_t offset);
  // Function 3Eh: closes a handle. Error: kInvalidHandle.
  DosResult Close(uint16_t handle);

  // The long-name services of later DOS versions, as far as the list needs them.
  // The long name (code page 437, see long_names.h) of the entry a find record was last filled
  // with by find-first or find-next, while its search goes on: the host name it stands for;
  // empty for the entries DOS makes up (the volume label, "." and "..") and for a record no
  // search goes on for.
  std::string FoundLongName(const FindRecord& record) const;
  // Opens for reading the regular file a find record was last filled with, in the directory
  // of its search, without looking its name up again, as the long-name open does with the
  // name the find gave. Errors as Open's; kFileNotFound for a record without a file.
  DosValue<uint16_t> OpenFound(const FindRecord& record);
  // The long form of a directory's DOS path ("C:\ART\" or "C:\ART"): "C:" and the long
  // names of the directories from the root, each after a backslash ("C:\Art Packs\" for the
  // first; "C:\" for the root); empty when it cannot be found.
  std::string LongDirectoryPath(std::string_view directory) const;

  // Not a DOS service: the DOS name under which the current directory shows the entry of a
  // host name (one name, no slash), so that a file named on the command line can be found in
  // the list; empty when the directory does not show it.
  std::string DosNameInCurrentDirectory(const std::string& hostName) const;

  // ---- for tests
  const std::string& DriveRootPath() const { return Drive().RootPath(); }
  size_t OpenFileCount() const;
  size_t SearchCount() const { return searches_.size(); }

 private:
  struct Search;
  struct Handle {
    UniqueFd file;
    std::shared_ptr<const std::vector<uint8_t>> memory;  // a file of an archive, read whole
    uint8_t accessMode = 0;
    uint32_t size = 0;       // the file's when it was opened
    uint32_t bytesLeft = 0;  // of that size, from the position on

    bool InUse() const { return file.Valid() || memory != nullptr; }
  };
  // An archive file and its catalogue, as long as the file stays the same.
  struct OpenedArchive {
    ArchiveIdentity identity;
    ArchiveCatalog catalog;
  };
  // A directory of the drive: a host directory, or a folder of an archive in one.
  struct Place {
    HostDirectory directory;  // the host directory, or the one holding the archive
    std::string archiveName;  // the archive's host name; empty for a host directory
    std::shared_ptr<const OpenedArchive> archive;
    uint32_t folder = ArchiveCatalog::kTop;
  };
  // The archives catalogued last, and the file of one read last, kept for the next look.
  static constexpr size_t kKeptArchives = 4;
  struct ReadMember {
    std::shared_ptr<const OpenedArchive> archive;
    uint32_t item = 0;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
  };

  // Splits a path into the names of its directory, resolved against the current directory
  // ("." and ".." applied), and its last name (when lastIsName).
  uint16_t ParsePath(std::string_view path, bool lastIsName, std::vector<std::string>& names,
                     std::string& last) const;
  // Opens the directory of the names, a host directory or, when archives are shown, a folder of
  // an archive (read as a catalogue when it is not kept). Errors as DosDrive::OpenDirectory's.
  uint16_t OpenPlace(const std::vector<std::string>& names, Place& place) const;
  // The catalogue of the archive file of a host directory; null when it cannot be read.
  std::shared_ptr<const OpenedArchive> OpenArchive(const HostDirectory& directory,
                                                   const std::string& hostName) const;
  // Opens the directory of the names and finds last in it: its host name in a host directory,
  // its item in an archive's folder.
  uint16_t LocateEntry(const std::vector<std::string>& names, const std::string& last, Place& place,
                       std::string& hostName, uint32_t& item) const;
  // How DOS shows a host entry: an archive as a folder when archives are shown.
  bool DescribeHostEntry(const HostDirectory& directory, const std::string& hostName,
                         uint8_t typeHint, DosEntryInfo& info) const;
  // How DOS shows an item of an archive.
  static DosEntryInfo DescribeItem(const ArchiveCatalog::Item& item);
  // The bytes of a file of an archive: the kept ones, or read from the archive file.
  uint16_t ReadArchiveFile(const Place& place, uint32_t item,
                           std::shared_ptr<const std::vector<uint8_t>>& bytes);
  // Opens a file of an archive as the free handle: its bytes read whole into memory (see
  // ReadArchiveFile), for reading.
  DosValue<uint16_t> OpenArchiveFile(const Place& place, uint32_t item, uint16_t handle);
  bool NextArchiveMatch(Search& search, FindRecord& record);
  bool NextMatch(Search& search, FindRecord& record);
  void DropSearch(const FindRecord& record);

  // The drive, made at the first service that needs it, with the current directory (the
  // start directory): the DOS form of the start directory needs every directory on its way
  // read to number the aliases, which nothing before the first service on a path waits for.
  DosDrive& Drive() const;
  const std::vector<std::string>& CurrentNames() const;

  DosSetup setup_;
  mutable std::optional<DosDrive> drive_;
  StandardOutput standardOutput_;
  CallLogger logger_;
  uint8_t currentDrive_ = kDriveC;
  mutable std::vector<std::string> currentNames_;
  std::array<Handle, kHandles> handles_;
  bool standardOutputOpen_ = true;
  std::map<uint32_t, std::unique_ptr<Search>> searches_;
  uint32_t nextSearchId_ = 1;
  mutable std::vector<std::shared_ptr<const OpenedArchive>> archives_;  // the last one last
  ReadMember readMember_;
};

}  // namespace platform
