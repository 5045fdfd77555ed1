// SPDX-License-Identifier: MIT
// Archives seen as folders: a ZIP, LHA/LZH, RAR, 7z or tar file read with libarchive into
// a catalogue of its folders and files, and one file of it read into memory, within bounds.
// Member paths are split at '/' and '\'; the names are the archive's own bytes, given DOS names
// by the rules of a host directory (DosNameMap). Folder 0 is the archive's top. Nothing is ever
// written to disk, and no program is ever started to read a format. libarchive is loaded the
// first time an archive is read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_names.h"

namespace platform {

// The bounds of reading an archive. A file of it larger than kMaxArchiveMemberBytes is not read;
// one that gives more than kArchiveBombRatio bytes for each byte read from the archive, once
// past kArchiveBombFromBytes, is taken for a bomb (deflate's best is about 1000 to 1 on a run of
// one byte; ANSI art gives a few to a few dozen). A compressed stream walked to list it is held
// to the same ratio and to kMaxArchiveWalkBytes; a catalogue to kMaxArchiveItems entries and
// kMaxArchiveNameBytes of names.
constexpr uint32_t kMaxArchiveMemberBytes = 64u << 20;
constexpr uint64_t kArchiveBombRatio = 200;
constexpr uint64_t kArchiveBombFromBytes = 1u << 20;
constexpr uint64_t kMaxArchiveWalkBytes = 1ull << 30;
constexpr size_t kMaxArchiveItems = 65536;
constexpr size_t kMaxArchiveNameBytes = 16u << 20;

// Whether a host name is an archive's by its extension, in any case: .ZIP, .LZH, .LHA, .RAR,
// .7Z, .TAR, .TGZ, .TBZ, .TBZ2, .TXZ, and .TAR followed by .GZ, .BZ2, .XZ or .ZST. (cpio, which
// libarchive reads too, is left out: no art pack comes so, and its reader takes a header's
// sizes for allocations of gigabytes.)
bool IsArchiveName(std::string_view hostName);

// Why an archive or a file of it cannot be read.
enum class ArchiveFailure {
  kNone,
  kDamaged,    // not an archive libarchive reads, or damaged
  kEncrypted,  // the file (or the archive's list) is encrypted
  kTooLarge,   // beyond a bound: the file's size, the catalogue's, the stream walked
  kBomb,       // expands beyond kArchiveBombRatio
  kNotFound,   // no such file in the archive
  kNoLibrary,  // libarchive cannot be loaded
};

// A few words on a failure for a message (plain ASCII).
std::string_view ArchiveFailureText(ArchiveFailure failure);

// What makes an archive file the same file as when it was catalogued.
struct ArchiveIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t size = 0;
  int64_t mtimeNs = 0;

  bool operator==(const ArchiveIdentity&) const = default;
};

// The identity of the archive file open as fd; false when the host cannot say.
bool IdentifyArchive(int fd, ArchiveIdentity& identity);

class ArchiveCatalog {
 public:
  static constexpr uint32_t kTop = 0;

  // A folder or a file of the archive.
  struct Item {
    std::string name;  // its own name in its folder
    bool folder = false;
    uint32_t folderIndex = 0;  // a folder's index among the folders
    uint32_t header = 0;       // a file's place among the archive's headers, from 0
    uint32_t size = 0;         // a file's size as the archive gives it, at most 0xFFFFFFFF
    int64_t mtime = 0;         // seconds since 1970; the archive file's when it gives none
    bool encrypted = false;
  };
  struct Folder {
    std::vector<uint32_t> items;  // its folders and files, in the archive's order
    DosNameMap names;             // their DOS names, in the same order
  };

  // Reads the catalogue of the archive file open as fd (read from its start; fileMtime is the
  // archive file's own time, for what gives none). A name with a ".." in its path, and entries
  // that are neither folders nor files (links, devices), are left out.
  ArchiveFailure Read(int fd, int64_t fileMtime);

  const Folder& FolderAt(uint32_t index) const { return folders_[index]; }
  const Item& ItemAt(uint32_t index) const { return items_[index]; }
  int64_t ArchiveTime() const { return archiveTime_; }

  // The folder named by DOS names from the top (none: the top); empty when there is none.
  std::optional<uint32_t> FindFolder(std::span<const std::string> dosNames) const;
  // The item of a folder that has a DOS name (in any case); empty when there is none.
  std::optional<uint32_t> FindItem(uint32_t folder, std::string_view dosName) const;
  // The item of the archive's own path ("ART/PICTURE.ANS", '/' or '\' between the names).
  std::optional<uint32_t> FindByPath(std::string_view path) const;

 private:
  std::vector<Item> items_;
  std::vector<Folder> folders_;
  int64_t archiveTime_ = 0;
};

// Reads the bytes of the file item of the catalogue from the archive file open as fd (the one
// catalogued), within the bounds; bytes holds them whole or is empty.
ArchiveFailure ReadArchiveMember(int fd, const ArchiveCatalog& catalog, uint32_t item,
                                 std::vector<uint8_t>& bytes);

// The bytes of a file of an archive named as a host path through the archive,
// "DIR/PACK.ZIP/FOLDER/NAME": the first regular file on the path is read as an archive, the rest
// is the file's own path in it. False with a few words of why (plain ASCII) when there is no
// archive on the path or the file cannot be read from it.
bool ReadArchiveMemberAtPath(const std::string& path, std::vector<uint8_t>& bytes,
                             std::string& reason);

// Whether the host file at path can be read as an archive: false with a few words of why.
bool CheckArchive(const std::string& path, std::string& reason);

}  // namespace platform
