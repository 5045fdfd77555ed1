// Writing to a host descriptor the way DOS handle 1 must when standard output is redirected:
// every byte unchanged, the count the descriptor really took, and no SIGPIPE: a closed pipe
// gives a short count instead of ending the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Writes the bytes to fd, going on after partial writes and interruptions; answers how many
// were written before the end or the first error (a full disk, a closed pipe).
size_t WriteWithoutSigpipe(int fd, std::span<const uint8_t> bytes);

}  // namespace platform
