// SPDX-License-Identifier: MIT
// Reading the rest of an open stream where it lies: when a stream (a file opened for reading,
// or standard input) is a regular file, its bytes from where it stands to its end are read at
// offsets counted from there, without moving it; any other stream can only be read through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

namespace platform {

// The bytes of a regular file from where its stream stands to its end.
struct RegularFileRest {
  int fd = -1;
  int64_t start = 0;   // the stream's position in the file
  uint64_t bytes = 0;  // from start to the file's end
};

// Whether the stream is a regular file.
bool IsRegularFile(std::FILE* file);

// The rest of a regular file; nothing for any other stream, or one that stands past its end.
std::optional<RegularFileRest> RestOfRegularFile(std::FILE* file);

// Reads buffer.size() bytes at offset from rest.start, fewer at the file's end or on an error
// (then *error is its errno; it stays as it is otherwise). Answers the bytes read.
size_t ReadRestAt(const RegularFileRest& rest, uint64_t offset, std::span<uint8_t> buffer,
                  int* error);

}  // namespace platform
