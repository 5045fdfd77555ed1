// SPDX-License-Identifier: MIT
// Whether an output is a terminal: a pseudo-terminal's device is; a regular file, /dev/null, a
// FIFO (asked without opening it, so without waiting for a reader), a directory and a missing
// path are not.
#include "render/output_target.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <string>

#include "tests/support/temp_tree.h"

namespace {

TEST(OutputTarget, OnlyATerminalDeviceIsATerminal) {
  int master = -1;
  int slave = -1;
  std::array<char, 256> name{};
  ASSERT_EQ(::openpty(&master, &slave, name.data(), nullptr, nullptr), 0);
  EXPECT_TRUE(render::IsTerminalOutput(name.data())) << name.data();
  ::close(slave);
  ::close(master);

  platform::testing::TempTree tree;
  tree.File("a.png", "x");
  tree.Fifo("fifo");
  tree.Directory("folder");
  for (const std::string& path : {tree.Path("a.png"), std::string("/dev/null"), tree.Path("fifo"),
                                  tree.Path("folder"), tree.Path("missing")})
    EXPECT_FALSE(render::IsTerminalOutput(path)) << path;
}

}  // namespace
