// SPDX-License-Identifier: MIT
// Test and benchmark support: a temporary folder under /tmp that a test fills with every kind
// of entry and that is removed with everything in it at the end, whatever its permissions.
// Paths given to it are relative to its root; a failure to make an entry throws, with the
// entry and the host's reason.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::testing {

class TempTree {
 public:
  // The root is /tmp/<prefix>XXXXXX, its last six characters random letters and digits. A
  // prefix of two letters gives a name that is a DOS name as it is, once upper-cased.
  explicit TempTree(std::string_view prefix = "termshow-");
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

  void Directory(const std::string& relative, mode_t mode = 0755) const;
  void File(const std::string& relative, const std::string& contents, mode_t mode = 0644) const;
  void Link(const std::string& target, const std::string& relative) const;
  void Fifo(const std::string& relative) const;
  void Socket(const std::string& relative) const;
  // Sets the modification (and access) time in seconds since 1970.
  void SetTime(const std::string& relative, int64_t seconds) const;
  // A chain of nested directories of the given name; answers the relative path of the last.
  std::string Chain(const std::string& from, const std::string& name, int levels) const;

 private:
  std::string root_;
};

}  // namespace platform::testing
