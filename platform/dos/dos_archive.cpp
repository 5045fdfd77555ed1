// SPDX-License-Identifier: MIT
// Archives read with libarchive: the catalogue of folders and files, one file's bytes, and a
// file named by a host path through its archive. The archive file is read through its own read
// and seek functions, which count the bytes taken from it for the bounds.
#include "platform/dos/dos_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <unordered_map>

namespace platform {
namespace {

// libarchive's functions, loaded the first time an archive is read: a run that reads none never
// loads the library nor the dozen it brings (libxml2 and ICU among them), whose loading showed
// in the processor time of every start (bench/RESULTS.md).
constexpr const char* kArchiveLibraryName = "libarchive.so.13";
#define TERMSHOW_ARCHIVE_FUNCTIONS(X)     \
  X(archive_read_new)                     \
  X(archive_read_free)                    \
  X(archive_read_support_format_zip)      \
  X(archive_read_support_format_7zip)     \
  X(archive_read_support_format_rar)      \
  X(archive_read_support_format_rar5)     \
  X(archive_read_support_format_lha)      \
  X(archive_read_support_format_tar)      \
  X(archive_read_support_filter_gzip)     \
  X(archive_read_support_filter_bzip2)    \
  X(archive_read_support_filter_xz)       \
  X(archive_read_support_filter_lzma)     \
  X(archive_read_support_filter_zstd)     \
  X(archive_read_support_filter_compress) \
  X(archive_read_set_read_callback)       \
  X(archive_read_set_seek_callback)       \
  X(archive_read_set_skip_callback)       \
  X(archive_read_set_callback_data)       \
  X(archive_read_open1)                   \
  X(archive_set_error)                    \
  X(archive_read_next_header)             \
  X(archive_read_has_encrypted_entries)   \
  X(archive_filter_count)                 \
  X(archive_filter_bytes)                 \
  X(archive_read_data)                    \
  X(archive_read_data_block)              \
  X(archive_entry_pathname)               \
  X(archive_entry_pathname_utf8)          \
  X(archive_entry_filetype)               \
  X(archive_entry_hardlink)               \
  X(archive_entry_mtime_is_set)           \
  X(archive_entry_mtime)                  \
  X(archive_entry_size_is_set)            \
  X(archive_entry_size)                   \
  X(archive_entry_is_encrypted)

struct ArchiveLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): name is a declarator, which parentheses would end
#define TERMSHOW_ARCHIVE_FUNCTION(name) decltype(&::name) name = nullptr;
  TERMSHOW_ARCHIVE_FUNCTIONS(TERMSHOW_ARCHIVE_FUNCTION)
#undef TERMSHOW_ARCHIVE_FUNCTION
  bool loaded = false;
};

ArchiveLibrary LoadArchiveLibrary() {
  ArchiveLibrary library;
  void* handle = ::dlopen(kArchiveLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return library;
  bool all = true;
#define TERMSHOW_ARCHIVE_FUNCTION(name)                                       \
  library.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
  all = all && library.name != nullptr;
  TERMSHOW_ARCHIVE_FUNCTIONS(TERMSHOW_ARCHIVE_FUNCTION)
#undef TERMSHOW_ARCHIVE_FUNCTION
  library.loaded = all;  // the handle stays open for the rest of the run
  return library;
}

const ArchiveLibrary& Lib() {
  static const ArchiveLibrary library = LoadArchiveLibrary();
  return library;
}

constexpr size_t kBlockBytes = 64 * 1024;

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return UpperAscii(text.substr(text.size() - suffix.size())) == suffix;
}

// The archive file as libarchive reads it: positioned reads of the descriptor, and a count of
// the bytes really read (a seek over a member reads none of it).
struct Source {
  int fd = -1;
  int64_t offset = 0;
  int64_t size = 0;
  uint64_t consumed = 0;
  std::vector<uint8_t> block = std::vector<uint8_t>(kBlockBytes);
};

