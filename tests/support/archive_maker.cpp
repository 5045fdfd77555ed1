// SPDX-License-Identifier: MIT
// Archives made in memory with libarchive's writer.
#include "tests/support/archive_maker.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <memory>
#include <stdexcept>

namespace platform::testing {
namespace {

constexpr int64_t kDefaultTime = 757425600;  // 1994-01-01 12:00 UTC

la_ssize_t Append(struct archive*, void* data, const void* buffer, size_t length) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), length);
  return static_cast<la_ssize_t>(length);
}

void Check(struct archive* a, int result) {
  if (result < ARCHIVE_WARN) {
    const char* message = archive_error_string(a);
    throw std::runtime_error(std::string("archive writer: ") + (message ? message : "failed"));
  }
}

}  // namespace

std::string ArchiveEnding(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::kZip:
    case ArchiveKind::kEncryptedZip:
      return ".zip";
    case ArchiveKind::kTarGz:
      return ".tar.gz";
    case ArchiveKind::kSevenZip:
      return ".7z";
    case ArchiveKind::kTar:
      return ".tar";
  }
  return {};
}

std::string MakeArchive(ArchiveKind kind, const std::vector<ArchiveMember>& members) {
  std::unique_ptr<struct archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                        archive_write_free);
  struct archive* a = writer.get();
  switch (kind) {
    case ArchiveKind::kZip:
      Check(a, archive_write_set_format_zip(a));
      break;
    case ArchiveKind::kEncryptedZip:
      Check(a, archive_write_set_format_zip(a));
      Check(a, archive_write_set_options(a, "zip:encryption=zipcrypt"));
      Check(a, archive_write_set_passphrase(a, "secret"));
      break;
    case ArchiveKind::kTarGz:
      Check(a, archive_write_set_format_pax_restricted(a));
      Check(a, archive_write_add_filter_gzip(a));
      break;
    case ArchiveKind::kSevenZip:
      Check(a, archive_write_set_format_7zip(a));
      break;
    case ArchiveKind::kTar:
      Check(a, archive_write_set_format_ustar(a));
      break;
  }
  std::string out;
  Check(a, archive_write_set_bytes_in_last_block(a, 1));
  Check(a, archive_write_open(a, &out, nullptr, Append, nullptr));
  for (const ArchiveMember& member : members) {
    std::unique_ptr<struct archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                               archive_entry_free);
    const bool folder = !member.path.empty() && member.path.back() == '/';
    archive_entry_set_pathname(entry.get(), member.path.c_str());
    archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), folder ? 0755 : 0644);
    archive_entry_set_size(entry.get(), folder ? 0 : static_cast<la_int64_t>(member.bytes.size()));
    archive_entry_set_mtime(entry.get(), member.mtime != 0 ? member.mtime : kDefaultTime, 0);
    Check(a, archive_write_header(a, entry.get()));
    if (!folder && !member.bytes.empty() &&
        archive_write_data(a, member.bytes.data(), member.bytes.size()) < 0) {
      Check(a, ARCHIVE_FATAL);
    }
  }
  Check(a, archive_write_close(a));
  return out;
}

}  // namespace platform::testing
