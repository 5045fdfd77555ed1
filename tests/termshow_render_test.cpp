// SPDX-License-Identifier: MIT
// The termshow-render command, run as built: its four output forms, the screen size, the
// viewer's way of copying (4096-byte blocks, stopping at a short count), standard input as
// FILE, the SAUCE record printed, the font of the picture, what each usage error says, and
// its exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "render/font_lookup.h"
#include "tests/support/archive_maker.h"
#include "tests/support/console_script.h"
#include "tests/support/file_reader.h"
#include "tests/support/hostile_files.h"
#include "tests/support/png_reader.h"
#include "tests/support/psf_fixture.h"
#include "tests/support/render_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/sauce_fixture.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using console_script::Bytes;
using testsupport::ReadFile;

using Result = testsupport::ProgramResult;

using testsupport::Lines;

// 80 words of four lowercase hex digits, one space between them.
bool IsCellsLine(const std::string& line) {
  // Four digits and a space make 5 characters a word, and the last word has no space after it: 80
  // * 5 - 1 = 399. A trailing space or a missing cell fails here, before any character is looked
  // at.
  if (line.size() != 80 * 5 - 1) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Within each group of five, offsets 0 to 3 are digits and offset 4 is the separator, so the
    // spaces stand at 4, 9 and so on up to 394. Upper-case hex digits are refused.
    const bool ok = i % 5 == 4 ? c == ' ' : (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!ok) return false;
  }
  return true;
}

class RenderTool : public testsupport::RenderFixture {};

TEST_F(RenderTool, CellsAreCharacterAndAttributeThenTheCursor) {
  // Bold red gives attribute 0x0c, so A (0x41) is printed as 410c. The cursor move counts from 1,
  // so 2;3 is row 1, column 2 counted from 0. C lands there in the same colour and leaves the
  // cursor at column 3.
  const Result r = Run({"--cells", File("a.ans", Bytes("^[[1;31mAB^[[2;3HC"))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  // 25 rows of cells, 25 being the screen height when --rows is not given, and one line for the
  // cursor. The size is asserted because the lines are indexed below.
  ASSERT_EQ(lines.size(), 26u);
  for (int i = 0; i < 25; ++i)
    EXPECT_TRUE(IsCellsLine(lines[i])) << "line " << i << ": " << lines[i];
  EXPECT_EQ(lines[0].substr(0, 15), "410c 420c 2007 ");
  EXPECT_EQ(lines[1].substr(0, 15), "2007 2007 430c ");
  EXPECT_EQ(lines[25], "cursor 1 3");
}

TEST_F(RenderTool, RowsOption) {
  // Row 999 is beyond any screen allowed, so the move stops at the last row. X then marks the last
  // row whatever the height is, which shows that the screen really has that many rows and not just
  // that many printed lines.
  const std::string file = File("a.ans", Bytes("^[[999;1HX"));
  // Covers both spellings of the value, "--rows 30" and "--rows=255", on either side of --cells,
  // and both ends of the accepted range, 25 and 255.
  for (const auto& [args, rows] : std::vector<std::pair<std::vector<std::string>, int>>{
           {{"--rows", "30", "--cells", file}, 30},
           {{"--cells", "--rows=255", file}, 255},
           {{"--rows", "25", "--cells", file}, 25}}) {
    const Result r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), static_cast<size_t>(rows + 1));
    // With 30 rows the X (0x58, attribute 07) is in lines[29], and lines[30] is "cursor 29 1",
    // since the cursor has moved one column past it.
    EXPECT_EQ(lines[rows - 1].substr(0, 5), "5807 ");
    EXPECT_EQ(lines[rows], "cursor " + std::to_string(rows - 1) + " 1");
  }
}

TEST_F(RenderTool, TextIsTheGlyphsWithoutTrailingSpaces) {
  // The input mixes what --text has to drop or translate: a colour sequence that leaves no trace,
  // three spaces at the end of a row, and code page 437 bytes. 0xB0 becomes the light shade, 0xDB
  // the full block, and 0x01, a control code elsewhere, its smiling face glyph. Spaces at the
  // start of a row stay.
  const Result r =
      Run({"--text", File("a.asc", Bytes("Hi\xb0 ^[[31mthere   ^M^J\xdb^A^M^J^J  x"))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "Hi\u2591 there");
  EXPECT_EQ(lines[1], "\u2588\u263a");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "  x");
  for (size_t i = 4; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], "") << "line " << i;
}

TEST_F(RenderTool, ColourIsTrueColourFromTheVgaPaletteWithBlink) {
  // Bold blue is 85,85,255 and background 47 the palette's 170 grey; blinking adds ";5" after the
  // colours. The 0 in the second sequence clears bold and blink, so 33 is the dark 170,85,0 brown.
  // Y and Z share an attribute and so share one escape sequence.
  const Result r = Run({File("a.ans", Bytes("^[[1;5;34;47mX^[[0;33;41mYZ"))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 25u);
  // The attribute of cells nothing was written to: light grey on black. Its leading 0 also ends
  // the blink or bold of the run before it.
  const std::string grey = "\x1b[0;38;2;170;170;170;48;2;0;0;0m";
  // Unlike --text, this form prints the whole row with its blanks: three cells are drawn, so 77
  // spaces follow, and a reset closes the line so that colours do not run into the next one.
  EXPECT_EQ(lines[0],
            "\x1b[0;38;2;85;85;255;48;2;170;170;170;5mX"
            "\x1b[0;38;2;170;85;0;48;2;170;0;0mYZ" +
                grey + std::string(77, ' ') + "\x1b[0m");
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], grey + std::string(80, ' ') + "\x1b[0m") << "line " << i;
}

TEST_F(RenderTool, ColoursAreTheTerminalsAsTermshowDecidesThemOrThoseOfColours) {
  const std::string file = File("a.ans", Bytes("^[[1;5;34;47mX^[[0;33;41mYZ"));
  const std::string direct =
      "\x1b[0;38;2;85;85;255;48;2;170;170;170;5mX\x1b[0;38;2;170;85;0;48;2;170;0;0mYZ";
  const std::string xterm256 = "\x1b[0;38;5;63;48;5;248;5mX\x1b[0;38;5;130;48;5;124mYZ";
  const std::string sixteen = "\x1b[0;94;47;5mX\x1b[0;33;41mYZ";
  const std::string eight = "\x1b[0;1;34;47;5mX\x1b[0;33;41mYZ";
  // Without colour as termshow shows it there: bright blue on grey as bold reverse video.
  const std::string mono = "\x1b[0;1;7;5mX\x1b[0mYZ";
  const struct {
    std::vector<std::string> environment;
    std::vector<std::string> args;
    const std::string& line;  // how the first line begins
  } cases[] = {
      // Nothing known of a terminal: 24-bit colour, as before.
      {{}, {}, direct},
      {{"TERM="}, {}, direct},
      {{"TERM=no-such-terminal"}, {}, direct},
      // The terminal's, as termshow shows it there.
      {{"TERM=xterm-256color", "COLORTERM=truecolor"}, {}, direct},
      {{"TERM=xterm-256color"}, {}, xterm256},
      {{"TERM=xterm"}, {}, sixteen},
      {{"TERM=linux"}, {}, eight},
      {{"TERM=dumb", "COLORTERM=truecolor"}, {}, mono},
      // --colours before the terminal.
      {{"TERM=xterm-256color"}, {"--colours", "16"}, sixteen},
      {{"TERM=dumb"}, {"--colours=24bit"}, direct},
      {{}, {"--colours", "256"}, xterm256},
      {{"TERM=xterm"}, {"--colours", "8"}, eight},
      {{"TERM=xterm-256color"}, {"--colours", "mono"}, mono},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.environment) + testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.push_back(file);
    const Result r = RunWith(c.environment, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, c.line.size()), c.line);
    EXPECT_EQ(Lines(r.out).size(), 25u);
  }
}

