// SPDX-License-Identifier: MIT
// Writing to a host descriptor the way DOS handle 1 must when standard output is redirected:
// every byte unchanged, the count the descriptor really took, and no SIGPIPE or SIGXFSZ: a
// closed pipe, or a file that has reached the process's file size limit, gives a short count
// instead of ending the program, as a full disk does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace platform {

// Writes the bytes to fd, going on after partial writes and interruptions; answers how many
// were written before the end or the first error (a full disk, a closed pipe, the file size
// limit).
//
// waitWritable, when given, is called before each write and returns once fd can take more
// (it may end the process meanwhile); the bytes then go at most PIPE_BUF at a time, which a
// pipe that has room takes without blocking, so that a reader that stops reading never holds
// the program in a write it cannot leave.
size_t WriteWithoutSignals(int fd, std::span<const uint8_t> bytes,
                           const std::function<void()>& waitWritable = {});

}  // namespace platform