la_ssize_t ReadBlock(struct archive* a, void* data, const void** buffer) {
  Source& source = *static_cast<Source*>(data);
  ssize_t n;
  do {
    n = ::pread(source.fd, source.block.data(), source.block.size(), source.offset);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    Lib().archive_set_error(a, EIO, "read error");
    return -1;
  }
  source.offset += n;
  source.consumed += static_cast<uint64_t>(n);
  *buffer = source.block.data();
  return n;
}

la_int64_t SeekTo(struct archive*, void* data, la_int64_t offset, int whence) {
  Source& source = *static_cast<Source*>(data);
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? source.offset : source.size;
  if (offset < -base || offset > INT64_MAX - base) return ARCHIVE_FATAL;
  source.offset = base + offset;
  return source.offset;
}

la_int64_t SkipOver(struct archive*, void* data, la_int64_t request) {
  Source& source = *static_cast<Source*>(data);
  const int64_t n =
      std::clamp<int64_t>(request, 0, std::max<int64_t>(source.size - source.offset, 0));
  source.offset += n;
  return n;
}

struct ArchiveCloser {
  void operator()(struct archive* a) const { Lib().archive_read_free(a); }
};
using ArchiveReader = std::unique_ptr<struct archive, ArchiveCloser>;

// A reader of the archive file from its start: the formats of the art scene's packs and the
// compressions of tar, each built into libarchive (none that would start a program).
ArchiveReader OpenReader(Source& source) {
  const ArchiveLibrary& lib = Lib();
  if (!lib.loaded) return {};
  ArchiveReader a(lib.archive_read_new());
  if (!a) return a;
  for (auto support :
       {lib.archive_read_support_format_zip, lib.archive_read_support_format_7zip,
        lib.archive_read_support_format_rar, lib.archive_read_support_format_rar5,
        lib.archive_read_support_format_lha, lib.archive_read_support_format_tar,
        lib.archive_read_support_filter_gzip, lib.archive_read_support_filter_bzip2,
        lib.archive_read_support_filter_xz, lib.archive_read_support_filter_lzma,
        lib.archive_read_support_filter_zstd, lib.archive_read_support_filter_compress})
    support(a.get());
  struct stat status {};
  source.size = ::fstat(source.fd, &status) == 0 ? status.st_size : 0;
  lib.archive_read_set_read_callback(a.get(), ReadBlock);
  lib.archive_read_set_seek_callback(a.get(), SeekTo);
  lib.archive_read_set_skip_callback(a.get(), SkipOver);
  lib.archive_read_set_callback_data(a.get(), &source);
  if (lib.archive_read_open1(a.get()) != ARCHIVE_OK) a.reset();
  return a;
}

// The entry's path as the archive holds it: its own bytes where the host can have them, else
// as UTF-8; empty when it has neither.
std::string_view EntryPath(struct archive_entry* entry) {
  const char* path = Lib().archive_entry_pathname(entry);
  if (path == nullptr) path = Lib().archive_entry_pathname_utf8(entry);
  return path == nullptr ? std::string_view{} : std::string_view(path);
}

// The names of a path: '/' and '\' between them, empty names and "." left out. False for a path
// with ".." among them, which names nothing inside the archive.
bool SplitPath(std::string_view path, std::vector<std::string>& names) {
  names.clear();
  while (!path.empty()) {
    const size_t cut = std::min(path.find_first_of("/\\"), path.size());
    const std::string_view name = path.substr(0, cut);
    path.remove_prefix(std::min(cut + 1, path.size()));
    if (name.empty() || name == ".") continue;
    if (name == "..") return false;
    names.emplace_back(name);
  }
  return true;
}

// Whether a stream gives more than the bomb ratio allows for what was read of it.
bool ExpandsLikeABomb(uint64_t given, uint64_t read) {
  return given > kArchiveBombFromBytes && given / std::max<uint64_t>(read, 1) > kArchiveBombRatio;
}

