// SPDX-License-Identifier: MIT
// Test support: archives made in memory with libarchive's writer, of the kinds the drive reads
// (zip, zip with traditional encryption, tar, tar.gz, 7z), from a list of members, and a
// picture file that is a picture's bytes with a SAUCE record. Member paths use '/'; a path
// ending in '/' is a folder entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

enum class ArchiveKind { kZip, kEncryptedZip, kTarGz, kSevenZip, kTar };

struct ArchiveMember {
  std::string path;
  std::string bytes;
  int64_t mtime = 0;  // seconds since 1970; 0: 1 January 1994, noon UTC
};

// The archive's bytes; a failure of the writer throws with its message.
std::string MakeArchive(ArchiveKind kind, const std::vector<ArchiveMember>& members);

// The file name ending of a kind (".zip", ".tar.gz", ".7z", ".tar").
std::string ArchiveEnding(ArchiveKind kind);

}  // namespace platform::testing
