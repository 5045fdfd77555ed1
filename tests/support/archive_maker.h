// SPDX-License-Identifier: MIT
// Test support: archives made in memory from a list of members: with libarchive's writer zip,
// zip with traditional encryption, tar, tar.gz and 7z; LHA (.lzh), which libarchive does not
// write, byte by byte as its DOS packers wrote it. Member paths use '/'; a path ending in '/'
// is a folder entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

enum class ArchiveKind { kZip, kEncryptedZip, kTarGz, kSevenZip, kTar, kLha };

struct ArchiveMember {
  std::string path;
  std::string bytes;
  int64_t mtime = 0;  // seconds since 1970; 0: 1 January 1994, noon UTC
};

// The archive's bytes; a failure of the writer throws with its message.
std::string MakeArchive(ArchiveKind kind, const std::vector<ArchiveMember>& members);

// The file name ending of a kind (".zip", ".tar.gz", ".7z", ".tar", ".lzh").
std::string ArchiveEnding(ArchiveKind kind);

}  // namespace platform::testing