// Reads through the data of the entry whose header came last, holding the stream walked to the
// bounds.
ArchiveFailure WalkThroughData(struct archive* a, const Source& source) {
  for (;;) {
    const auto walked = static_cast<uint64_t>(Lib().archive_filter_bytes(a, 0));
    if (walked > kMaxArchiveWalkBytes) return ArchiveFailure::kTooLarge;
    if (ExpandsLikeABomb(walked, source.consumed)) return ArchiveFailure::kBomb;
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int result = Lib().archive_read_data_block(a, &block, &size, &offset);
    if (result == ARCHIVE_EOF) return ArchiveFailure::kNone;
    if (result < ARCHIVE_WARN) return ArchiveFailure::kDamaged;
  }
}

}  // namespace

bool IsArchiveName(std::string_view hostName) {
  static constexpr std::array<std::string_view, 14> kEndings = {
      ".ZIP", ".LZH",  ".LHA", ".RAR",    ".7Z",      ".TAR",    ".TGZ",
      ".TBZ", ".TBZ2", ".TXZ", ".TAR.GZ", ".TAR.BZ2", ".TAR.XZ", ".TAR.ZST"};
  return std::any_of(kEndings.begin(), kEndings.end(), [&](std::string_view ending) {
    return hostName.size() > ending.size() && EndsWithNoCase(hostName, ending);
  });
}

std::string_view ArchiveFailureText(ArchiveFailure failure) {
  switch (failure) {
    case ArchiveFailure::kNone:
      return "read";
    case ArchiveFailure::kDamaged:
      return "not an archive that can be read, or damaged";
    case ArchiveFailure::kEncrypted:
      return "encrypted";
    case ArchiveFailure::kTooLarge:
      return "too large (a file of it may have 64 MB)";
    case ArchiveFailure::kBomb:
      return "it expands as only an archive bomb does";
    case ArchiveFailure::kNotFound:
      return "no such file in the archive";
    case ArchiveFailure::kNoLibrary:
      return "libarchive (libarchive.so.13) cannot be loaded";
  }
  return {};
}

bool IdentifyArchive(int fd, ArchiveIdentity& identity) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return false;
  identity = {status.st_dev, status.st_ino, status.st_size,
              int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec};
  return true;
}

