// SPDX-License-Identifier: MIT
// Memory's end met in std::terminate: a std::bad_alloc thrown through a function that may not
// throw ends the process with status 1, the terminal's give-back first, then the one line;
// any other exception still ends it as before.
#include "platform/out_of_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace platform {
namespace {

void GiveBack() {
  constexpr char kSaid[] = "given back\n";
  if (::write(STDERR_FILENO, kSaid, sizeof kSaid - 1) < 0) std::abort();
}

// Calls thrower from a function that may not throw: what it throws ends in std::terminate.
void CallPastNoexcept(void (*thrower)()) noexcept {
  thrower();
}

TEST(OutOfMemoryDeathTest, ABadAllocInTerminateGivesBackThenSaysOneLineAndEndsWith1) {
  EXPECT_EXIT(
      {
        EndOnOutOfMemory("prog", GiveBack);
        CallPastNoexcept([] { throw std::bad_alloc(); });
      },
      testing::ExitedWithCode(1), "^given back\nprog: out of memory\n$");
  EXPECT_EXIT(
      {
        EndOnOutOfMemory("prog", nullptr);
        CallPastNoexcept([] { throw std::bad_array_new_length(); });
      },
      testing::ExitedWithCode(1), "^prog: out of memory\n$");
}

TEST(OutOfMemoryDeathTest, AnyOtherEndInTerminateIsLeftToTheHandlerBefore) {
  EXPECT_EXIT(
      {
        EndOnOutOfMemory("prog", GiveBack);
        CallPastNoexcept([] { throw std::runtime_error("else"); });
      },
      testing::KilledBySignal(SIGABRT), "terminate called after throwing");
}

}  // namespace
}  // namespace platform
