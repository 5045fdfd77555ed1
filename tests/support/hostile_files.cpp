// SPDX-License-Identifier: MIT
// The hostile file contents shared by the headless and the end-to-end tests.
#include "tests/support/hostile_files.h"

namespace testsupport {

// Builds two tables of test data in memory, file contents and file names, each entry labelled with
// a phrase saying what it holds. Both are made afresh and returned by value on each call, so a
// caller may change its copy freely. The repeating helper makes the entries that are too long to
// write out, some of them over a megabyte, and reserves the full length first so that appending
// does not reallocate.
std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i)
    text += piece;
  return text;
}

// Literals are cut after some hex escapes because \x takes every hex digit that follows: "\x9b"
// "c" is two bytes, while "\x9bc" would be one escape out of range. Keep these cuts when editing.
std::vector<HostileFile> HostileFiles() {
  return {
      {"title and clipboard strings",
       "\x1b]0;OWNED\x07\x1b]2;OWNED\x1b\\\x1b]52;c;b3duZWQ=\x1b\\\x1b]52;p;?\x07"
       "\x1b]4;1;rgb:ff/00/00\x07\x1b]10;?\x07\x1b]50;fixed\x07\x1b]8;;file:///etc\x1b\\"},
      {"device control strings",
       "\x1bP1$qm\x1b\\\x1bP+q544e\x1b\\\x1bPtmux;\x1b\x1b]0;OWNED\x07\x1b\\\x1b_apc\x1b\\\x1b^"
       "pm\x1b\\"},
      {"status, position and attribute requests",
       "\x1b[5n\x1b[6n\x1b[?6n\x1b[c\x1b[>c\x1b[=c\x1b[18t\x1b[21t\x1b[14t\x1b[?996n\x1b[>q"
       "\x1b[?1$p\x1bZ"},
      {"mode changes",
       "\x1b[?1049h\x1b[?47h\x1b[?1047h\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1005h\x1b[?1006h"
       "\x1b[?1015h\x1b[?2004h\x1b[?1004h\x1b[?25l\x1b[?12h\x1b[4h\x1b[20h\x1b[?1h\x1b=\x1b[?3h"
       "\x1b[?5h\x1b[?6h\x1b[?7l\x1b[?69h\x1b[2;10r\x1b[>1u\x1b[>4;2m"},
      {"full and soft resets, character sets and saved cursors",
       "\x1b"
       "c\x1b[!p\x1b"
       "7\x1b"
       "8\x1b#8\x1b(0\x1b)0\x0e\x1b*0\x1bn\x1b%G"},
      {"8-bit controls",
       "\x1b[0m\x9b?1049h\x9d"
       "0;OWNED\x07\x90q\x9c\x9b"
       "6n\x9b"
       "c\x84\x85\x8d\x8e\x8f\x9e\x9f\x9a"},
      {"key reassignments",
       "\x1b[0;59;\"dir\";13p\x1b[65;66p\x1b[\"y\";\"n\"p\x1b[0;68;\"\x1b[6n\";13p\x1b[13;\"rm -rf "
       "/\";13p"},
      {"a huge parameter list", "\x1b[" + Repeat("99999;", 200000) + "m\x1b[" +
                                    Repeat("1", 100000) + "A\x1b[" + Repeat(";", 300000) + "H"},
      {"megabytes without a line end", "\x1b[0m" + Repeat("0123456789", 300000)},
      {"megabytes of unfinished sequences", Repeat("\x1b[?1049;1000;2004", 100000) + "\x1b]0;x"},
  };
}

// Bytes with a C escape show as that escape, other unprintable ones as three octal digits: 0x9b
// becomes \233. A C1 control is escaped byte by byte though it is valid UTF-8, while printable
// UTF-8 stays as it is. A backslash is doubled, so a typed \033 cannot pass for an escaped ESC.
std::vector<HostileName> HostileNames() {
  return {
      {"a title and a colour", "x\x1b]0;PWNED\x07\x1b[31m", "x\\033]0;PWNED\\a\\033[31m"},
      {"a line end", "two\nlines", "two\\nlines"},
      {"a return and an erase of the line", "ok\r\x1b[2K", "ok\\r\\033[2K"},
      {"tabs, backspaces, DEL and the other C0 controls", "a\t\b\x7f\x01\x1f\x0b\x0c",
       "a\\t\\b\\177\\001\\037\\v\\f"},
      {"a C1 control in UTF-8",
       "c1\xc2\x9b"
       "2J\xc2\x85",
       "c1\\302\\2332J\\302\\205"},
      {"8-bit controls",
       "raw\x9b"
       "31m\x9d"
       "0;x",
       "raw\\23331m\\2350;x"},
      {"bytes that are not UTF-8", "\xff\xfe overlong \xc0\xaf surrogate \xed\xa0\x80 cut \xe2\x94",
       "\\377\\376 overlong \\300\\257 surrogate \\355\\240\\200 cut \\342\\224"},
      {"a backslash", "back\\033slash", "back\\\\033slash"},
      {"printable UTF-8 and spaces", "caf\xc3\xa9 \xe2\x96\x91\xe2\x96\x92 \xf0\x9f\x8e\xa8 x",
       "caf\xc3\xa9 \xe2\x96\x91\xe2\x96\x92 \xf0\x9f\x8e\xa8 x"},
  };
}

}  // namespace testsupport