ArchiveFailure ArchiveCatalog::Read(int fd, int64_t fileMtime) {
  items_.clear();
  folders_.clear();
  archiveTime_ = fileMtime;
  Source source{.fd = fd};
  ArchiveReader a = OpenReader(source);
  if (!a) return Lib().loaded ? ArchiveFailure::kDamaged : ArchiveFailure::kNoLibrary;

  // The folders' entries by name while the catalogue is made.
  std::vector<std::unordered_map<std::string, uint32_t>> byName(1);
  folders_.emplace_back();
  items_.push_back({.name = {}, .folder = true, .folderIndex = kTop, .mtime = fileMtime});
  size_t nameBytes = 0;
  // The item of a name in a folder, made (as a folder when asFolder) when it is not there.
  const auto childOf = [&](uint32_t folder, const std::string& name, bool asFolder) -> uint32_t {
    const auto found = byName[folder].find(name);
    if (found != byName[folder].end()) return found->second;
    const auto index = static_cast<uint32_t>(items_.size());
    Item item{.name = name, .folder = asFolder, .mtime = fileMtime};
    if (asFolder) {
      item.folderIndex = static_cast<uint32_t>(folders_.size());
      folders_.emplace_back();
      byName.emplace_back();
    }
    items_.push_back(std::move(item));
    folders_[folder].items.push_back(index);
    byName[folder].emplace(name, index);
    nameBytes += name.size();
    return index;
  };

  std::vector<std::string> names;
  for (uint32_t header = 0;; ++header) {
    struct archive_entry* entry = nullptr;
    const int result = Lib().archive_read_next_header(a.get(), &entry);
    if (result == ARCHIVE_EOF) break;
    if (result < ARCHIVE_WARN) {
      return Lib().archive_read_has_encrypted_entries(a.get()) > 0 ? ArchiveFailure::kEncrypted
                                                                   : ArchiveFailure::kDamaged;
    }
    // A compressed stream is walked through a block at a time, not skipped over whole, so
    // that one that expands like a bomb is stopped on the way.
    if (Lib().archive_filter_count(a.get()) > 1) {
      if (const ArchiveFailure failure = WalkThroughData(a.get(), source);
          failure != ArchiveFailure::kNone) {
        return failure;
      }
    }
    if (items_.size() >= kMaxArchiveItems || nameBytes > kMaxArchiveNameBytes) {
      return ArchiveFailure::kTooLarge;
    }
    const mode_t type = Lib().archive_entry_filetype(entry);
    const bool isFolder = type == AE_IFDIR;
    if ((!isFolder && type != AE_IFREG) || Lib().archive_entry_hardlink(entry) != nullptr) continue;
    if (!SplitPath(EntryPath(entry), names) || names.empty()) continue;
    uint32_t folder = kTop;
    bool placed = true;
    for (size_t i = 0; i + 1 < names.size() && placed; ++i) {
      const Item& on = items_[childOf(folder, names[i], true)];
      placed = on.folder;  // a file of the same name came first: the path is not shown
      folder = on.folderIndex;
    }
    if (!placed) continue;
    const bool known = byName[folder].contains(names.back());
    const uint32_t index = childOf(folder, names.back(), isFolder);
    Item& item = items_[index];
    if (item.folder != isFolder || (known && !isFolder)) continue;  // the first of a name wins
    if (Lib().archive_entry_mtime_is_set(entry)) item.mtime = Lib().archive_entry_mtime(entry);
    if (!isFolder) {
      item.header = header;
      const int64_t size =
          Lib().archive_entry_size_is_set(entry) ? Lib().archive_entry_size(entry) : 0;
      item.size = static_cast<uint32_t>(std::clamp<int64_t>(size, 0, 0xFFFFFFFF));
      item.encrypted = Lib().archive_entry_is_encrypted(entry) != 0;
    }
  }

  for (Folder& folder : folders_) {
    names.clear();
    for (uint32_t item : folder.items)
      names.push_back(items_[item].name);
    folder.names = DosNameMap(names);
  }
  return ArchiveFailure::kNone;
}

std::optional<uint32_t> ArchiveCatalog::FindFolder(std::span<const std::string> dosNames) const {
  uint32_t folder = kTop;
  for (const std::string& name : dosNames) {
    const std::optional<uint32_t> item = FindItem(folder, name);
    if (!item || !items_[*item].folder) return std::nullopt;
    folder = items_[*item].folderIndex;
  }
  return folder;
}

std::optional<uint32_t> ArchiveCatalog::FindItem(uint32_t folder, std::string_view dosName) const {
  if (folder >= folders_.size()) return std::nullopt;
  const Folder& f = folders_[folder];
  const std::optional<size_t> at = f.names.Find(dosName);
  if (!at) return std::nullopt;
  return f.items[*at];
}

std::optional<uint32_t> ArchiveCatalog::FindByPath(std::string_view path) const {
  std::vector<std::string> names;
  if (!SplitPath(path, names) || names.empty()) return std::nullopt;
  uint32_t folder = kTop;
  std::optional<uint32_t> found;
  for (const std::string& name : names) {
    if (found) {
      if (!items_[*found].folder) return std::nullopt;
      folder = items_[*found].folderIndex;
    }
    const auto& items = folders_[folder].items;
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](uint32_t item) { return items_[item].name == name; });
    if (it == items.end()) return std::nullopt;
    found = *it;
  }
  return found;
}

