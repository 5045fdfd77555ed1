// SPDX-License-Identifier: MIT
// The terminate handler of memory's end: what it writes goes straight to descriptor 2.
#include "platform/out_of_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace platform {
namespace {

// Handles running out of memory where the stack can no longer unwind to main. EndOnOutOfMemory
// fills these globals, because a terminate handler takes no arguments, and OnTerminate later reads
// them to choose between its own exit and the saved handler.
const char* gProgram = "termshow";
void (*gGiveBack)() = nullptr;
std::terminate_handler gPrevious = nullptr;

void WriteAll(const char* text) {
  size_t length = std::strlen(text);
  while (length > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, length);
    // A short write resumes where it stopped; zero or an error gives up, so a dead descriptor
    // cannot hold up the exit.
    if (n <= 0) return;
    text += n;
    length -= size_t(n);
  }
}

bool EndedByBadAlloc() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return false;
  try {
    // Rethrowing lets the catch clauses test the type; derived types such as
    // std::bad_array_new_length match too.
    std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

[[noreturn]] void OnTerminate() {
  if (EndedByBadAlloc()) {
    if (gGiveBack != nullptr) gGiveBack();
    SayOutOfMemory();
    ::_exit(1);
  }
  if (gPrevious != nullptr) gPrevious();
  // A terminate handler must not return, so this covers both a null gPrevious and one that comes
  // back.
  std::abort();
}

}  // namespace

void EndOnOutOfMemory(const char* program, void (*giveBack)()) {
  gProgram = program;
  gGiveBack = giveBack;
  gPrevious = std::set_terminate(OnTerminate);
}

void SayOutOfMemory() {
  WriteAll(gProgram);
  WriteAll(": out of memory\n");
}

}  // namespace platform
