// SPDX-License-Identifier: MIT
// Names shown in a visible form: every hostile name as ls -b shows it, each shown form one line
// of printable characters, and the option table's messages that echo an argument showing it so.
#include "command_line/shown_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line/option_table.h"
#include "tests/support/hostile_files.h"

namespace command_line {
namespace {

TEST(ShownName, HostileNamesAreEscapedAsLsDoesAndPrintableTextIsKept) {
  for (const auto& [what, name, shown] : testsupport::HostileNames()) {
    SCOPED_TRACE(what);
    EXPECT_EQ(ShownName(name), shown);
    for (const char c : ShownName(name)) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << int{byte};
    }
  }
  EXPECT_EQ(ShownName(""), "");
  EXPECT_EQ(ShownName(std::string("nul\0byte", 8)), "nul\\000byte");
  // Every byte alone: the printable ASCII ones kept, every other one escaped.
  for (int b = 0; b < 256; ++b) {
    const std::string shown = ShownName(std::string(1, static_cast<char>(b)));
    if (b >= 0x20 && b < 0x7f && b != '\\')
      EXPECT_EQ(shown, std::string(1, static_cast<char>(b))) << b;
    else
      EXPECT_EQ(shown.front(), '\\') << b;
  }
  // The last character of each length, and the first beyond the last code point.
  EXPECT_EQ(ShownName("\xc2\xa0\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf"),
            "\xc2\xa0\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf");
  EXPECT_EQ(ShownName("\xf4\x90\x80\x80"), "\\364\\220\\200\\200");
}

TEST(ShownName, TheOptionTablesMessagesShowTheArgumentsTheyEcho) {
  int number = 0;
  int word = 0;
  std::string operand;
  static constexpr std::string_view kWords[] = {"off", "on"};
  const Option table[] = {
      Number("--rows", "N", "rows", 25, 255, number),
      Choice("--ice", "WORD", "ice", kWords, word),
  };
  const auto read = [&](std::vector<std::string_view> arguments) {
    operand.clear();
    return ReadArguments(arguments, table, OneOperand("empty", "a second FILE: ", operand));
  };
  for (const auto& [what, name, shown] : testsupport::HostileNames()) {
    SCOPED_TRACE(what);
    const std::string option = "--" + name;
    EXPECT_EQ(read({option}), "unknown option --" + shown);
    EXPECT_EQ(read({"--rows", name}), "--rows must be a number from 25 to 255, not " + shown);
    const std::string given = "--ice=" + name;
    EXPECT_EQ(read({given}), "--ice must be one of off, on, not " + shown);
    EXPECT_EQ(read({"first", name}), "a second FILE: " + shown);
    // The operand itself is taken as it is: only what is said of it is escaped.
    EXPECT_EQ(read({name}), "");
    EXPECT_EQ(operand, name);
  }
}

}  // namespace
}  // namespace command_line
