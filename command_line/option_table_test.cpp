// SPDX-License-Identifier: MIT
// Reading a command line against a table: values in both forms, flags, another spelling,
// operands, "-" and "--", and the one line for each way an argument can be wrong; the help of
// a table; numbers taken within their range.
#include "command_line/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace command_line {
namespace {

// What a read took: the options in the order taken, each with its value, and the operands.
struct Taken {
  // Each entry is the option's long name and, for one that takes a value, that value. "-h" is thus
  // recorded as "--help", and "--rows=255" as "--rows 255".
  std::vector<std::string> options;
  std::vector<std::string> operands;
  // What ReadArguments answered. The two lists keep whatever was taken before a wrong argument.
  std::string error;
};

// Reads against a table built anew for each call. The takes write into this function's locals by
// reference, so the table must not outlive the call.
Taken Read(const std::vector<std::string_view>& arguments) {
  Taken taken;
  int rows = 0;
  // -1 is no word's index, so a number in the record can only come from a successful TakeWord.
  int colours = -1;
  static constexpr std::string_view kColourWords[] = {"off", "on", "auto"};
  const Option table[] = {
      {"--rows", "", "N", "rows",
       [&](std::string_view v) {
         // The record is made from the number that was set, not from the text. The error goes back
         // unchanged, and ReadArguments puts the option in front of it.
         std::string error = TakeNumber(v, 25, 255, rows);
         if (error.empty()) taken.options.push_back("--rows " + std::to_string(rows));
         return error;
       }},
      {"--png", "", "OUT", "picture",
       [&](std::string_view v) {
         taken.options.push_back("--png " + std::string(v));
         return std::string();
       }},
      {"--help", "-h", "", "help",
       [&](std::string_view v) {
         // The value is joined without a space: it must be empty for an option that takes none,
         // and a stray one would make the record differ from "--help".
         taken.options.push_back("--help" + std::string(v));
         return std::string();
       }},
      {"--bad", "", "", "refuses", [&](std::string_view) { return std::string("is refused"); }},
      {"--ice", "", "WHEN", "colours",
       [&](std::string_view v) {
         std::string error = TakeWord(v, kColourWords, colours);
         if (error.empty()) taken.options.push_back("--ice " + std::to_string(colours));
         return error;
       }},
  };
  taken.error = ReadArguments(arguments, table, [&](std::string_view operand) {
    // An operand's answer is the whole line, with nothing put before it, unlike the answer of an
    // option's take.
    if (operand == "refused") return std::string("the operand is refused");
    taken.operands.emplace_back(operand);
    return std::string();
  });
  return taken;
}

TEST(OptionTable, OptionsAndOperandsAreTakenInOrder) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::vector<std::string> options;
    std::vector<std::string> operands;
  };
  // Only the first '=' parts name from value, so "--png=x=y.png" gives "x=y.png". Only the first
  // "--" is dropped: in {"--", "--rows", "-h", "--"} the last one is an operand like the two
  // before it.
  const std::vector<Case> cases = {
      {{}, {}, {}},
      {{"a.ans"}, {}, {"a.ans"}},
      {{"--rows", "30", "a.ans"}, {"--rows 30"}, {"a.ans"}},
      {{"--rows=255", "a.ans"}, {"--rows 255"}, {"a.ans"}},
      {{"a.ans", "--png", "-", "b"}, {"--png -"}, {"a.ans", "b"}},
      {{"--png=x=y.png"}, {"--png x=y.png"}, {}},
      {{"--png", "--rows"}, {"--png --rows"}, {}},  // a value may begin with a dash
      {{"-h"}, {"--help"}, {}},
      {{"--help"}, {"--help"}, {}},
      {{"-"}, {}, {"-"}},
      {{"--", "--rows", "-h", "--"}, {}, {"--rows", "-h", "--"}},
      {{"x", "--", "-"}, {}, {"x", "-"}},
      {{"--ice", "off"}, {"--ice 0"}, {}},
      {{"--ice=on"}, {"--ice 1"}, {}},
      {{"--ice", "auto", "a"}, {"--ice 2"}, {"a"}},
  };
  for (const Case& c : cases) {
    // Names the arguments of the case in the message of a failed expectation, since the cases
    // share the same lines.
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const Taken taken = Read(c.arguments);
    EXPECT_EQ(taken.error, "");
    EXPECT_EQ(taken.options, c.options);
    EXPECT_EQ(taken.operands, c.operands);
  }
}

