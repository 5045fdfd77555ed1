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

// Builds whole archives in a string from a list of members. MakeArchive sends LHA to MakeLha,
// which lays out the bytes itself; the other kinds go through a libarchive writer whose output
// callback, Append, adds each block to the result. There the order matters: format and options
// first, then open, then a header and data per member, then close. Check turns libarchive's
// failure codes into exceptions.
constexpr int64_t kDefaultTime = 757425600;  // 1994-01-01 12:00 UTC

// Returning the full length tells libarchive that the whole block was taken; a smaller count would
// mean a partial write.
la_ssize_t Append(struct archive*, void* data, const void* buffer, size_t length) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), length);
  return static_cast<la_ssize_t>(length);
}

// libarchive's codes fall as they get worse, so ARCHIVE_WARN itself still passes and only failed
// or fatal results throw.
void Check(struct archive* a, int result) {
  if (result < ARCHIVE_WARN) {
    const char* message = archive_error_string(a);
    throw std::runtime_error(std::string("archive writer: ") + (message ? message : "failed"));
  }
}

// The CRC-16 of LHA (polynomial 0xA001, reflected, from 0).
uint16_t Crc16(const std::string& bytes) {
  // Each byte goes into the low half, then eight shifts follow: the single byte 0x01 gives 0xC0C1,
  // and empty input gives 0.
  uint16_t crc = 0;
  for (const char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint16_t>((crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1);
  }
  return crc;
}

// Lowest byte first: 21 in 4 bytes becomes 15 00 00 00 in hex.
void PutLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>(value >> (8 * i));
}

// An LHA archive of level-0 headers, as the DOS packers of the 1990s wrote them: files stored
// (-lh0-) under their paths with backslashes, folders as -lhd-, local time 1 January 1994 noon.
std::string MakeLha(const std::vector<ArchiveMember>& members) {
  // Time in the low word, 0x6000, and date in the high word, 0x1C21. A member's own mtime is not
  // used for LHA.
  constexpr uint32_t kDosTime = (12u << 11) | (((1994u - 1980u) << 9 | 1u << 5 | 1u) << 16);
  std::string out;
  for (const ArchiveMember& member : members) {
    const bool folder = !member.path.empty() && member.path.back() == '/';
    std::string name = member.path;
    for (char& c : name)
      if (c == '/') c = '\\';
    std::string header = folder ? "-lhd-" : "-lh0-";
    const auto size = static_cast<uint32_t>(folder ? 0 : member.bytes.size());
    PutLittle(header, size, 4);  // packed
    PutLittle(header, size, 4);  // original
    PutLittle(header, kDosTime, 4);
    header += static_cast<char>(folder ? 0x10 : 0x20);
    header += '\0';  // level 0
    header += static_cast<char>(name.size());
    header += name;
    PutLittle(header, folder ? 0 : Crc16(member.bytes), 2);
    // The sum, modulo 256, covers the header from the method to the CRC, so it is taken only once
    // all of those are in place.
    uint8_t sum = 0;
    for (const char c : header)
      sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    // The size leaves out itself and the checksum byte: 22 fixed bytes plus the name, so "a.txt"
    // gives 27. As it is one byte, a path may have at most 233 bytes.
    out += static_cast<char>(header.size());
    out += static_cast<char>(sum);
    out += header;
    if (!folder) out += member.bytes;
  }
  // A zero where the next header size would stand ends the archive; without members it is the only
  // byte.
  out += '\0';
  return out;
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
    case ArchiveKind::kLha:
      return ".lzh";
  }
  return {};
}

std::string MakeArchive(ArchiveKind kind, const std::vector<ArchiveMember>& members) {
  if (kind == ArchiveKind::kLha) return MakeLha(members);
  std::unique_ptr<struct archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                        archive_write_free);
  struct archive* a = writer.get();
  switch (kind) {
    case ArchiveKind::kZip:
      Check(a, archive_write_set_format_zip(a));
      break;
    case ArchiveKind::kEncryptedZip:
      Check(a, archive_write_set_format_zip(a));
      // The option names the zip format, so that format must be set first.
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
    case ArchiveKind::kLha:
      break;
  }
  std::string out;
  // Without this the last block could be padded with bytes that are not part of the archive.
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
      // archive_write_data answers a byte count, not a status, so a negative one is passed on as
      // fatal to throw with the writer's message.
      Check(a, ARCHIVE_FATAL);
    }
  }
  // Closing writes what the format keeps for the end, such as zip's central directory, so it must
  // come before the string is returned.
  Check(a, archive_write_close(a));
  return out;
}

}  // namespace platform::testing
