// SPDX-License-Identifier: MIT
// The options file: sound files and what they set, each section read by its own program, every
// way a line can be wrong with its line number (what the line holds shown escaped), where the
// file is, and files that cannot be read.
#include "command_line/options_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dos_test_tree.h"

namespace command_line {
namespace {

using platform::testing::TempTree;

// What a section set: the options taken, in order, with their values.
struct Read {
  // An entry is added only once its value was accepted, so a refused line leaves no trace here.
  std::vector<std::string> taken;
  // For a sound text the line stays 0 and the reason empty, which is what Failed() looks at.
  OptionsFileError error;
};

// Builds a small option table afresh for each call, so nothing set by one case carries over to the
// next. The entries capture locals by reference, so the table must not outlive the call; only the
// returned Read does.
Read ReadText(std::string_view text, std::string_view section = kTermshowSection) {
  Read read;
  int baud = 0;
  bool scroll = false;
  static constexpr std::string_view kWords[] = {"off", "on", "auto"};
  int ice = 0;
  // The empty string it returns is how an option's reader says the value was taken, so "return
  // note(...)" both records and accepts.
  const auto note = [&read](std::string what) {
    read.taken.push_back(std::move(what));
    return std::string();
  };
  const Option table[] = {
      {"--baud", "", "N", "",
       [&](std::string_view v) {
         // The number is put into baud before the note is made, so "--baud=2400" and "--baud 2400"
         // are both recorded as "--baud 2400".
         std::string error = TakeNumber(v, 300, 115200, baud);
         return error.empty() ? note("--baud " + std::to_string(baud)) : error;
       }},
      {"--ice", "", "WHEN", "",
       [&](std::string_view v) {
         // TakeWord stores the index of the word, so "auto" sets ice to 2 and kWords[2] gives the
         // word back for the record.
         std::string error = TakeWord(v, kWords, ice);
         return error.empty() ? note("--ice " + std::string(kWords[ice])) : error;
       }},
      {"--font", "", "FONT", "",
       [&](std::string_view v) { return note("--font " + std::string(v)); }},
      {"--scroll", "", "", "",
       [&](std::string_view) {
         // The value is ignored here: "--scroll yes" has to be refused before this reader is
         // called, as it would accept anything.
         scroll = true;
         return note("--scroll");
       }},
      Flag("--help", "-h", "", scroll),
  };
  // Only the long name is listed, yet "-h" must be refused too, which works because the table's
  // entry ties the short name to --help.
  static constexpr std::string_view kRefused[] = {"--help"};
  read.error = ReadOptionsText(text, section, table, kRefused);
  return read;
}

// The CRLF case also covers trimming: "  --ice \t auto  \r" must come out as "--ice auto", without
// the blanks around the value or the carriage return.
TEST(OptionsFile, SoundLinesSetTheirOptionsInOrder) {
  const struct {
    std::string_view text;
    std::vector<std::string> taken;
  } cases[] = {
      {"", {}},
      {"\n\n   \n\t\n", {}},
      {"# a comment\n  # an indented one --baud 1\n", {}},
      {"--baud 2400\n--scroll\n", {"--baud 2400", "--scroll"}},
      {"--baud=2400", {"--baud 2400"}},
      {"  --ice \t auto  \r\n--scroll\r\n", {"--ice auto", "--scroll"}},
      // The value is the rest of the line, blanks inside it kept.
      {"--font /usr/share/my fonts/a b.psf  \n", {"--font /usr/share/my fonts/a b.psf"}},
      {"--font=#hash.psf\n", {"--font #hash.psf"}},
      // Lines before any section line and those of [termshow] are termshow's.
      {"--scroll\n[termshow-render]\n--baud 300\n--bogus\n[ termshow ]\n--ice on\n",
       {"--scroll", "--ice on"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const Read read = ReadText(c.text);
    EXPECT_FALSE(read.error.Failed()) << read.error.reason;
    // The whole vector is compared, so an option that is missing, extra or out of order fails the
    // case.
    EXPECT_EQ(read.taken, c.taken);
  }
}

TEST(OptionsFile, EachProgramReadsOnlyItsOwnSection) {
  // Both sections are opened twice in effect, so a reader that stops at the end of its first
  // stretch would lose "--ice on" or "--font x".
  const std::string_view text =
      "--scroll\n[termshow-render]\n--baud 1200\n[termshow]\n--ice on\n[termshow-render]\n"
      "--font x\n";
  EXPECT_EQ(ReadText(text, kRenderSection).taken,
            (std::vector<std::string>{"--baud 1200", "--font x"}));
  EXPECT_EQ(ReadText(text, kTermshowSection).taken,
            (std::vector<std::string>{"--scroll", "--ice on"}));
}

TEST(OptionsFile, AWrongLineIsNamedByItsNumberWithTheReason) {
  const struct {
    std::string_view text;
    size_t line;
    std::string reason;
  } cases[] = {
      {"--bogus\n", 1, "unknown option --bogus"},
      {"# fine\n\n--scroll\n--bogus 3\n", 4, "unknown option --bogus"},
      {"scroll\n", 1,
       "not an option: scroll (a line holds one option as the command line gives it)"},
      {"/home/art\n", 1,
       "not an option: /home/art (a line holds one option as the command line gives it)"},
      {"--\n", 1, "not an option: -- (a line holds one option as the command line gives it)"},
      {"--baud\n", 1, "--baud needs a value"},
      {"--baud=\n", 1, "--baud needs a value"},
      {"--baud fast\n", 1, "--baud must be a number from 300 to 115200, not fast"},
      {"--baud 2400 9600\n", 1, "--baud must be a number from 300 to 115200, not 2400 9600"},
      {"--ice sometimes\n", 1, "--ice must be one of off, on, auto, not sometimes"},
      {"--scroll yes\n", 1, "--scroll takes no value"},
      {"--scroll=\n", 1, "--scroll takes no value"},
      {"--scroll\n--scroll\n", 2, "--scroll is given twice"},
      {"--baud 300\n[termshow-render]\n[termshow]\n--baud=600\n", 4, "--baud is given twice"},
      {"--help\n", 1, "--help is no setting: give it on the command line"},
      {"-h\n", 1, "-h is no setting: give it on the command line"},
      {"--scroll\n[termshw]\n", 2,
       "unknown section [termshw]: the sections are [termshow] and [termshow-render]"},
      // A section line of an unknown section is wrong whichever section is read.
      {"[termshow-render]\n--bogus\n[]\n", 3,
       "unknown section []: the sections are [termshow] and [termshow-render]"},
      {"--scroll\r\n--bogus\r\n", 2, "unknown option --bogus"},
      {"--sc\x1b[2Jroll", 1, "unknown option --sc\\033[2Jroll"},
      {"[\x1b]0;x\a]\n", 1,
       "unknown section [\\033]0;x\\a]: the sections are [termshow] and [termshow-render]"},
      {"caf\xc3\xa9\x07\n", 1,
       "not an option: caf\xc3\xa9\\a (a line holds one option as the command line gives it)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const Read read = ReadText(c.text);
    EXPECT_EQ(read.error.line, c.line);
    EXPECT_EQ(read.error.reason, c.reason);
  }
}

TEST(OptionsFile, ItIsUnderXdgConfigHomeOrElseUnderHome) {
  EXPECT_EQ(OptionsFilePath("/x/cfg", "/home/a"), "/x/cfg/termshow/options");
  EXPECT_EQ(OptionsFilePath(nullptr, "/home/a"), "/home/a/.config/termshow/options");
  // A relative or empty XDG_CONFIG_HOME is ignored, as the base directory rules say.
  EXPECT_EQ(OptionsFilePath("cfg", "/home/a"), "/home/a/.config/termshow/options");
  // An empty value is not an absolute path, so it falls back to HOME just as an unset one does.
  EXPECT_EQ(OptionsFilePath("", "/home/a"), "/home/a/.config/termshow/options");
  // The empty path is passed on to ReadOptionsFileAt, which takes it as no file at all.
  EXPECT_EQ(OptionsFilePath(nullptr, nullptr), "");
  // An empty HOME counts as unset; otherwise the answer would be a path starting at the root
  // folder.
  EXPECT_EQ(OptionsFilePath(nullptr, ""), "");
}

TEST(OptionsFile, AFileThatIsNotThereSaysNothingAndOneThatCannotBeReadIsSaidOnce) {
  TempTree tree;
  const std::string& root = tree.Root();
  // Only the message for standard error is kept; which options were taken is dropped.
  const auto read = [](const std::string& path) {
    return ReadOptionsFileAt(path, [](std::string_view text) { return ReadText(text).error; });
  };
  EXPECT_EQ(read(""), "");
  EXPECT_EQ(read(root + "/none"), "");
  // Here the folder itself is missing, not just the file, and that is equally no error.
  EXPECT_EQ(read(root + "/none/options"), "");
  tree.File("good", "--scroll\n");
  EXPECT_EQ(read(root + "/good"), "");
  tree.File("bad", "--scroll\n\n--bogus\n");
  // The blank second line is counted, hence 3.
  EXPECT_EQ(read(root + "/bad"), root + "/bad:3: unknown option --bogus");
  tree.File("hostile", "--\x1b]0;x\a\n");
  EXPECT_EQ(read(root + "/hostile"), root + "/hostile:1: unknown option --\\033]0;x\\a");
  tree.Directory("folder");
  EXPECT_EQ(read(root + "/folder"), root + "/folder: is not a regular file");
  // A FIFO is refused without waiting for a writer.
  tree.Fifo("fifo");
  EXPECT_EQ(read(root + "/fifo"), root + "/fifo: is not a regular file");
  // One byte over the limit, and all of it a single comment line, so nothing but the size can
  // cause the refusal.
  tree.File("large", std::string(kMaxOptionsFileBytes + 1, '#'));
  EXPECT_EQ(read(root + "/large"), root + "/large: is larger than 64 KiB");
}

TEST(OptionsFile, BehindAFolderThatMayNotBeSearchedThereIsNoneButAnUnreadableOneIsSaid) {
  // Root passes permission checks, so the reads must run as another user, and only root can switch
  // to one.
  if (!platform::testing::RunningAsRoot()) GTEST_SKIP() << "needs root to run as nobody";
  TempTree tree;
  tree.Directory("closed", 0700);  // as another user's HOME is to a program run as nobody
  // The line is wrong on purpose: if the file were read after all, the answer would hold an error
  // instead of being empty.
  tree.File("closed/options", "--bogus\n");
  // This file lies in a folder that can be searched but has no permission bits itself, so it is
  // known to exist and the failure must be told.
  tree.File("secret", "--scroll\n", 0);
  const std::string& root = tree.Root();
  // Both answers are joined into one string because the call hands back a single one; the brackets
  // keep an empty answer visible.
  const std::string answer = platform::testing::RunUnprivileged([root] {
    const auto read = [](const std::string& path) {
      return ReadOptionsFileAt(path, [](std::string_view text) { return ReadText(text).error; });
    };
    return "closed=[" + read(root + "/closed/options") + "] secret=[" + read(root + "/secret") +
           "]";
  });
  // The same lack of permission gives silence on the way to a file and a message at the file
  // itself.
  EXPECT_EQ(answer, "closed=[] secret=[" + root + "/secret: cannot be read: Permission denied]");
}

}  // namespace
}  // namespace command_line
