// SPDX-License-Identifier: MIT
// The options file read by both programs as built: each takes its own section before its
// command line, which wins; --no-options skips the file; a wrong line or a file that cannot be
// read is one line naming the file (and the line) and why, exit code 2, before the terminal
// is touched; --help and --version answer whatever the file holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/console_script.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace {

using testsupport::Lines;

// An environment variable set for the test and put back after it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class OptionsFileProgram : public testing::Test {
 protected:
  // The options file of the test's configuration folder.
  OptionsFileProgram() {
    tree_.Directory("config");
    tree_.Directory("config/termshow");
  }
  void Options(const std::string& text) { tree_.File("config/termshow/options", text); }
  std::string OptionsPath() const { return tree_.Path("config/termshow/options"); }

  testsupport::ProgramResult Termshow(const std::vector<std::string>& args) {
    return testsupport::RunProgram(TERMSHOW_BINARY, args, tree_.Root());
  }
  testsupport::ProgramResult Render(const std::vector<std::string>& args) {
    return testsupport::RunProgram(TERMSHOW_RENDER_BINARY, args, tree_.Root());
  }
  // The screen rows termshow-render printed as cells (the cursor line left out).
  size_t RenderedRows(const std::vector<std::string>& args) {
    const auto r = Render(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Lines(r.out).size() - 1;
  }

  platform::testing::TempTree tree_;
  const std::string A = tree_.Path("a.ans");
  const std::string B = tree_.Path("b.ans");
  ScopedVariable config_{"XDG_CONFIG_HOME", tree_.Path("config").c_str()};
};

TEST_F(OptionsFileProgram, EachProgramTakesItsOwnSectionAndTheCommandLineWins) {
  tree_.File("a.ans", console_script::Bytes("^[[999;1HX"));
  Options(
      "# termshow's settings come first\n--ice auto\n--baud 2400\n\n"
      "[termshow-render]\n--rows 50\n--ice on\n");
  EXPECT_EQ(RenderedRows({"--cells", A}), 50u);
  EXPECT_EQ(RenderedRows({"--rows", "30", "--cells", A}), 30u);
  EXPECT_EQ(RenderedRows({"--no-options", "--cells", A}), 25u);
  // The file's drawing settings do not stand in the way of --sauce; the command line's do.
  EXPECT_EQ(Render({"--sauce", A}).exitCode, 0);
  EXPECT_EQ(Render({"--rows", "30", "--sauce", A}).exitCode, 2);
  // iCE colours from the file: the blink bit of the cell is a bright background, which the
  // colour output shows as a bright colour; --ice off on the command line wins.
  tree_.File("b.ans", console_script::Bytes("^[[5;41mX"));
  const auto ice = Render({B});
  const auto off = Render({"--ice", "off", B});
  EXPECT_EQ(ice.exitCode, 0);
  EXPECT_NE(ice.out, off.out);
  EXPECT_EQ(off.out, Render({"--no-options", "--rows", "50", B}).out);
  // termshow takes its own lines (a --rows there would be wrong) and gets to the terminal.
  const auto r = Termshow({"--baud", "9600"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("termshow: no controlling terminal", 0), 0u) << r.err;
}

TEST_F(OptionsFileProgram, AWrongLineIsOneLineNamingTheFileTheLineAndWhyWithExitCode2) {
  const struct {
    std::string text;
    std::string termshow;  // termshow's line; empty when its section is sound
    std::string render;
  } cases[] = {
      {"--scroll\n# fine\n--scrol\n", ":3: unknown option --scrol", ""},
      {"--baud 100\n", ":1: --baud must be a number from 300 to 115200, not 100", ""},
      {"/home/art\n",
       ":1: not an option: /home/art (a line holds one option as the command line gives it)", ""},
      {"--help\n", ":1: --help is no setting: give it on the command line", ""},
      {"[termshow-render]\n--rows 10\n", "", ":2: --rows must be a number from 25 to 255, not 10"},
      {"[termshow-render]\n--png a.png\n", "",
       ":2: --png is no setting: give it on the command line"},
      {"[termshow-render]\n--scroll\n", "", ":2: unknown option --scroll"},
      {"[termshow-view]\n",
       ":1: unknown section [termshow-view]: the sections are [termshow] and "
       "[termshow-render]",
       ":1: unknown section [termshow-view]: the sections are [termshow] and [termshow-render]"},
      {"--\x1b[2J\n", ":1: unknown option --\\033[2J", ""},
  };
  tree_.File("a.ans", "x");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Options(c.text);
    const auto t = Termshow({A});
    if (c.termshow.empty()) {
      EXPECT_EQ(t.exitCode, 1) << t.err;  // on to the terminal, which it has none of
    } else {
      EXPECT_EQ(t.exitCode, 2);
      EXPECT_EQ(t.out, "");
      EXPECT_EQ(t.err, "termshow: " + OptionsPath() + c.termshow + "\n");
    }
    const auto r = Render({"--text", A});
    if (c.render.empty()) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.out, "x" + std::string(25, '\n'));
    } else {
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "termshow-render: " + OptionsPath() + c.render + "\n");
    }
    // --no-options skips the file; --help and --version answer whatever it holds.
    EXPECT_EQ(Termshow({"--no-options", A}).exitCode, 1);
    EXPECT_EQ(Render({"--no-options", "--text", A}).out, "x" + std::string(25, '\n'));
    EXPECT_EQ(Termshow({"--help"}).exitCode, 0);
    EXPECT_EQ(Render({"--version"}).exitCode, 0);
  }
}

