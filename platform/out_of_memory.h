// SPDX-License-Identifier: MIT
// How a program ends when memory runs out: exit status 1 and the one line "PROGRAM: out of
// memory" on standard error, never an abort. A std::bad_alloc that reaches main is caught
// there (the stack unwound, the terminal given back by its owner); one that ends in
// std::terminate (thrown through a function that may not throw) is met by the handler below.
#pragma once

namespace platform {

// Makes std::terminate on a std::bad_alloc end the program as memory's end does: first
// giveBack (when not null; it may only make async-signal-safe calls), then the line and exit
// status 1. Any other cause goes on to the handler that was there before. program names the
// program in the line and must outlive the process (a string literal).
void EndOnOutOfMemory(const char* program, void (*giveBack)());

// Writes "PROGRAM: out of memory" on standard error, allocating nothing; the program named
// by EndOnOutOfMemory.
void SayOutOfMemory();

}  // namespace platform