TEST_F(RenderTool, CopiesInBlocksAsTheViewerDoes) {
  // A sequence across the first 4096-byte boundary, and a copy that ends at Ctrl-Z.
  std::string bytes(4094, 'a');
  bytes += Bytes("^[[31mX^ZSAUCE00");
  // The text goes down to row 51, so 60 rows keep it from scrolling and the positions below can be
  // worked out from the byte count alone.
  const Result r = Run({"--rows", "60", "--cells", File("a.ans", bytes)});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 61u);
  // 4094 = 51 rows of 80 and 14 more.
  EXPECT_EQ(lines[51].substr(13 * 5, 15), "6107 5804 2007 ");
  // X is at column 14, so the cursor rests at 15. It would stand further right if the "SAUCE00"
  // after Ctrl-Z had been drawn.
  EXPECT_EQ(lines[60], "cursor 51 15");
}

TEST_F(RenderTool, FileThatCannotBeReadIsExitCode1) {
  // Two ways to fail: a missing file cannot be opened, while on Linux a directory can be opened
  // for reading and gives its error at the read. Both have to end in one line that names the path,
  // with nothing on standard output.
  for (const std::string& path : {tree_.Path("missing.ans"), tree_.Root()}) {
    const Result r = Run({path});
    EXPECT_EQ(r.exitCode, 1) << path;
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  }
}

TEST_F(RenderTool, ArchivesReadAFileOfAnArchiveAsTheSameBytesFromDisk) {
  using platform::testing::ArchiveKind;
  using platform::testing::MakeArchive;
  const std::string picture = Bytes("^[[2J^[[1;33;44mPACKED^[[31m!^Z") +
                              testsupport::SauceRecordBytes({.title = "In a pack"});
  const std::string onDisk = File("picture.ans", picture);
  File("pack.zip", MakeArchive(ArchiveKind::kZip, {{"art/zO-Long Name Picture.ans", picture},
                                                   {"locked.ans", std::string(8u << 20, 0)}}));
  File("locked.zip", MakeArchive(ArchiveKind::kEncryptedZip, {{"secret.ans", picture}}));
  const std::string member = tree_.Path("pack.zip/art/zO-Long Name Picture.ans");
  for (const std::string option : {"--cells", "--sauce"}) {
    SCOPED_TRACE(option);
    const Result fromDisk = Run({option, onDisk});
    ASSERT_EQ(fromDisk.exitCode, 0) << fromDisk.err;
    const Result fromPack = Run({"--archives", option, member});
    EXPECT_EQ(fromPack.exitCode, 0) << fromPack.err;
    EXPECT_EQ(fromPack.out, fromDisk.out);
  }
  // Without the option the path is not found, as before; what cannot be read says why.
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{member}, "Not a directory"},
      {{"--archives", tree_.Path("pack.zip/art/none.ans")}, "no such file in the archive"},
      {{"--archives", tree_.Path("pack.zip/locked.ans")},
       "it expands as only an archive bomb does"},
      {{"--archives", tree_.Path("locked.zip/secret.ans")}, "encrypted"},
      {{"--archives", onDisk + "/a.ans"}, "the archive cannot be read: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("termshow-render: " + c.args.back() + ": " + c.reason, 0), 0u) << r.err;
  }
}

TEST_F(RenderTool, AScreenThatCannotBeWrittenIsExitCode1WithTheReason) {
  const std::string file = File("a.ans", "x");
  // The three screen forms and the help text. All of them write to standard output, so each has to
  // notice that the write failed.
  const std::vector<std::vector<std::string>> forms = {
      {file}, {"--text", file}, {"--cells", file}, {"--help"}};
  for (const auto& args : forms) {
    // The fourth argument is where standard output goes. On Linux each write to /dev/full fails
    // with "No space left on device". Output this short can sit in a buffer until it is flushed,
    // so the program has to check the flush too, not just the calls that print.
    const Result r =
        testsupport::RunProgram(TERMSHOW_RENDER_BINARY, args, tree_.Root(), "/dev/full");
    EXPECT_EQ(r.exitCode, 1) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  }
}

constexpr const char* kUsage =
    "usage: termshow-render [--archives] [--rows N] [--ice auto|on|off] [--full]\n"
    "                       [--no-options]\n"
    "                       [--colours 24bit|256|16|8|mono | --text | --cells |\n"
    "                        --png OUT.png [--font FONT]] FILE\n"
    "       termshow-render [--archives] --canvas [--columns N] [--ice auto|on|off]\n"
    "                       [--colours DEPTH | --text | --cells | --png OUT.png [--font FONT] |\n"
    "                        --sauce] FILE\n"
    "       termshow-render [--archives] [--no-options] --sauce FILE\n"
    "       termshow-render --help | --version\n";

