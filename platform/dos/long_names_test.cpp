// SPDX-License-Identifier: MIT
// Long names: host names in code page 437 (UTF-8 to glyphs, everything else visible as '?'),
// and the long-name services of the DOS file system: the long name of each found entry, a
// found file opened without its name, and a directory's long path.
#include "platform/dos/long_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/dos_test_tree.h"

namespace platform {
namespace {

using testing::DosMachine;
using testing::TempTree;

TEST(DosLongNames, HostNamesBecomeCodePage437WithEveryUnshownCharacterAQuestionMark) {
  const struct {
    std::string host;
    std::string shown;
  } cases[] = {
      {"Plain Name.ANS", "Plain Name.ANS"},
      {"caf\xc3\xa9 na\xc3\xafve",
       "caf\x82 na\x8b"
       "ve"},
      {"\xe2\x96\x88\xe2\x96\x93\xe2\x96\x92\xe2\x96\x91", "\xdb\xb2\xb1\xb0"},
      {"\xe2\x98\xba\xe2\x99\xa5", "\x01\x03"},  // the glyphs of bytes 1 and 3
      {"\xc2\xa0x", "\xffx"},                    // no-break space
      {"a\x01"
       "b\x1b"
       "c\x7f"
       "d\td",
       "a?b?c?d?d"},                           // control bytes
      {"\xe9t\xe9", "?t?"},                    // Latin-1, not UTF-8
      {"\xc3", "?"},                           // cut short
      {"\xc0\xaf", "??"},                      // overlong
      {"\xed\xa0\x80", "???"},                 // a surrogate
      {"\xe6\xbc\xa2\xf0\x9f\x8e\xa8", "??"},  // characters the code page lacks
      {"\xc2\x9b"
       "2J",
       "?2J"},  // a C1 control
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cp437LongName(c.host), c.shown) << c.host;
}

TEST(DosLongNames, EachFoundEntryHasItsLongNameAndAFoundFileOpensWithoutItsName) {
  TempTree tree;
  tree.Directory("Art Packs");
  tree.File("Art Packs/zO-flyingEagleTutorial.ANS", "EAGLE");
  tree.File("Art Packs/PLAIN.ANS", "PLAIN");
  tree.Directory("Art Packs/Sub Folder");
  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
  FindRecord record;
  std::map<std::string, std::string> longNames;  // by DOS name
  std::map<std::string, std::string> contents;
  for (DosResult found = dos.FindFirst("C:\\ARTPAC~1\\*.*", 0x3F, record); found.Ok();
       found = dos.FindNext(record)) {
    const std::string name(record.Name());
    longNames[name] = dos.FoundLongName(record);
    if ((record.Attributes() & dos_attr::kDirectory) != 0) {
      // A directory is no file to open; "." and ".." are no host entries at all.
      const uint16_t expected =
          name.starts_with(".") ? dos_error::kFileNotFound : dos_error::kAccessDenied;
      EXPECT_EQ(dos.OpenFound(record).error, expected) << name;
      continue;
    }
    const auto opened = dos.OpenFound(record);
    ASSERT_TRUE(opened.Ok()) << name;
    std::array<uint8_t, 16> bytes{};
    const auto read = dos.Read(opened.value, bytes);
    ASSERT_TRUE(read.Ok());
    contents[name] = std::string(bytes.begin(), bytes.begin() + read.value);
    EXPECT_TRUE(dos.Close(opened.value).Ok());
  }
  EXPECT_EQ(longNames,
            (std::map<std::string, std::string>{{".", ""},
                                                {"..", ""},
                                                {"PLAIN.ANS", "PLAIN.ANS"},
                                                {"SUBFOL~1", "Sub Folder"},
                                                {"ZO-FLY~1.ANS", "zO-flyingEagleTutorial.ANS"}}));
  EXPECT_EQ(contents, (std::map<std::string, std::string>{{"PLAIN.ANS", "PLAIN"},
                                                          {"ZO-FLY~1.ANS", "EAGLE"}}));
  // A record that no search goes on for names nothing and opens nothing.
  EXPECT_EQ(dos.FoundLongName(record), "");
  EXPECT_EQ(dos.OpenFound(FindRecord{}).error, dos_error::kFileNotFound);
  EXPECT_EQ(dos.OpenFileCount(), 0u);
}

TEST(DosLongNames, ADirectorysLongPathIsItsHostNamesFromTheRoot) {
  TempTree tree;
  tree.Directory("Art Packs");
  tree.Directory("Art Packs/1996 caf\xc3\xa9");
  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
  EXPECT_EQ(dos.LongDirectoryPath("C:\\"), "C:\\");
  EXPECT_EQ(dos.LongDirectoryPath("C:\\ARTPAC~1\\"), "C:\\Art Packs\\");
  EXPECT_EQ(dos.LongDirectoryPath("C:\\ARTPAC~1"), "C:\\Art Packs");
  EXPECT_EQ(dos.LongDirectoryPath("C:\\ARTPAC~1\\1996CA~1\\"), "C:\\Art Packs\\1996 caf\x82\\");
  EXPECT_EQ(dos.LongDirectoryPath("C:\\NOWHERE\\"), "");
}

}  // namespace
}  // namespace platform
