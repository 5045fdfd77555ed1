// SPDX-License-Identifier: MIT
// Fuzzes the reading of archives: the input is an archive file's bytes (held in a memory file,
// so that it is read through a descriptor as the drive reads one). Its catalogue is read, and
// every file of it that the catalogue has is read within the bounds. Checks that each folder's
// entries have DOS names that name them again, that a folder's entries are folders or files of
// the catalogue, that a file read is never beyond the bound, and that a file's own path finds it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/dos_archive.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The most files of one input read: an execution costs what its files cost.
constexpr size_t kMaxFilesRead = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = ::memfd_create("archive", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  platform::ArchiveCatalog catalog;
  if (catalog.Read(fd, 0) == platform::ArchiveFailure::kNone) {
    size_t filesRead = 0;
    std::vector<std::pair<uint32_t, std::string>> folders = {{platform::ArchiveCatalog::kTop, ""}};
    while (!folders.empty()) {
      const auto [folder, path] = folders.back();
      folders.pop_back();
      const platform::ArchiveCatalog::Folder& f = catalog.FolderAt(folder);
      Check(f.names.size() == f.items.size());
      for (size_t i = 0; i < f.items.size(); ++i) {
        const std::string& dosName = f.names.DosName(i);
        if (!dosName.empty()) Check(catalog.FindItem(folder, dosName) == f.items[i]);
        const platform::ArchiveCatalog::Item& item = catalog.ItemAt(f.items[i]);
        Check(!item.name.empty() && item.name != "." && item.name != "..");
        const std::string own = path + item.name;
        if (own.find('\\') == std::string::npos &&
            own.find('/', path.size()) == std::string::npos) {
          Check(catalog.FindByPath(own) == f.items[i]);
        }
        if (item.folder) {
          folders.emplace_back(item.folderIndex, own + "/");
        } else if (filesRead < kMaxFilesRead) {
          ++filesRead;
          std::vector<uint8_t> bytes;
          const platform::ArchiveFailure failure =
              platform::ReadArchiveMember(fd, catalog, f.items[i], bytes);
          Check(bytes.size() <= platform::kMaxArchiveMemberBytes);
          if (failure != platform::ArchiveFailure::kNone) Check(bytes.empty());
        }
      }
    }
  }
  ::close(fd);
  return 0;
}