TEST_F(RenderTool, EveryUsageErrorIsOneLineSayingWhatIsWrongThenTheUsageAndExitCode2) {
  const std::string file = File("a.ans", "x");
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"--rows", "10", file}, "--rows must be a number from 25 to 255, not 10"},
      {{"--rows", "24", file}, "--rows must be a number from 25 to 255, not 24"},
      {{"--rows", "256", file}, "--rows must be a number from 25 to 255, not 256"},
      {{"--rows", "abc", file}, "--rows must be a number from 25 to 255, not abc"},
      {{"--rows", "x", file}, "--rows must be a number from 25 to 255, not x"},
      {{"--rows=", file}, "--rows needs a value"},
      {{file, "--rows"}, "--rows needs a value"},
      {{"--rows", "30", "--rows=40", file}, "--rows is given twice"},
      {{"--bogus", file}, "unknown option --bogus"},
      {{"-x", file}, "unknown option -x"},
      {{"--text", "--cells", file}, "--cells cannot be given with --text"},
      {{"--cells", "--text", file}, "--text cannot be given with --cells"},
      {{"--text", "--text", file}, "--text is given twice"},
      {{"--text=yes", file}, "--text takes no value"},
      {{}, "no FILE given"},
      {{"--cells"}, "no FILE given"},
      {{file, file}, "a second FILE: " + file},
      {{""}, "FILE is an empty name"},
      {{"--png", file}, "no FILE given"},  // the file is taken as the picture's
      {{"--png=", file}, "--png needs a value"},
      {{"--png", "a.png", "--text", file}, "--text cannot be given with --png"},
      {{"--cells", "--png", "a.png", file}, "--png cannot be given with --cells"},
      {{"--png", "a.png", "--png", "b.png", file}, "--png is given twice"},
      {{"--sauce", "--png", "a.png", file}, "--png cannot be given with --sauce"},
      {{"--text", "--sauce", file}, "--sauce cannot be given with --text"},
      {{"--font", "f.psf", file}, "--font needs --png"},
      {{"--sauce", "--font", "f.psf", file}, "--font needs --png"},
      {{"--sauce", "--full", file}, "--full cannot be given with --sauce"},
      {{"--ice", "auto", "--sauce", file}, "--ice cannot be given with --sauce"},
      {{"--sauce", "--ice=off", file}, "--ice cannot be given with --sauce"},
      {{"--sauce", "--rows", "25", file}, "--rows cannot be given with --sauce"},
      {{"--rows=40", "--full", "--sauce", file}, "--rows cannot be given with --sauce"},
      {{"--png", "a.png", "--font", file}, "no FILE given"},
      {{"--png", "a.png", "--font", "f.psf", "--font=g.psf", file}, "--font is given twice"},
      {{"--help", file}, "--help takes no other arguments"},
      {{"--rows", "30", "-h"}, "--help takes no other arguments"},
      {{"--version", "--help"}, "--help takes no other arguments"},
      {{"--version", file}, "--version takes no other arguments"},
      {{"-V", file}, "--version takes no other arguments"},
      {{"--help=1"}, "--help takes no value"},
      {{"--ice", file}, "--ice must be one of off, on, auto, not " + file},
      {{"--ice=yes", file}, "--ice must be one of off, on, auto, not yes"},
      {{"--ice", "on", "--ice=off", file}, "--ice is given twice"},
      {{"--full=yes", file}, "--full takes no value"},
      {{"--full", "--full", file}, "--full is given twice"},
      {{"--colours", "32", file}, "--colours must be one of 24bit, 256, 16, 8, mono, not 32"},
      {{"--colours", file}, "--colours must be one of 24bit, 256, 16, 8, mono, not " + file},
      {{"--colours", "8", "--text", file}, "--colours cannot be given with --text"},
      {{"--cells", "--colours=mono", file}, "--colours cannot be given with --cells"},
      {{"--png", "a.png", "--colours", "256", file}, "--colours cannot be given with --png"},
      {{"--colours", "8", "--colours=16", file}, "--colours is given twice"},
  };
  for (const auto& [args, message] : bad) {
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "termshow-render: " + message + "\n" + kUsage) << testing::PrintToString(args);
  }
}

TEST_F(RenderTool, EveryLineThatNamesAFileOrAnArgumentShowsItEscaped) {
  const std::string file = File("a.ans", "x");
  const std::string font =
      File("font.psf",
           testsupport::EncodePsf(testsupport::PsfVersion::k1, testsupport::ReversedCp437Glyphs()));
  for (const auto& [what, name, shown] : testsupport::HostileNames()) {
    SCOPED_TRACE(what);
    const std::string missing = tree_.Path(name);
    const std::string said = tree_.Path(shown);
    const std::string missingPicture = missing + "/out.png";
    struct Case {
      std::vector<std::string> args;
      std::string err;
      int exitCode;
    };
    const std::vector<Case> cases = {
        {{missing}, "termshow-render: " + said + ": No such file or directory\n", 1},
        {{"--sauce", missing}, "termshow-render: " + said + ": No such file or directory\n", 1},
        {{"--png", missingPicture, "--font", font, file},
         "termshow-render: " + said + "/out.png: No such file or directory\n",
         1},
        {{"--png", tree_.Path("out.png"), "--font", missing, file},
         "termshow-render: cannot use the font " + said + ": No such file or directory\n",
         1},
        {{"--bogus" + name, file},
         "termshow-render: unknown option --bogus" + shown + "\n" + kUsage,
         2},
        {{"--rows", name, file},
         "termshow-render: --rows must be a number from 25 to 255, not " + shown + "\n" + kUsage,
         2},
        {{"--ice=" + name, file},
         "termshow-render: --ice must be one of off, on, auto, not " + shown + "\n" + kUsage,
         2},
        {{file, name}, "termshow-render: a second FILE: " + shown + "\n" + kUsage, 2},
    };
    for (const Case& c : cases) {
      const Result r = Run(c.args);
      EXPECT_EQ(r.exitCode, c.exitCode) << testing::PrintToString(c.args);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, c.err);
    }
  }
}

TEST_F(RenderTool, StartedWithStandardDescriptorsClosedItWorksAsWithDevNull) {
  // The file opened is not given the number of standard output: the answer goes to
  // /dev/null, and a line on standard error still reaches it.
  const std::string file = File("a.ans", "x");
  for (const std::string closing : {"<&- >&-", ">&-"}) {
    SCOPED_TRACE(closing);
    for (const char* option : {"--sauce", "--text"}) {
      const Result r = testsupport::RunProgram(
          "/bin/sh",
          {"-c", "exec \"$0\" \"$1\" \"$2\" " + closing, TERMSHOW_RENDER_BINARY, option, file},
          tree_.Root());
      EXPECT_EQ(r.exitCode, 0) << option;
      EXPECT_EQ(r.err, "") << option;
    }
    const Result r = testsupport::RunProgram(
        "/bin/sh",
        {"-c", "exec \"$0\" \"$1\" " + closing, TERMSHOW_RENDER_BINARY, tree_.Path("missing")},
        tree_.Root());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "termshow-render: " + tree_.Path("missing") + ": No such file or directory\n");
  }
}

