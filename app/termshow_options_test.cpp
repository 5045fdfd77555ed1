// SPDX-License-Identifier: MIT
// termshow's options as the program settles them: --canvas and --columns into the viewer's
// options, and a page's iCE colours as each file says unless --ice is given on the command line
// or in the options file.
#include "app/termshow_options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace app {
namespace {

struct Settled {
  std::string error;
  TermshowOptions options;
};

// The options of a command line over an options file's termshow section, as main settles them.
Settled Settle(const std::vector<std::string_view>& arguments, std::string_view fileText = "") {
  Settled s;
  if (!fileText.empty()) {
    const command_line::OptionsFileError error = ReadTermshowOptionsText(fileText, s.options);
    if (error.Failed()) s.error = error.reason;
  }
  if (s.error.empty()) s.error = ReadTermshowOptions(arguments, s.options);
  return s;
}

TEST(TermshowOptions, CanvasTakesICEColoursFromEachFileUnlessIceIsGivenAnywhere) {
  using sauce::IceChoice;
  const struct {
    std::vector<std::string_view> arguments;
    std::string_view file;
    bool canvas;
    int columns;
    IceChoice ice;
  } cases[] = {
      {{}, "", false, 0, IceChoice::kOff},
      {{"--canvas"}, "", true, 0, IceChoice::kAuto},
      {{"--canvas", "--ice", "off"}, "", true, 0, IceChoice::kOff},
      {{"--ice=on", "--canvas"}, "", true, 0, IceChoice::kOn},
      {{"--canvas", "--columns", "160"}, "", true, 160, IceChoice::kAuto},
      {{"--canvas"}, "--ice off\n", true, 0, IceChoice::kOff},
      {{}, "--canvas\n--columns 100\n", true, 100, IceChoice::kAuto},
      {{"--ice", "on"}, "--canvas\n", true, 0, IceChoice::kOn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments) + " over " + std::string(c.file));
    const Settled s = Settle(c.arguments, c.file);
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.options.viewer.canvas, c.canvas);
    EXPECT_EQ(s.options.viewer.columns, c.columns);
    EXPECT_EQ(s.options.viewer.ice, c.ice);
  }
}

TEST(TermshowOptions, ColumnsAreOneTo4096AndNeedCanvas) {
  EXPECT_EQ(Settle({"--columns", "80"}).error, "--columns needs --canvas");
  EXPECT_NE(Settle({"--canvas", "--columns", "0"}).error, "");
  EXPECT_NE(Settle({"--canvas", "--columns", "4097"}).error, "");
  EXPECT_EQ(Settle({"--canvas", "--columns", "4096"}).error, "");
  EXPECT_EQ(Settle({"--canvas", "--columns", "1"}).error, "");
}

}  // namespace
}  // namespace app