TEST(OptionTable, WhatIsWrongIsOneLineNamingIt) {
  // The message names the option as it was spelled but without its value: "--bogus=1" is reported
  // as "--bogus", and "-h=1" as "-h". Repeats count per table entry, so "--help" then "-h" is a
  // second giving. The take of "--png" accepts any text, so "needs a value" for an empty one has
  // to come from ReadArguments. 99999999999 does not fit a 32-bit int and still must get the range
  // message.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"-x", "a"}, "unknown option -x"},
      {{"--row", "30"}, "unknown option --row"},
      {{"---rows"}, "unknown option ---rows"},
      {{"--rows"}, "--rows needs a value"},
      {{"--rows="}, "--rows needs a value"},
      {{"--png", ""}, "--png needs a value"},
      {{"--rows", "10"}, "--rows must be a number from 25 to 255, not 10"},
      {{"--rows", "abc"}, "--rows must be a number from 25 to 255, not abc"},
      {{"--rows=256"}, "--rows must be a number from 25 to 255, not 256"},
      {{"--rows", "30x"}, "--rows must be a number from 25 to 255, not 30x"},
      {{"--rows", "+30"}, "--rows must be a number from 25 to 255, not +30"},
      {{"--rows", " 30"}, "--rows must be a number from 25 to 255, not  30"},
      {{"--rows", "99999999999"}, "--rows must be a number from 25 to 255, not 99999999999"},
      {{"--help=yes"}, "--help takes no value"},
      {{"-h=1"}, "-h takes no value"},
      {{"--rows", "30", "--rows", "40"}, "--rows is given twice"},
      {{"--help", "-h"}, "-h is given twice"},
      {{"--bad"}, "--bad is refused"},
      {{"--ice", "Auto"}, "--ice must be one of off, on, auto, not Auto"},
      {{"--ice", "o"}, "--ice must be one of off, on, auto, not o"},
      {{"--ice", "auto "}, "--ice must be one of off, on, auto, not auto "},
      {{"a", "refused", "--bogus"}, "the operand is refused"},
      {{"--", "refused"}, "the operand is refused"},
  };
  for (const auto& [arguments, error] : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_EQ(Read(arguments).error, error);
  }
}

TEST(OptionTable, ReadingStopsAtTheFirstWrongArgument) {
  // "--png x" and "b" would be taken if they were reached, so their absence below shows that
  // reading stopped. What came before "--bogus" is not undone.
  const Taken taken = Read({"a", "--rows", "30", "--bogus", "--png", "x", "b"});
  EXPECT_EQ(taken.error, "unknown option --bogus");
  EXPECT_EQ(taken.options, std::vector<std::string>{"--rows 30"});
  EXPECT_EQ(taken.operands, std::vector<std::string>{"a"});
}

TEST(OptionTable, AFlagIsSetOnlyWhenGiven) {
  for (const auto& [arguments, set] : std::vector<std::pair<std::vector<std::string_view>, bool>>{
           {{}, false}, {{"--quiet"}, true}, {{"-q"}, true}, {{"x"}, false}}) {
    // Flag keeps a reference to this variable and only the option's being given sets it, so each
    // case needs a fresh false.
    bool quiet = false;
    const Option table[] = {Flag("--quiet", "-q", "say nothing", quiet)};
    // The operand function accepts everything, so "x" tests the untouched flag and not an error.
    EXPECT_EQ(ReadArguments(arguments, table, [](std::string_view) { return std::string(); }), "");
    EXPECT_EQ(quiet, set) << testing::PrintToString(arguments);
  }
}

TEST(OptionTable, AnOptionThatGoesAloneIsRefusedWithOthers) {
  const std::vector<std::string_view> alone = {"--help"};
  const std::vector<std::string_view> withOthers = {"--help", "x"};
  EXPECT_EQ(GoesAlone(alone, "--help", true), "");
  // The arguments do contain "--help" here, yet the answer is empty: the function goes by given,
  // not by a search of its own.
  EXPECT_EQ(GoesAlone(withOthers, "--help", false), "");
  EXPECT_EQ(GoesAlone(withOthers, "--help", true), "--help takes no other arguments");
}

TEST(OptionTable, HelpPutsEachOptionSHelpInOneColumn) {
  // Fills the take field; only the texts of the entries matter for the help.
  const auto none = [](std::string_view) { return std::string(); };
  const Option table[] = {
      {"--rows", "", "N", "screen rows", none},
      {"--help", "-h", "", "the help", none},
      {"--png", "", "OUT.png", "a picture\nin a file", none},
      {"--very-long-name", "", "VALUE", "on a line\nof its own", none},
  };
  // The help starts after 16 characters. "  --rows N" has 10 and gets 6 spaces; "  --png OUT.png"
  // has 15 and still fits with one. "  --very-long-name VALUE" has 24, so its help begins on the
  // next line, at the same column.
  EXPECT_EQ(OptionHelp(table),
            "  --rows N      screen rows\n"
            "  -h, --help    the help\n"
            "  --png OUT.png a picture\n"
            "                in a file\n"
            "  --very-long-name VALUE\n"
            "                on a line\n"
            "                of its own\n");
}

}  // namespace
}  // namespace command_line