TEST_F(RenderTool, HelpIsTheUsageAndEveryOption) {
  for (const char* help : {"--help", "-h"}) {
    const Result r = Run({help});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind(kUsage, 0), 0u) << r.out;
    for (const char* option :
         {"  --rows N ", "  --ice auto|on|off", "  --text ", "  --cells ", "  --png OUT.png ",
          "  --font FONT ", "  --sauce ", "  -h, --help ", "  --colours 24bit|256|16|8|mono",
          "  -V, --version ", render::kDefaultFontPath})
      EXPECT_NE(r.out.find(option), std::string::npos) << option << " in\n" << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(RenderTool, VersionIsTheProgramAndItsVersion) {
  for (const char* version : {"--version", "-V"}) {
    const Result r = Run({version});
    EXPECT_EQ(r.exitCode, 0) << version;
    EXPECT_TRUE(std::regex_match(r.out, std::regex("termshow-render [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(RenderTool, DashReadsStandardInputAsAFile) {
  // Longer than a block, and with a Ctrl-Z before the end, so that the copy stops there.
  const std::string bytes = std::string(5000, 'a') + Bytes("^[[31mX^Zhidden");
  const std::string file = File("a.ans", bytes);
  // The run on the named file is the reference. The other two are compared with it and not with
  // fixed text, so this test is about where the bytes come from and leaves the drawing to the
  // others.
  const Result fromFile = Run({"--cells", file});
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  // A read from a pipe may return fewer bytes than were asked for although more will follow. If
  // such a read were taken for the end of the input, the picture would be cut short and differ
  // from the one read from the file.
  for (const Result& r : {RunOnInput("--cells", file), RunOnPipe("--cells", file)}) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, fromFile.out);
  }
}

// ---- --full

// Lines "r0" to "rN-1" of a picture, each ended by CR LF, in colour 1;3N.
std::string NumberedRows(int count) {
  // The row's number is its content, so a printed line tells which row of the picture it came
  // from. As each row ends with CR LF, the cursor finishes at column 0 of an empty row below the
  // last one.
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "\x1b[0;3" + std::to_string(i % 8) + "mr" + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(RenderTool, FullIsTheWholePictureOldestRowFirstThenTheScreen) {
  struct Case {
    int pictureRows;  // each ended by CR LF, so one more line is drawn
    int screenRows;
    int first;  // the picture's row printed first
    size_t lines;
  } cases[] = {
      {10, 25, 0, 25},  // shorter than the screen: the screen alone
      {24, 25, 0, 25},  // its empty last line is the screen's last
      {40, 25, 0, 41},  // 16 rows scrolled off
      {40, 30, 0, 41},  // 11 rows scrolled off a taller screen
      // More than the history keeps scroll off: they are printed as they leave it, every row.
      {10030, 25, 0, 10031},
      {13926, 25, 0, 13927},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictureRows);
    const std::string file = File("tall.ans", NumberedRows(c.pictureRows));
    const std::string rows = std::to_string(c.screenRows);
    const Result text = Run({"--full", "--rows", rows, "--text", file});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_EQ(lines.size(), c.lines);
    for (size_t i = 0; i < lines.size(); ++i) {
      const int row = c.first + int(i);
      ASSERT_EQ(lines[i], row < c.pictureRows ? std::string("r").append(std::to_string(row)) : "")
          << "line " << i;
    }
    // The cursor, on the empty line after the last row, counts from the first printed row.
    const Result cells = Run({"--full", "--rows", rows, "--cells", file});
    ASSERT_EQ(cells.exitCode, 0) << cells.err;
    const std::vector<std::string> cellLines = Lines(cells.out);
    ASSERT_EQ(cellLines.size(), c.lines + 1);
    const size_t cursorRow = c.pictureRows < c.screenRows ? size_t(c.pictureRows) : c.lines - 1;
    EXPECT_EQ(cellLines.back(), "cursor " + std::to_string(cursorRow) + " 0");
    // The first cells: "r" and the first digit of the first row's number.
    char digit[3];
    std::snprintf(digit, sizeof digit, "%02x", std::to_string(c.first)[0]);
    EXPECT_EQ(cellLines[0].substr(0, 2), "72") << cellLines[0];
    EXPECT_EQ(cellLines[0].substr(5, 2), digit) << cellLines[0];
    const Result colour = Run({"--full", "--rows", rows, file});
    ASSERT_EQ(colour.exitCode, 0) << colour.err;
    EXPECT_EQ(Lines(colour.out).size(), c.lines);
  }
}

TEST_F(RenderTool, FullReadsStandardInputAsAFile) {
  const std::string file = File("tall.ans", NumberedRows(100));
  const Result fromFile = Run({"--full", "--cells", file});
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  // 100 numbered rows, the empty one after them and the cursor line.
  EXPECT_EQ(Lines(fromFile.out).size(), 102u);
  // Called directly because RunOnInput passes one option and this needs two in front of the "-".
  const Result r = testsupport::RunProgram(TERMSHOW_RENDER_BINARY, {"--full", "--cells", "-"},
                                           tree_.Root(), {}, file);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, fromFile.out);
}

// ---- --ice

// A cell of attribute 0xCE (yellow on red, bit 7 set) in colour: bright red behind it and no
// blink with iCE colours, the red and blink without; for a file, standard input and a pipe,
// with auto following the file's SAUCE record.
TEST_F(RenderTool, IceColoursGiveBit7ABrightBackgroundWhenChosenOrAskedForByTheRecord) {
  const std::string ice = "\x1b[0;38;2;255;255;85;48;2;255;85;85mX";
  const std::string blink = "\x1b[0;38;2;255;255;85;48;2;170;0;0;5mX";
  // A picture followed by Ctrl-Z and a record with the given flags. Ctrl-Z ends the drawing, so
  // the record's own bytes do not reach the screen.
  const auto picture = [](uint8_t flags) {
    testsupport::SauceFields fields;
    fields.flags = flags;
    return Bytes("^[[1;5;33;41mX^Z") + testsupport::SauceRecordBytes(fields);
  };
  // The two records differ in the lowest flag bit alone, the one that asks for iCE colours. The
  // third file has no record, so auto has nothing to follow and has to fall back to blinking.
  const std::string iceFile = File("ice.ans", picture(0x01));
  const std::string blinkFile = File("blink.ans", picture(0x00));
  const std::string bare = File("bare.ans", Bytes("^[[1;5;33;41mX"));
  // Without --ice the result is that of off, even when the record asks for iCE colours. on wins
  // over a record that does not ask for them, and auto is the choice that lets the record decide.
  struct Case {
    std::string choice;  // empty: no --ice
    std::string file;
    std::string first;  // the first cell as printed
  } cases[] = {
      {"", iceFile, blink},   {"off", iceFile, blink},    {"on", blinkFile, ice}, {"on", bare, ice},
      {"auto", iceFile, ice}, {"auto", blinkFile, blink}, {"auto", bare, blink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice + " " + c.file);
    std::vector<std::string> options;
    if (!c.choice.empty()) options = {"--ice", c.choice};
    std::vector<std::string> named = options;
    named.push_back(c.file);
    std::vector<std::string> dash = options;
    dash.push_back("-");
    // The script grows with the options. For {"--ice", "on", "-"} it becomes cat "$1" | "$2" "$3"
    // "$4" "$5", and without a choice it stops at "$3", the dash. $1 is the picture and $2 the
    // program, hence the i + 3.
    std::string command = "cat \"$1\" | \"$2\"";
    for (size_t i = 0; i < dash.size(); ++i)
      command += " \"$" + std::to_string(i + 3) + "\"";
    std::vector<std::string> piped = {"-c", command, "sh", c.file, TERMSHOW_RENDER_BINARY};
    piped.insert(piped.end(), dash.begin(), dash.end());
    // The same picture by name, as standard input and through a pipe. With auto the first cell
    // printed depends on a record at the very end of the input, and a pipe cannot be read from its
    // end, so the input has to be taken in before anything is printed.
    for (const Result& r :
         {Run(named),
          testsupport::RunProgram(TERMSHOW_RENDER_BINARY, dash, tree_.Root(), {}, c.file),
          testsupport::RunProgram("/bin/sh", piped, tree_.Root())}) {
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.err, "");
      // Comparing the start of the output is enough: it holds the first cell's colours, its blink
      // if any, and the X itself.
      EXPECT_EQ(r.out.substr(0, c.first.size()), c.first);
      EXPECT_EQ(Lines(r.out).size(), 25u);
    }
  }
}

// ---- --sauce

TEST_F(RenderTool, SauceIsEveryFieldOfTheRecordAsNameValueLines) {
  using testsupport::SauceComments;
  using testsupport::SauceFields;
  using testsupport::SauceRecordBytes;
  struct Case {
    std::string name;
    std::string file;
    std::string printed;
  };
  const std::vector<Case> cases = {
      {"a whole record with comments",
       Bytes("^[[0mart^Z") + SauceComments({"first", "", "\xb0\xb1\xb2 shades"}) +
           SauceRecordBytes({.title = "Baud Dudes \x01\x02",
                             .author = "Andy",
                             .group = "Blocktronics",
                             .date = "20160222",
                             .tInfo1 = 160,
                             .tInfo2 = 1078,
                             .commentLines = 3,
                             .flags = 0x13,
                             .font = "IBM VGA50"}),
       "Title: Baud Dudes\n"
       "Author: Andy\n"
       "Group: Blocktronics\n"
       "Date: 2016-02-22\n"
       "Type: Character/ANSi\n"
       "Width: 160\n"
       "Height: 1078\n"
       "iCE: yes\n"
       "Letter spacing: 8 pixels\n"
       "Aspect: square\n"
       "Font: IBM VGA50\n"
       "Comments: 3\n"
       "Comment: first\n"
       "Comment:\n"
       "Comment: \u2591\u2592\u2593 shades\n"},
      {"blank fields, a date that is no date, no Ctrl-Z, a count without its block",
       "art" + SauceRecordBytes({.title = "",
                                 .author = "",
                                 .group = "",
                                 .date = "19961399",
                                 .fileType = sauce::kAscii,
                                 .commentLines = 2,
                                 .flags = 0x0C,
                                 .font = "",
                                 .pad = '\0'}),
       "Title:\nAuthor:\nGroup:\nDate:\nType: Character/ASCII\nWidth: 80\nHeight: 25\n"
       "iCE: no\nLetter spacing: 9 pixels\nAspect: legacy\nFont:\nComments: 0\n"},
      {"binary text: the width is in the file type",
       SauceRecordBytes({.dataType = sauce::kBinaryText, .fileType = 80, .flags = 0x1E}),
       "Title: Title\nAuthor: Author\nGroup: Group\nDate: 1996-03-14\nType: BinaryText\n"
       "Width: 160\nHeight:\niCE: no\nLetter spacing: invalid\nAspect: invalid\n"
       "Font: IBM VGA\nComments: 0\n"},
      {"types without names, and no ANSI flags",
       SauceRecordBytes({.dataType = 12, .fileType = 7, .flags = 0x13}),
       "Title: Title\nAuthor: Author\nGroup: Group\nDate: 1996-03-14\nType: 12/7\nWidth:\n"
       "Height:\niCE:\nLetter spacing:\nAspect:\nFont: IBM VGA\nComments: 0\n"},
      {"a character file type without a name",
       SauceRecordBytes({.fileType = 9, .tInfo1 = 0, .tInfo2 = 0}),
       "Title: Title\nAuthor: Author\nGroup: Group\nDate: 1996-03-14\nType: Character/9\n"
       "Width: 0\nHeight: 0\niCE:\nLetter spacing:\nAspect:\nFont: IBM VGA\nComments: 0\n"},
      {"controls in the fields: a field ends at its first, high bytes are code page 437",
       "art\x1a" +
           SauceComments({"ok\x9b"
                          "2J\x1b[31m"}) +
           SauceRecordBytes({.title = "Art\x1b]0;PWNED\x07",
                             .author = "\x9b"
                                       "6n",
                             .group = "a\nb",
                             .commentLines = 1,
                             .font = "\x7f"}),
       "Title: Art\nAuthor: \u00a26n\nGroup: a\nDate: 1996-03-14\nType: Character/ANSi\n"
       "Width: 80\nHeight: 25\niCE: no\nLetter spacing: none\nAspect: none\nFont:\n"
       "Comments: 1\nComment: ok\u00a22J\n"},
      {"no record", Bytes("^[[31mart^Z"), "No SAUCE record\n"},
      {"an empty file", "", "No SAUCE record\n"},
      {"a record cut short", SauceRecordBytes({}).substr(0, 127), "No SAUCE record\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = File("a.ans", c.file);
    const Result r = Run({"--sauce", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.printed);
    // From standard input, as a file, and as a pipe after more than a read's worth of art.
    const std::string longer = File("long.ans", std::string(200000, 'x') + c.file);
    for (const Result& fromInput : {RunOnInput("--sauce", file), RunOnPipe("--sauce", longer)}) {
      EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err;
      EXPECT_EQ(fromInput.out, c.printed);
    }
  }
}

TEST_F(RenderTool, SauceOfAFileThatCannotBeReadIsExitCode1) {
  for (const std::string& path : {tree_.Path("missing.ans"), tree_.Root()}) {
    const Result r = Run({"--sauce", path});
    EXPECT_EQ(r.exitCode, 1) << path;
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    // The line has to begin with the program's name and the path; the reason follows the second
    // colon.
    EXPECT_EQ(r.err.rfind("termshow-render: " + path + ": ", 0), 0u) << r.err;
  }
}

platform::Rgb Vga(int colour) {
  // The index is the attribute's colour number, not the digit of the escape sequence: 31 (red) is
  // index 4, 34 (blue) is index 1, and the bright colours are 8 higher, so bright red is 12.
  return platform::kVgaPalette[size_t(colour)];
}

// Every pixel of the 8x16 cell at the 0-based row and column has the colour.
testing::AssertionResult CellIs(const testsupport::PngImage& image, int row, int column,
                                platform::Rgb colour) {
  // Row 1, column 0 covers y from 16 to 31 and x from 0 to 7. The scan stops at the first pixel
  // that differs and reports it, so a failure shows one position with the colour found there.
  for (int y = row * 16; y < row * 16 + 16; ++y)
    for (int x = column * 8; x < column * 8 + 8; ++x)
      if (!(image.At(x, y) == colour)) {
        return testing::AssertionFailure()
               << "pixel " << x << "," << y << " is " << int(image.At(x, y).r) << ","
               << int(image.At(x, y).g) << "," << int(image.At(x, y).b);
      }
  return testing::AssertionSuccess();
}

// Adds decoding of the written picture, so that these tests compare pixels and not the bytes of
// the PNG, which could differ for the same picture.
class RenderPng : public RenderTool {
 protected:
  // Runs the command with the arguments; the picture it wrote to OUT.png, decoded.
  testsupport::PngImage RunPng(std::vector<std::string> args, const std::string& bytes) {
    const std::string png = tree_.Path("out.png");
    // The --png pair goes in front of the caller's options and the picture's file last, so args
    // holds only the options a test is about.
    args.insert(args.begin(), {"--png", png});
    args.push_back(File("a.ans", bytes));
    const Result r = Run(args);
    testsupport::PngImage image;
    // The ASSERT macros return without a value and so cannot be used in a function that returns an
    // image. After a failure the function goes on and hands back whatever was decoded, which is
    // why callers that depend on the size assert it.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::string error;
    EXPECT_TRUE(testsupport::DecodePalettePng(ReadFile(png), &image, &error)) << error;
    return image;
  }
};

TEST_F(RenderPng, DefaultFontDrawsTheScreenInVgaColoursSixteenPixelsARow) {
  // The default font belongs to the system and may be absent, in which case the test is skipped
  // and not failed.
  if (!fs::exists(render::kDefaultFontPath))
    GTEST_SKIP() << render::kDefaultFontPath << " is not installed";
  // Row 0: a bright red full block, a blinking green one on blue (shown in its phase with
  // the foreground), an upper half block yellow on blue. Row 1: a blue space. The last
  // row, reached by a cursor move: a left half block light grey on black.
  const std::string picture =
      Bytes("^[[1;31m\xdb^[[0;5;32;44m\xdb^[[0;1;33;44m\xdf^M^J^[[0;44m ^[[0m^[[999;1H\xdd");
  for (int rows : {25, 30}) {
    SCOPED_TRACE(rows);
    const testsupport::PngImage image = RunPng({"--rows", std::to_string(rows)}, picture);
    // Asserted before pixels are looked up: 80 columns of 8 pixels are 640, and 16 pixels a row
    // make 400 or 480 for the two heights.
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 16 * rows);
    // The PNG has to carry the VGA palette itself, 16 entries in their usual order, and not merely
    // the colours the picture happens to use.
    EXPECT_EQ(image.palette, std::vector<platform::Rgb>(platform::kVgaPalette.begin(),
                                                        platform::kVgaPalette.end()));
    EXPECT_TRUE(CellIs(image, 0, 0, Vga(12)));
    EXPECT_TRUE(CellIs(image, 0, 1, Vga(2)));
    // The half block is in column 2, whose pixels start at x = 16. In this font its upper part
    // fills pixel rows 0 to 6 and leaves 7 to 15 to the background, so rows 6 and 7 are checked on
    // either side of the edge.
    EXPECT_EQ(image.At(16 + 3, 0), Vga(14));
    EXPECT_EQ(image.At(16 + 3, 6), Vga(14));
    EXPECT_EQ(image.At(16 + 3, 7), Vga(1));
    EXPECT_EQ(image.At(16 + 3, 15), Vga(1));
    EXPECT_TRUE(CellIs(image, 1, 0, Vga(1)));
    EXPECT_TRUE(CellIs(image, 0, 3, Vga(0)));
    // The left half block fills x from 0 to 3, so 3 and 4 are the two sides of its edge. The
    // bottom pixel row is used to show that the last text row is painted to its end.
    EXPECT_EQ(image.At(3, rows * 16 - 1), Vga(7));
    EXPECT_EQ(image.At(4, rows * 16 - 1), Vga(0));
  }
}

TEST_F(RenderPng, IceColoursPaintBit7AsABrightBackground) {
  if (!fs::exists(render::kDefaultFontPath))
    GTEST_SKIP() << render::kDefaultFontPath << " is not installed";
  // A blinking space on blue, then a red full block on white.
  const std::string picture = Bytes("^[[5;44m ^[[0;5;31;47m\xdb");
  // A space shows nothing but its background: blue (1) with blinking, bright blue (9) with iCE
  // colours. The full block hides its background, so it has to stay red in both runs. The third
  // cell was not written to and stays black, which shows that iCE colours leave other cells alone.
  const testsupport::PngImage blink = RunPng({}, picture);
  EXPECT_TRUE(CellIs(blink, 0, 0, Vga(1)));
  EXPECT_TRUE(CellIs(blink, 0, 1, Vga(4)));
  const testsupport::PngImage ice = RunPng({"--ice", "on"}, picture);
  EXPECT_TRUE(CellIs(ice, 0, 0, Vga(9)));
  EXPECT_TRUE(CellIs(ice, 0, 1, Vga(4)));
  EXPECT_TRUE(CellIs(ice, 0, 2, Vga(0)));
}

TEST_F(RenderPng, FullPaintsAPictureAsTallAsTheWholePicture) {
  if (!fs::exists(render::kDefaultFontPath))
    GTEST_SKIP() << render::kDefaultFontPath << " is not installed";
  // 60 rows, each a blue block at its own column (row % 80), then an empty line: 36 rows
  // scroll off a screen of 25.
  std::string picture;
  // The blocks form a diagonal, so a row that is missing, doubled or out of order moves a block
  // away from its expected column. With 60 rows the column stays below 80 and no line wraps.
  for (int row = 0; row < 60; ++row)
    picture += Bytes("^[[0;34m") + std::string(size_t(row), ' ') + Bytes("\xdb^M^J");
  const testsupport::PngImage image = RunPng({"--full"}, picture);
  ASSERT_EQ(image.width, 640);
  // 60 rows and the empty one after them, 61 * 16 = 976 pixels high, although the screen itself is
  // 25 rows.
  ASSERT_EQ(image.height, 61 * 16);
  for (int row = 0; row < 60; ++row) {
    EXPECT_TRUE(CellIs(image, row, row, Vga(1))) << "row " << row;
    EXPECT_TRUE(CellIs(image, row, row + 1, Vga(0))) << "row " << row;
  }
}

TEST_F(RenderPng, GivenFontIsReadThroughItsUnicodeTable) {
  // The fixture font holds its glyphs in the reverse of code page 437 order, so only the
  // Unicode table leads each character byte to its glyph.
  const std::string font =
      File("font.psf.gz", testsupport::Gzip(testsupport::EncodePsf(
                              testsupport::PsfVersion::k2, testsupport::ReversedCp437Glyphs())));
  // Bold white on red gives colours 15 and 4. The two bytes come from the ASCII half and the upper
  // half of the code page, and 0xB0 has to be looked up by its Unicode character.
  const testsupport::PngImage image = RunPng({"--font", font}, Bytes("^[[1;37;41mA\xb0"));
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  for (int column = 0; column < 2; ++column) {
    // The pattern the fixture gives the glyph of this byte. A font read by position instead of
    // through its table would show another byte's pattern.
    const render::GlyphRows rows = testsupport::PatternRows(column == 0 ? 'A' : 0xB0);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The leftmost pixel is the highest bit: x = 0 tests 0x80 and x = 7 tests 0x01.
        const bool on = rows[size_t(y)] & (0x80 >> x);
        ASSERT_EQ(image.At(column * 8 + x, y), on ? Vga(15) : Vga(4))
            << column << " " << x << "," << y;
      }
    }
  }
}