ArchiveFailure ReadArchiveMember(int fd, const ArchiveCatalog& catalog, uint32_t item,
                                 std::vector<uint8_t>& bytes) {
  bytes.clear();
  const ArchiveCatalog::Item& wanted = catalog.ItemAt(item);
  if (wanted.folder) return ArchiveFailure::kNotFound;
  if (wanted.encrypted) return ArchiveFailure::kEncrypted;
  if (wanted.size > kMaxArchiveMemberBytes) return ArchiveFailure::kTooLarge;
  Source source{.fd = fd};
  ArchiveReader a = OpenReader(source);
  if (!a) return Lib().loaded ? ArchiveFailure::kDamaged : ArchiveFailure::kNoLibrary;
  struct archive_entry* entry = nullptr;
  for (uint32_t header = 0; header <= wanted.header; ++header) {
    if (Lib().archive_read_next_header(a.get(), &entry) < ARCHIVE_WARN)
      return ArchiveFailure::kDamaged;
    if (Lib().archive_filter_count(a.get()) > 1 &&
        static_cast<uint64_t>(Lib().archive_filter_bytes(a.get(), 0)) > kMaxArchiveWalkBytes) {
      return ArchiveFailure::kTooLarge;
    }
  }
  if (Lib().archive_entry_is_encrypted(entry) != 0) return ArchiveFailure::kEncrypted;
  std::vector<uint8_t> block(kBlockBytes);
  for (;;) {
    const la_ssize_t n = Lib().archive_read_data(a.get(), block.data(), block.size());
    if (n == 0) break;
    if (n < 0) {
      bytes.clear();
      return Lib().archive_read_has_encrypted_entries(a.get()) > 0 ? ArchiveFailure::kEncrypted
                                                                   : ArchiveFailure::kDamaged;
    }
    if (bytes.size() + static_cast<size_t>(n) > kMaxArchiveMemberBytes) {
      bytes.clear();
      return ArchiveFailure::kTooLarge;
    }
    bytes.insert(bytes.end(), block.begin(), block.begin() + n);
    // Against all that was read of the archive, headers and earlier files too: a solid stream
    // may have been read for this file before its header came.
    if (ExpandsLikeABomb(bytes.size(), source.consumed)) {
      bytes.clear();
      return ArchiveFailure::kBomb;
    }
  }
  bytes.shrink_to_fit();
  return ArchiveFailure::kNone;
}

namespace {

// Opens a host file for reading without blocking or becoming the controlling terminal.
int OpenHostFile(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

bool CheckArchive(const std::string& path, std::string& reason) {
  const int fd = OpenHostFile(path);
  if (fd < 0) {
    reason = "it cannot be opened";
    return false;
  }
  ArchiveCatalog catalog;
  struct stat status {};
  const int64_t mtime = ::fstat(fd, &status) == 0 ? status.st_mtim.tv_sec : 0;
  const ArchiveFailure failure = catalog.Read(fd, mtime);
  ::close(fd);
  if (failure == ArchiveFailure::kNone) return true;
  reason = std::string("the archive cannot be read: ") + std::string(ArchiveFailureText(failure));
  return false;
}

bool ReadArchiveMemberAtPath(const std::string& path, std::vector<uint8_t>& bytes,
                             std::string& reason) {
  // The first regular file on the way is the archive.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string archivePath = path.substr(0, slash);
    struct stat status {};
    if (::stat(archivePath.c_str(), &status) != 0) break;
    if (S_ISDIR(status.st_mode)) continue;
    if (!S_ISREG(status.st_mode)) break;
    const int fd = OpenHostFile(archivePath);
    if (fd < 0) break;
    ArchiveCatalog catalog;
    ArchiveFailure failure = catalog.Read(fd, status.st_mtim.tv_sec);
    if (failure == ArchiveFailure::kNone) {
      const std::optional<uint32_t> item = catalog.FindByPath(path.substr(slash + 1));
      failure = item ? ReadArchiveMember(fd, catalog, *item, bytes) : ArchiveFailure::kNotFound;
    }
    ::close(fd);
    if (failure == ArchiveFailure::kNone) return true;
    reason = failure == ArchiveFailure::kNotFound || failure == ArchiveFailure::kEncrypted ||
                     failure == ArchiveFailure::kTooLarge || failure == ArchiveFailure::kBomb
                 ? std::string(ArchiveFailureText(failure))
                 : "the archive cannot be read: " + std::string(ArchiveFailureText(failure));
    return false;
  }
  reason = "no archive on the path";
  return false;
}

}  // namespace platform
