// SPDX-License-Identifier: MIT
// Terminal capabilities: what is decided from a terminfo entry and COLORTERM, and what the
// system's terminfo entries give for the terminals this program meets.
#include "platform/terminal/terminal_caps.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/pc/key_words.h"
#include "platform/terminal/terminal_keys.h"
#include "tests/support/hostile_files.h"

namespace platform {
namespace {

// Checks the two steps from a terminal type to its capabilities. The first tests give
// DeriveTerminalCaps entries built by hand with Entry, which says the cursor can be addressed,
// because a terminal without that is refused before anything else can be checked. The
// SystemTerminfo tests read the machine's own entries with LoadTerminfo and mostly pass them on to
// DeriveTerminalCaps, so they also cover what the reading gives. A type that is not installed
// skips its test or its row of a table, so a pass can mean that less was checked.
TerminfoEntry Entry(const char* name, int colours, bool rgb = false) {
  TerminfoEntry e;
  e.name = name;
  e.colours = colours;
  e.rgb = rgb;
  e.canAddressCursor = true;
  return e;
}

// The rows pin the order of the decision as well as its results: 88 colours fall between the 256
// and 16 limits and give k16, and "linux" and "xterm" both say 8 but differ by name.
TEST(TerminalCaps, ColourDepthFromTheEntryAndColorterm) {
  struct Case {
    TerminfoEntry entry;
    const char* colorterm;
    ColourDepth depth;
  } cases[] = {
      {Entry("xterm-256color", 256), "", ColourDepth::k256},
      {Entry("xterm-256color", 256), "truecolor", ColourDepth::kDirect},
      {Entry("xterm-256color", 256), "24bit", ColourDepth::kDirect},
      {Entry("xterm-256color", 256), "yes", ColourDepth::k256},
      {Entry("xterm-direct", 0x1000000, true), "", ColourDepth::kDirect},
      {Entry("tmux-256color", 256, true), "", ColourDepth::kDirect},
      {Entry("xterm-16color", 16), "", ColourDepth::k16},
      {Entry("rxvt-unicode", 88), "", ColourDepth::k16},
      // 8-colour entries of terminals that take the bright SGR forms.
      {Entry("xterm", 8), "", ColourDepth::k16},
      {Entry("screen", 8), "", ColourDepth::k16},
      {Entry("xterm", 8), "truecolor", ColourDepth::kDirect},
      // The Linux console: 8 colours, bright foreground through bold.
      {Entry("linux", 8), "", ColourDepth::k8},
      {Entry("ansi", 8), "", ColourDepth::k8},
      // No colour: monochrome, whatever an inherited COLORTERM says.
      {Entry("vt100", -1), "", ColourDepth::kNone},
      {Entry("vt100", -1), "truecolor", ColourDepth::kNone},
      {Entry("xterm-mono", 2), "", ColourDepth::kNone},
  };
  for (const Case& c : cases) {
    TerminalCaps caps;
    std::string error;
    ASSERT_TRUE(DeriveTerminalCaps(c.entry, c.colorterm, &caps, &error));
    // The depth is an enum over uint8_t; cast to int, it is printed as a plain number when a row
    // fails.
    EXPECT_EQ(static_cast<int>(caps.colours), static_cast<int>(c.depth))
        << c.entry.name << " colors#" << c.entry.colours << " COLORTERM=" << c.colorterm;
  }
}

TEST(TerminalCaps, TerminalThatCannotAddressItsCursorIsRefusedWithOneLine) {
  // Only canAddressCursor differs from what the other tests use, so the refusal cannot come from
  // the missing colours: vt100 above has none either and is accepted.
  TerminfoEntry dumb = Entry("dumb", -1);
  dumb.canAddressCursor = false;
  TerminalCaps caps;
  std::string error;
  EXPECT_FALSE(DeriveTerminalCaps(dumb, "", &caps, &error));
  EXPECT_NE(error.find("dumb"), std::string::npos);
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(TerminalCaps, CursorStyleFromSsOrTheXtermFormOrTheConsolesVeryVisibleCursor) {
  TerminalCaps caps;
  std::string error;

  TerminfoEntry withSs = Entry("foot", 256);
  withSs.styleBlock = "\x1b[1 q";
  withSs.styleUnderline = "\x1b[3 q";
  // The reset string ends in 2, while the xterm form checked below ends in 0, so this shows that
  // the entry's own string wins over a built-in one.
  withSs.styleReset = "\x1b[2 q";
  ASSERT_TRUE(DeriveTerminalCaps(withSs, "", &caps, &error));
  EXPECT_EQ(caps.blockCursor, "\x1b[1 q");
  EXPECT_EQ(caps.underlineCursor, "\x1b[3 q");
  EXPECT_EQ(caps.resetCursorStyle, "\x1b[2 q");

  // No style strings are in this entry; the name alone brings the xterm sequences.
  ASSERT_TRUE(DeriveTerminalCaps(Entry("xterm", 8), "", &caps, &error));
  EXPECT_EQ(caps.blockCursor, "\x1b[1 q");
  EXPECT_EQ(caps.resetCursorStyle, "\x1b[0 q");

  // The console has neither style strings nor an xterm name, so its very visible cursor serves as
  // the block, and its normal cursor as both the underline and the reset.
  TerminfoEntry console = Entry("linux", 8);
  console.cnorm = "\x1b[?25h\x1b[?0c";
  console.cvvis = "\x1b[?25h\x1b[?8c";
  ASSERT_TRUE(DeriveTerminalCaps(console, "", &caps, &error));
  EXPECT_EQ(caps.blockCursor, console.cvvis);
  EXPECT_EQ(caps.underlineCursor, console.cnorm);
  EXPECT_EQ(caps.resetCursorStyle, console.cnorm);

  // caps still holds the console's strings here, so the empty results also show that
  // DeriveTerminalCaps replaces old values instead of leaving them.
  ASSERT_TRUE(DeriveTerminalCaps(Entry("vt100", -1), "", &caps, &error));
  EXPECT_TRUE(caps.blockCursor.empty());
  EXPECT_TRUE(caps.resetCursorStyle.empty());
}

TEST(TerminalCaps, LastCellIsUnsafeOnlyWithImmediateWrap) {
  TerminalCaps caps;
  std::string error;
  TerminfoEntry e = Entry("old", 8);
  // deferredWrap is still false, so a character in the last column wraps at once and would scroll
  // the screen from the last row. Setting it below on the same entry is the only change, and it
  // makes the cell usable again.
  e.autoMargins = true;
  ASSERT_TRUE(DeriveTerminalCaps(e, "", &caps, &error));
  EXPECT_FALSE(caps.lastCellSafe);
  e.deferredWrap = true;
  ASSERT_TRUE(DeriveTerminalCaps(e, "", &caps, &error));
  EXPECT_TRUE(caps.lastCellSafe);
}

// The system's terminfo entries (ncurses-base ships these).
class SystemTerminfo : public ::testing::Test {
 protected:
  // LoadTerminfo needs a descriptor, and /dev/null gives one even where the tests run without a
  // terminal.
  void SetUp() override { fd_ = open("/dev/null", O_RDWR); }
  void TearDown() override { close(fd_); }
  // The reason is dropped, since callers take false to mean that the entry is not installed; tests
  // of the wording call LoadTerminfo themselves.
  bool Load(const char* term, TerminfoEntry* entry) {
    std::string error;
    return LoadTerminfo(fd_, term, entry, &error);
  }
  int fd_ = -1;
};

TEST_F(SystemTerminfo, Xterm256ColorHasTheAlternateScreenAndItsKeysDecode) {
  TerminfoEntry e;
  if (!Load("xterm-256color", &e)) GTEST_SKIP() << "no xterm-256color entry";
  EXPECT_EQ(e.colours, 256);
  EXPECT_TRUE(e.canAddressCursor);
  EXPECT_TRUE(e.backColourErase);
  // Only the mode number is looked for, because an entry may send other sequences along with it.
  EXPECT_NE(e.smcup.find("1049h"), std::string::npos);
  EXPECT_NE(e.rmcup.find("1049l"), std::string::npos);
  EXPECT_EQ(e.civis, "\x1b[?25l");
  TerminalCaps caps;
  std::string error;
  ASSERT_TRUE(DeriveTerminalCaps(e, "", &caps, &error));
  EXPECT_EQ(caps.colours, ColourDepth::k256);
  KeyDecoder decoder(caps.keys);
  std::vector<uint16_t> out;
  // Up, F1, Delete and Backspace as 3, 3, 4 and 1 bytes, fed in one call at time 0. The decoder
  // has to find the borders by the key strings alone, without taking an ESC that starts a sequence
  // for the Esc key.
  const std::string typed = "\x1bOA\x1bOP\x1b[3~\x7f";
  decoder.Feed(std::span(reinterpret_cast<const uint8_t*>(typed.data()), typed.size()), 0, out);
  EXPECT_EQ(out,
            (std::vector<uint16_t>{key::kUp, key::Function(1), key::kDelete, key::kBackspace}));
}

// The terminal the tests and benchmarks use instead of terminfo is the system's xterm.
TEST_F(SystemTerminfo, XtermCapsAreThoseOfTheXterm256ColorEntry) {
  TerminfoEntry e;
  if (!Load("xterm-256color", &e)) GTEST_SKIP() << "no xterm-256color entry";
  for (ColourDepth depth : {ColourDepth::kNone, ColourDepth::k8, ColourDepth::k16,
                            ColourDepth::k256, ColourDepth::kDirect}) {
    SCOPED_TRACE(static_cast<int>(depth));
    TerminalCaps derived;
    std::string error;
    ASSERT_TRUE(DeriveTerminalCaps(e, "", &derived, &error));
    // Deriving from this entry gives k256 each time, and only the depth is then overwritten.
    // XtermCaps must therefore keep all other fields the same at every depth, even
    // brightBackgrounds at kNone.
    derived.colours = depth;
    derived.keys.clear();
    const TerminalCaps built = XtermCaps(depth);
    // The fields are compared one by one, so a field added to TerminalCaps needs a line of its own
    // here or a difference in it goes unnoticed.
    EXPECT_EQ(built.name, derived.name);
    EXPECT_EQ(built.colours, derived.colours);
    EXPECT_EQ(built.backColourErase, derived.backColourErase);
    EXPECT_EQ(built.lastCellSafe, derived.lastCellSafe);
    EXPECT_EQ(built.brightBackgrounds, derived.brightBackgrounds);
    EXPECT_EQ(built.scrollForward, derived.scrollForward);
    EXPECT_EQ(built.scrollReverse, derived.scrollReverse);
    EXPECT_EQ(built.scrollRegion, derived.scrollRegion);
    EXPECT_EQ(built.eraseLine, derived.eraseLine);
    EXPECT_EQ(built.eraseBelow, derived.eraseBelow);
    EXPECT_EQ(built.enterAltScreen, derived.enterAltScreen);
    EXPECT_EQ(built.exitAltScreen, derived.exitAltScreen);
    EXPECT_EQ(built.hideCursor, derived.hideCursor);
    EXPECT_EQ(built.showCursor, derived.showCursor);
    EXPECT_EQ(built.blockCursor, derived.blockCursor);
    EXPECT_EQ(built.underlineCursor, derived.underlineCursor);
    EXPECT_EQ(built.resetCursorStyle, derived.resetCursorStyle);
    EXPECT_TRUE(built.keys.empty());
  }
}

TEST_F(SystemTerminfo, LinuxConsoleHasEightColoursAndItsOwnFunctionKeys) {
  TerminfoEntry e;
  if (!Load("linux", &e)) GTEST_SKIP() << "no linux entry";
  EXPECT_EQ(e.colours, 8);
  EXPECT_TRUE(e.smcup.empty());
  // F1 may stand anywhere in the list, and a key may have more than one string, so one matching
  // pair is enough.
  bool hasF1 = false;
  for (const auto& keyString : e.keys)
    hasF1 |= keyString.bytes == "\x1b[[A" && keyString.keyWord == key::Function(1);
  EXPECT_TRUE(hasF1);
  TerminalCaps caps;
  std::string error;
  ASSERT_TRUE(DeriveTerminalCaps(e, "", &caps, &error));
  EXPECT_EQ(caps.colours, ColourDepth::k8);
  EXPECT_FALSE(caps.blockCursor.empty());
}

// Bright backgrounds are sent as SGR 100-107 only where the entry has 16 colours and its setab
// gives those for the colours 8 to 15.
TEST_F(SystemTerminfo, BrightBackgroundsWhereSetabGivesThem) {
  // "xterm" is expected false although its name lifts an 8-colour entry to k16 in the depth test
  // above: for backgrounds the name does not count, only the entry.
  const struct {
    const char* term;
    bool bright;
  } cases[] = {{"xterm-16color", true},
               {"xterm-256color", true},
               {"linux", false},
               {"xterm", false},
               {"vt100", false}};
  // Missing entries are passed over one at a time; the test is skipped only when no row could be
  // checked.
  int loaded = 0;
  for (const auto& c : cases) {
    TerminfoEntry e;
    if (!Load(c.term, &e)) continue;
    ++loaded;
    TerminalCaps caps;
    std::string error;
    ASSERT_TRUE(DeriveTerminalCaps(e, "", &caps, &error)) << c.term;
    EXPECT_EQ(caps.brightBackgrounds, c.bright) << c.term;
  }
  if (loaded == 0) GTEST_SKIP() << "none of the entries is installed";
}

TEST_F(SystemTerminfo, Vt100IsMonochromeAndDumbCannotRun) {
  TerminfoEntry e;
  if (!Load("vt100", &e)) GTEST_SKIP() << "no vt100 entry";
  TerminalCaps caps;
  std::string error;
  ASSERT_TRUE(DeriveTerminalCaps(e, "truecolor", &caps, &error));
  EXPECT_EQ(caps.colours, ColourDepth::kNone);
  // The entry is reused after vt100, so the refusal also depends on LoadTerminfo clearing the
  // ability to address the cursor that vt100 left in it.
  ASSERT_TRUE(Load("dumb", &e));
  EXPECT_FALSE(DeriveTerminalCaps(e, "", &caps, &error));
}

// The cursor address, the row erase and the screen erase the presenter sends are checked
// against the entry: taken with a VT100's padding, refused for a terminal of other forms (a
// VT52 would take CSI sequences for text).
TEST_F(SystemTerminfo, TheAnsiCursorAddressAndErasesAreTakenOnlyWhereTheEntryHasThem) {
  // One flag stands for three expectations: that the terminal is accepted, and that its entry has
  // the ANSI row erase and screen erase. A new row must have all three or none.
  const struct {
    const char* term;
    bool runs;
  } cases[] = {{"xterm-256color", true}, {"linux", true}, {"vt100", true},
               {"screen", true},         {"ansi", true},  {"vt52", false}};
  int loaded = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    TerminfoEntry e;
    if (!Load(c.term, &e)) continue;
    ++loaded;
    TerminalCaps caps;
    std::string error;
    EXPECT_EQ(DeriveTerminalCaps(e, "", &caps, &error), c.runs);
    EXPECT_EQ(e.ansiEraseLine, c.runs);
    EXPECT_EQ(e.ansiEraseBelow, c.runs);
    if (c.runs) {
      EXPECT_TRUE(caps.eraseLine);
      EXPECT_TRUE(caps.eraseBelow);
    } else {
      EXPECT_EQ(error, std::string("the terminal '") + c.term + "' cannot move its cursor");
    }
  }
  if (loaded == 0) GTEST_SKIP() << "none of the entries is installed";
}

TEST_F(SystemTerminfo, UnknownTerminalTypeIsNamedInTheReason) {
  TerminfoEntry e;
  std::string error;
  EXPECT_FALSE(LoadTerminfo(fd_, "no-such-terminal-type", &e, &error));
  EXPECT_NE(error.find("no-such-terminal-type"), std::string::npos);
  // Empty and null are told apart because getenv gives null for an unset TERM, and the front end
  // passes that result straight on.
  EXPECT_FALSE(LoadTerminfo(fd_, "", &e, &error));
  EXPECT_EQ(error, "the terminal type is not set (TERM is empty)");
  EXPECT_FALSE(LoadTerminfo(fd_, nullptr, &e, &error));
  EXPECT_EQ(error, "the terminal type is not set (TERM is unset)");
}

TEST_F(SystemTerminfo, AStrangersTerminalTypeIsShownEscapedAndACannotMoveTheCursorToo) {
  TerminfoEntry e;
  std::string error;
  // Each item holds a label, the raw name and the form in which it must be shown. Both functions
  // put the name into a message of their own, so both are checked for the escaping.
  for (const auto& [what, name, shown] : testsupport::HostileNames()) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(LoadTerminfo(fd_, name.c_str(), &e, &error));
    EXPECT_EQ(error, "unknown terminal type '" + shown + "'");
    TerminalCaps caps;
    TerminfoEntry unable = Entry(name.c_str(), 8);
    unable.canAddressCursor = false;
    EXPECT_FALSE(DeriveTerminalCaps(unable, "", &caps, &error));
    EXPECT_EQ(error, "the terminal '" + shown + "' cannot move its cursor");
  }
}

TEST_F(SystemTerminfo, WithNoDescriptorLeftTheCauseIsSaidNotAnUnknownType) {
  TerminfoEntry e;
  // Loading once in the parent proves that the entry exists, so a failure in the child can only
  // come from the lack of descriptors.
  if (!Load("xterm-256color", &e)) GTEST_SKIP() << "no xterm-256color entry";
  // In a child, every descriptor up to the limit taken, as under ulimit -n with the terminal
  // and the wake-up pipe open.
  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  // The lowered limit and the descriptors used up stay in the child; in this process they would
  // break the tests that follow.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{32, 32};
    setrlimit(RLIMIT_NOFILE, &limit);
    // Runs until dup fails at the limit. The pipe was opened before, so the answer can still be
    // written.
    while (dup(fd_) >= 0) {
    }
    std::string error;
    LoadTerminfo(fd_, "xterm-256color", &e, &error);
    if (write(answer[1], error.data(), error.size()) < 0) _exit(2);
    // _exit ends the child without running the test framework's cleanup or flushing output buffers
    // copied from the parent.
    _exit(0);
  }
  // The read loop ends only when no write end is open, so the parent's own copy has to go first or
  // it would wait forever.
  close(answer[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<size_t>(n));
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(said, "cannot read the terminal's description: Too many open files");
}

}  // namespace
}  // namespace platform