TEST_F(RenderPng, DashWritesThePictureToStandardOutput) {
  const std::string font =
      File("font.psf",
           testsupport::EncodePsf(testsupport::PsfVersion::k1, testsupport::ReversedCp437Glyphs()));
  // Here "-" stands for the output and the picture still comes from a named file. Standard output
  // is then decoded as a PNG, so it has to hold the image's bytes and not text. The font is an
  // uncompressed PSF 1 file, where the test above uses a gzipped PSF 2 one.
  const Result r = Run({"--png", "-", "--font=" + font, File("a.ans", Bytes("^[[32m\xdb"))});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  testsupport::PngImage image;
  std::string error;
  ASSERT_TRUE(testsupport::DecodePalettePng(r.out, &image, &error)) << error;
  EXPECT_TRUE(CellIs(image, 0, 0, Vga(2)));
}

TEST_F(RenderPng, FontThatLacksGlyphsIsAWarningAndThePictureIsWritten) {
  // Three glyphs: the space, A, and the replacement character.
  std::vector<testsupport::FixtureGlyph> glyphs(3);
  glyphs[0].codePoints = {U' '};
  glyphs[1].rows.fill(0xFF);
  glyphs[1].codePoints = {U'A'};
  glyphs[2].rows = testsupport::PatternRows(2);
  glyphs[2].codePoints = {U'\uFFFD'};
  const std::string font =
      File("font.psf", testsupport::EncodePsf(testsupport::PsfVersion::k2, glyphs));
  const std::string png = tree_.Path("out.png");
  const Result r = Run({"--png", png, "--font", font, File("a.ans", "AB")});
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
  // A warning on one line, with exit code 0. Its number is the 256 characters of the code page
  // less the four that could be drawn, 256 - 4 = 252.
  EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
  // Found: the space for 0x00, 0x20 and (falling back) 0xFF, and A.
  EXPECT_NE(r.err.find("252 characters"), std::string::npos) << r.err;
  testsupport::PngImage image;
  std::string error;
  ASSERT_TRUE(testsupport::DecodePalettePng(ReadFile(png), &image, &error)) << error;
  EXPECT_TRUE(CellIs(image, 0, 0, Vga(7)));
  // The second cell, from x = 8, is the B. It has to show the replacement character's pattern in
  // light grey on black, not an empty cell.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = testsupport::PatternRows(2)[size_t(y)] & (0x80 >> x);
      ASSERT_EQ(image.At(8 + x, y), on ? Vga(7) : Vga(0)) << x << "," << y;
    }
  }
}