TEST_F(OptionsFileProgram, TheFilesColoursAreTheColourFormsWheneverNoOtherOutputIsAskedFor) {
  tree_.File("b.ans", console_script::Bytes("^[[1;31mX"));
  Options("[termshow-render]\n--colours mono\n");
  const auto mono = Render({B});
  EXPECT_EQ(mono.exitCode, 0) << mono.err;
  EXPECT_EQ(mono.out, Render({"--no-options", "--colours", "mono", B}).out);
  EXPECT_NE(mono.out, Render({"--colours", "24bit", B}).out);
  // Another output of the command line is not refused for the file's colours.
  const auto text = Render({"--text", B});
  EXPECT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.out.substr(0, 2), "X\n");
  EXPECT_EQ(Render({"--colours", "256", "--text", B}).exitCode, 2);
}

TEST_F(OptionsFileProgram, AFontOfTheFileIsThePicturesFontWheneverAPictureIsAskedFor) {
  tree_.File("a.ans", "x");
  Options("[termshow-render]\n--font " + tree_.Path("missing.psf") + "\n");
  // Without --png the font is not used and not asked about; with it, it is the font.
  EXPECT_EQ(Render({"--text", A}).exitCode, 0);
  const auto r = Render({"--png", tree_.Path("a.png"), A});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(tree_.Path("missing.psf")), std::string::npos) << r.err;
  // A --font of the command line still needs --png.
  EXPECT_EQ(Render({"--font", tree_.Path("missing.psf"), "--text", A}).exitCode, 2);
}

TEST_F(OptionsFileProgram, AFileThatCannotBeReadIsSaidOnceWithExitCode2) {
  tree_.Directory("config/termshow/options");
  const auto r = Termshow({});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "termshow: " + OptionsPath() + ": is not a regular file\n");
  EXPECT_EQ(Termshow({"--no-options"}).exitCode, 1);
}

TEST_F(OptionsFileProgram, WithoutXdgConfigHomeTheFileIsUnderHome) {
  ScopedVariable unset("XDG_CONFIG_HOME", nullptr);
  ScopedVariable home("HOME", tree_.Path("home").c_str());
  for (const char* folder : {"home", "home/.config", "home/.config/termshow"})
    tree_.Directory(folder);
  tree_.File("home/.config/termshow/options", "--bogus\n");
  const auto r = Termshow({});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "termshow: " + tree_.Path("home/.config/termshow/options") +
                       ":1: unknown option --bogus\n");
}

}  // namespace
