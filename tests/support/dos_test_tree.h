// SPDX-License-Identifier: MIT
// Test support for the DOS file services: a temporary host folder that tests fill with
// every kind of entry (TempTree), a headless machine whose drive C: is rooted there, a lister
// that runs find-first/find-next to the end, and a way to run checks as an unprivileged user when
// the tests run as root (root may read and write everything, so permission checks need another user
// to mean anything).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_file_system.h"
#include "platform/machine.h"
#include "platform/terminal/headless_front_end.h"
#include "tests/support/temp_tree.h"

namespace platform::testing {

// One entry as a search shows it.
struct Listed {
  std::string name;
  uint8_t attributes = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t size = 0;
};

// Runs a search to its end (at most a million entries); the DOS error of the first call
// that failed is put in *error.
std::vector<Listed> ListAll(DosFileSystem& dos, std::string_view pattern, uint8_t attributes,
                            uint16_t* error = nullptr);
std::vector<std::string> NamesOf(const std::vector<Listed>& listed);
std::map<std::string, Listed> ByName(const std::vector<Listed>& listed);

// The whole content of a file read through the DOS services (open, reads of 4096 bytes, close,
// whose failure is a test failure); "<error N>" with the open's error number, also put in
// *error, when it cannot be opened.
std::string ReadWhole(DosFileSystem& dos, const std::string& path, uint16_t* error = nullptr);

// The seconds since 1970 of a local date and time.
int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second);

// A headless machine with C: rooted at a folder.
struct DosMachine {
  explicit DosMachine(const std::string& root, const std::string& start = "");
  explicit DosMachine(const MachineConfig& config);
  HeadlessFrontEnd front;
  Machine machine;
  DosFileSystem& Dos() { return machine.Dos(); }
};

// What a tree is on disk, entry by entry: for each path relative to the root ("" for the
// root itself) its kind and mode, size, link count, modification, change and (but for links)
// access times, and the contents of files under 1 MiB.
struct TreeSnapshot {
  std::map<std::string, std::string> entries;
};
TreeSnapshot TakeSnapshot(const std::string& root);

// Runs body as the user "nobody" in a child process when the tests run as root (as the
// current user otherwise) and answers the text body produced, or a line saying why it could
// not run.
std::string RunUnprivileged(const std::function<std::string()>& body);
bool RunningAsRoot();

}  // namespace platform::testing