TEST_F(RenderPng, FontThatCannotBeUsedIsOneLineAndExitCode1WithoutAPicture) {
  const std::string png = tree_.Path("out.png");
  const std::string file = File("a.ans", "x");
  const std::string notAFont = File("text.psf", "no font here");
  // One font cannot be opened and the other opens but does not hold a font. Both have to be
  // reported with the font's path, so the user can tell it from a problem with the picture.
  for (const std::string& font : {tree_.Path("absent.psf.gz"), notAFont}) {
    SCOPED_TRACE(font);
    const Result r = Run({"--png", png, "--font", font, file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("termshow-render: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(font), std::string::npos) << r.err;
    // The font has to be read before the output file is created, or a failed run would leave an
    // empty or partial PNG behind. Both rounds use the same output path, so the second also
    // depends on the first having left nothing.
    EXPECT_FALSE(fs::exists(png));
  }
}

// Runs termshow-render with the arguments on a new pseudo-terminal, its standard output and
// error that terminal; what it wrote there and its exit code.
Result RunOnTerminal(const std::vector<std::string>& args, const std::string& directory) {
  std::vector<std::string> argv = {TERMSHOW_RENDER_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  int master = -1;
  const pid_t pid = testsupport::StartOnTerminal(argv, directory, {}, 80, 25, &master);
  Result result;
  if (pid < 0) return result;
  testsupport::ReadToEnd(master, &result.out);  // to the end of the terminal's other side
  ::close(master);
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

TEST_F(RenderPng, APictureIsNeverWrittenToATerminal) {
  const std::string font =
      File("font.psf",
           testsupport::EncodePsf(testsupport::PsfVersion::k1, testsupport::ReversedCp437Glyphs()));
  const std::string file = File("a.ans", Bytes("^[[32m\xdb"));
  for (const char* output : {"-", "/dev/stdout", "/dev/tty"}) {
    SCOPED_TRACE(output);
    const Result r = RunOnTerminal({"--png", output, "--font", font, file}, tree_.Root());
    EXPECT_EQ(r.exitCode, 1);
    // One line, as the terminal shows it, and not a byte of the picture.
    EXPECT_EQ(r.out,
              "termshow-render: a PNG is not written to a terminal: give --png a file name, or "
              "redirect standard output\r\n");
  }
  // From the same terminal, a file takes the picture.
  const std::string png = tree_.Path("out.png");
  const Result r = RunOnTerminal({"--png", png, "--font", font, file}, tree_.Root());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile(png).substr(0, 4), "\x89PNG");
}

TEST_F(RenderPng, PictureThatCannotBeWrittenIsOneLineAndExitCode1) {
  const std::string font =
      File("font.psf",
           testsupport::EncodePsf(testsupport::PsfVersion::k1, testsupport::ReversedCp437Glyphs()));
  const std::string png = tree_.Path("no-such-folder/out.png");
  const Result r = Run({"--png", png, "--font", font, File("a.ans", "x")});
  EXPECT_EQ(r.exitCode, 1);
  ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find(png), std::string::npos) << r.err;
}

// ---- memory

// Whether the sanitizers are built in: they reserve address space far beyond any limit below,
// so that there a run is not limited (what it does is still checked, not its memory).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Runs a shell script with the program's path as $1, in the test's folder ($2), under a limit
// of the shell's address space in KiB, as `ulimit -v` gives it (none where sanitized).
class RenderMemory : public RenderPng {
 protected:
  Result RunLimited(int limitKb, const std::string& script) {
    const std::string limit = kSanitized ? "unlimited" : std::to_string(limitKb);
    const std::string limited =
        "ulimit -v " + limit + " || exit 99\ncd \"$2\" || exit 98\n" + script;
    return testsupport::RunProgram(
        "/bin/sh", {"-c", limited, "sh", TERMSHOW_RENDER_BINARY, tree_.Root()}, tree_.Root());
  }

  // The address space a run may have: well above what the program needs, well below the
  // streams and pictures below.
  static constexpr int kLimitKb = 32000;
};

// A picture, 64 MiB after its Ctrl-Z and then its SAUCE record, which asks for iCE colours:
// given on a pipe and as a FIFO, it is read to its end in bounded memory, and its first cell
// shows the record's choice.
TEST_F(RenderMemory, AStreamIsReadToItsRecordKeepingOnlyItsTail) {
  testsupport::SauceFields fields;
  fields.flags = 0x01;
  File("head.ans", Bytes("^[[1;5;33;41mX^Z"));
  File("sauce.bin", testsupport::SauceRecordBytes(fields));
  const std::string stream = "{ cat head.ans; head -c 67108864 /dev/zero; cat sauce.bin; }";
  const std::string ice = "\x1b[0;38;2;255;255;85;48;2;255;85;85mX";
  for (const std::string& script :
       {stream + " | \"$1\" --ice auto -",
        "mkfifo art.fifo && { " + stream + " > art.fifo & } && exec \"$1\" --ice auto art.fifo"}) {
    SCOPED_TRACE(script);
    const Result r = RunLimited(kLimitKb, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, ice.size()), ice);
    EXPECT_EQ(Lines(r.out).size(), 25u);
    fs::remove(tree_.Path("art.fifo"));
  }
}

// A device that never ends is read as a stream for its record: the program reads on in bounded
// memory until it is stopped, and memory never runs out.
TEST_F(RenderMemory, ADeviceThatNeverEndsIsReadInBoundedMemory) {
  // What the program says goes to standard output after it is stopped, apart from the shell's
  // note of the stop.
  const Result r = RunLimited(kLimitKb,
                              "\"$1\" --ice auto --text /dev/zero >/dev/null 2>said & sleep 2\n"
                              "kill -KILL $!; wait $!; ended=$?; cat said; exit $ended");
  EXPECT_EQ(r.exitCode, 128 + SIGKILL);  // stopped, not ended by itself
  EXPECT_EQ(r.out, "");
}

// A whole picture taller than the history keeps (10,000 rows), its rows with a blinking blue
// background: painted whole in bounded memory, each row in its place, bit 7 a bright
// background as asked for, also where the record of a stream gives the answer only at its end.
TEST_F(RenderMemory, AWholePictureTallerThanTheHistoryIsPaintedWholeInBoundedMemory) {
  if (!fs::exists(render::kDefaultFontPath))
    GTEST_SKIP() << render::kDefaultFontPath << " is not installed";
  constexpr int kRows = 10030;
  std::string picture;
  for (int row = 0; row < kRows; ++row)
    picture += Bytes("^[[0;5;31;44m") + std::string(size_t(row % 79), ' ') + Bytes("\xdb^M^J");
  picture += Bytes("^Z");
  testsupport::SauceFields fields;
  fields.flags = 0x01;
  File("blink.ans", picture);
  File("ice.ans", picture + testsupport::SauceRecordBytes(fields));
  struct Case {
    std::string script;
    int background;
    bool sanitized;  // also tried where sanitized, where decoding the picture takes long
  } cases[] = {
      {"exec \"$1\" --full --png out.png blink.ans", 1, false},
      {"exec \"$1\" --full --ice on --png out.png blink.ans", 9, false},
      {"cat ice.ans | \"$1\" --full --ice auto --png out.png -", 9, true},
      {"cat blink.ans | \"$1\" --full --ice auto --png out.png -", 1, false},
  };
  for (const Case& c : cases) {
    if (kSanitized && !c.sanitized) continue;
    SCOPED_TRACE(c.script);
    const Result r = RunLimited(kLimitKb, c.script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    testsupport::PngImage image;
    std::string error;
    ASSERT_TRUE(testsupport::DecodePalettePng(ReadFile(tree_.Path("out.png")), &image, &error))
        << error;
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, (kRows + 1) * 16);
    for (int row : {0, 1, 29, 5000, kRows - 26, kRows - 1}) {
      EXPECT_TRUE(CellIs(image, row, row % 79, Vga(4))) << "row " << row;
      if (row % 79 > 0) {
        EXPECT_TRUE(CellIs(image, row, 0, Vga(c.background))) << "row " << row;
      }
    }
  }
}

// Where memory truly runs out (an address space just large enough for a screen, not for a
// tall picture's history), the program ends with status 1 and one line that says so.
TEST_F(RenderMemory, MemoryThatRunsOutEndsWithStatus1AndOneLine) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address limit";
  File("small.ans", "hi\r\n");
  File("tall.ans", NumberedRows(12000));
  const auto drawsTheScreen = [&](int limitKb) {
    return RunLimited(limitKb, "exec \"$1\" --text small.ans").exitCode == 0;
  };
  int low = 1024;    // too little to start
  int high = 65536;  // enough
  ASSERT_TRUE(drawsTheScreen(high));
  while (high - low > 64) {
    const int middle = (low + high) / 2;
    (drawsTheScreen(middle) ? high : low) = middle;
  }
  for (const char* output : {"--text", "--png"}) {
    SCOPED_TRACE(output);
    const std::string script = std::string("exec \"$1\" --full ") + output +
                               (std::string(output) == "--png" ? " out.png" : "") + " tall.ans";
    const Result r = RunLimited(high + 256, script);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "termshow-render: out of memory\n");
  }
}

// A picture of many colours and glyphs, whose PNG is some 29 kB: more than a file size limit
// of 4 blocks takes.
std::string BusyPicture() {
  std::string art;
  uint32_t seed = 1;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245 + 12345;
    art += "\x1b[" + std::to_string(30 + (seed >> 8) % 8) + ";" +
           std::to_string(40 + (seed >> 12) % 8) + "m" + static_cast<char>(33 + (seed >> 16) % 90);
  }
  return art;
}

TEST_F(RenderPng, APictureIsWrittenWholeOrNotAtAllAndOnlyTheProgramsOwnFileIsEverRemoved) {
  const std::string font =
      File("font.psf",
           testsupport::EncodePsf(testsupport::PsfVersion::k1, testsupport::ReversedCp437Glyphs()));
  const std::string art = File("busy.ans", BusyPicture());
  const auto entries = [this] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tree_.Root()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto render = [&](const std::string& out, const std::string& stdoutPath = {}) {
    return testsupport::RunProgram(TERMSHOW_RENDER_BINARY, {"--png", out, "--font", font, art},
                                   tree_.Root(), stdoutPath);
  };
  const Result whole = render(tree_.Path("whole.png"));
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  const std::string picture = ReadFile(tree_.Path("whole.png"));
  ASSERT_GT(picture.size(), 8192u);

  // A device node that fills up at once, made here (as /dev/full is): said, and still there.
  if (::mknod(tree_.Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
    const Result r = render(tree_.Path("full"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "termshow-render: " + tree_.Path("full") + ": No space left on device\n");
    struct stat node {};
    ASSERT_EQ(::lstat(tree_.Path("full").c_str(), &node), 0) << "the device node was removed";
    EXPECT_TRUE(S_ISCHR(node.st_mode));
    EXPECT_EQ(node.st_rdev, makedev(1, 7));
  }
  // A link to standard output, as /dev/stdout is, with standard output full: the link stays.
  tree_.Link("/proc/self/fd/1", "standard-output");
  {
    const Result r = render(tree_.Path("standard-output"), "/dev/full");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "termshow-render: " + tree_.Path("standard-output") + ": No space left on device\n");
    EXPECT_TRUE(fs::is_symlink(tree_.Path("standard-output"))) << "the link was removed";
  }
  // A FIFO is written straight, and stays.
  tree_.Fifo("fifo");
  {
    std::string through;
    std::thread reader([&] { through = ReadFile(tree_.Path("fifo")); });
    const Result r = render(tree_.Path("fifo"));
    reader.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(through, picture);
    EXPECT_EQ(fs::status(tree_.Path("fifo")).type(), fs::file_type::fifo);
  }
  // Under a file size limit the picture fails whole: no cut file, no file of the program's
  // left, and a picture that was there is left as it was.
  tree_.File("kept.png", "the picture before", 0640);
  for (const std::string name : {"new.png", "kept.png"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> before = entries();
    const Result r =
        testsupport::RunProgram("/bin/sh",
                                {"-c", "ulimit -f 4; exec \"$@\"", "sh", TERMSHOW_RENDER_BINARY,
                                 "--png", tree_.Path(name), "--font", font, art},
                                tree_.Root());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "termshow-render: " + tree_.Path(name) + ": File too large\n");
    EXPECT_EQ(entries(), before);
  }
  EXPECT_EQ(ReadFile(tree_.Path("kept.png")), "the picture before");
  // Replaced whole, a regular file keeps its mode; a link to one is written through and stays
  // a link.
  {
    const Result r = render(tree_.Path("kept.png"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(tree_.Path("kept.png")), picture);
    EXPECT_EQ(fs::status(tree_.Path("kept.png")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
  tree_.File("target.png", "old");
  tree_.Link("target.png", "link.png");
  {
    const Result r = render(tree_.Path("link.png"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(tree_.Path("link.png")));
    EXPECT_EQ(ReadFile(tree_.Path("target.png")), picture);
  }
}

}  // namespace
