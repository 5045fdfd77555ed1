// SPDX-License-Identifier: MIT
// End-to-end tests of the real program in tmux against files and trees that strangers made:
// a viewed file full of what a real terminal would obey changes nothing but what the program
// draws. Every byte the program writes to the pane is recorded (pipe-pane) and audited; the
// pane's title, modes and the tmux clipboard are compared before and after each view; the
// list must come back with its highlight where it was, so that no answer of the terminal was
// taken for a key. Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <set>
#include <string>

#include "tests/support/file_reader.h"
#include "tests/support/hostile_files.h"
#include "tests/support/program_in_pane.h"
#include "tests/support/temp_tree.h"
#include "tests/support/terminal_output_audit.h"
#include "tests/support/tmux.h"

namespace {

using platform::testing::TempTree;
using testsupport::FirstForeignOutput;
using testsupport::PollUntil;
using testsupport::ReadFile;
using testsupport::ScriptedRun;

constexpr const char* kEndMarker = "END-OF-";

// What the pane's program can change about the pane besides its cells, in one line. Formats
// this tmux does not know come out empty both times.
constexpr const char* kPaneModes =
    "title=#{pane_title} alternate=#{alternate_on} cursor=#{cursor_flag} insert=#{insert_flag} "
    "keypad=#{keypad_flag} keypad-cursor=#{keypad_cursor_flag} origin=#{origin_flag} "
    "wrap=#{wrap_flag} mouse=#{mouse_any_flag}#{mouse_all_flag}#{mouse_button_flag}"
    "#{mouse_standard_flag}#{mouse_sgr_flag}#{mouse_utf8_flag} "
    "paste=#{bracketed_paste_flag} focus=#{focus_flag} scroll=#{scroll_region_upper}-"
    "#{scroll_region_lower}";

TEST(TerminalOutputAudit, TakesTheProgramsOwnBytesAndFlagsWhatATerminalWouldObey) {
  EXPECT_EQ(FirstForeignOutput("\x1b[?1049h\x1b[22;0;0t\x1b[?25l\x1b[H\x1b[2J\x1b[38;2;170;170;"
                               "170;48;2;0;0;0m\xe2\x96\x91\xe2\x96\x91\r\n\x1b[12;40H\x1b[0 q"
                               "\x1b[3C\b\a\x1b(B\x1b[0m\x1b[?12l\x1b[?25h\x1b[?1049l\x1b[23;0;0t"),
            "");
  for (const char* foreign :
       {"\x1b]0;OWNED\x07", "\x1bP1$qm\x1b\\", "\x1b[6n", "\x1b[c", "\x1b[?1000h", "\x1b[?2004h",
        "\033c", "\xc2\x9b", "\x9b", "\x1b[0;59;\"dir\";13p", "\x1b[2;10r", "\x01", "\x1b[18t",
        "\xe2\x80\xae", "\xc0\xaf"}) {
    EXPECT_NE(FirstForeignOutput(std::string("ok") + foreign + "ok"), "")
        << testsupport::Printable(foreign);
  }
}

class HostileEndToEnd : public testsupport::ProgramInPane {
 protected:
  // Starts the program in the tree, with a tmux that takes the clipboard and focus events
  // from its panes, and leaves the title for the list; from then on the pane's output is
  // recorded.
  void StartInList(const TempTree& tree) {
    Start({.directory = tree.Root(),
           .serverCommands = {{"set-option", "-g", "set-clipboard", "on"},
                              {"set-option", "-g", "focus-events", "on"}}});
    if (HasFatalFailure()) return;
    tmux_->Settled();
    log_ = tree.Path("pane-output.log");
    ASSERT_TRUE(tmux_->PipeOutputTo(log_));
  }

  std::string Modes() { return tmux_->Format(kPaneModes); }
  std::string Buffers() { return tmux_->Command({"list-buffers"}).output; }

  // Esc ends the program: exit code 0 and the terminal as it was; then the recorded output
  // is complete and is checked.
  void EndAndAudit() {
    EndWithEsc();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PollUntil(
        [&] { return ReadFile(log_).find(ScriptedRun::kAfterMarker) != std::string::npos; },
        testsupport::kDefaultTimeoutMs));
    tmux_->StopPipe();
    EXPECT_EQ(FirstForeignOutput(ReadFile(log_)), "");
  }

  std::string log_;
};

TEST_F(HostileEndToEnd, ViewedFilesChangeNothingButWhatTheProgramDraws) {
  TempTree tree;
  std::set<std::string> markers;
  const auto add = [&](const std::string& name, const std::string& bytes) {
    const std::string marker = kEndMarker + std::to_string(markers.size());
    markers.insert(marker);
    // The marker on the bottom row, in plain colours, says that the whole file was drawn.
    tree.File(name, bytes + "\x1b[0m\x1b[25;1H" + marker);
  };
  int n = 0;
  for (const testsupport::HostileFile& file : testsupport::HostileFiles())
    add(std::string("h").append(std::to_string(10 + n++)) + ".ans", file.bytes);
  // Names a terminal would obey too: only their DOS aliases may be shown.
  add("\x1b]0;OWNED\x07.ans", "\x1b[0mtitle name");
  add("\x1b[?1049l\x1b[6n.ans", "\x1b[0mquery name");
  add("new\nline\r.ans", "\x1b[0mline end name");
  add("\x9b"
      "6n\x9d"
      "0;x\x9c.ans",
      "\x1b[0m8-bit name");
  StartInList(tree);

  const std::string listModes = Modes();
  EXPECT_NE(listModes.find("alternate=1"), std::string::npos) << listModes;
  EXPECT_EQ(Buffers(), "");
  std::set<std::string> seen;
  for (size_t i = 0; i < markers.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const std::string list = tmux_->Settled();
    ASSERT_TRUE(tmux_->SendKey("Enter"));
    std::string marker;
    ASSERT_TRUE(PollUntil(
        [&] {
          const std::string text = tmux_->Capture();
          const size_t at = text.find(kEndMarker);
          if (at == std::string::npos) return false;
          marker = text.substr(at, text.find_first_of(" \n", at) - at);
          return true;
        },
        testsupport::kDefaultTimeoutMs))
        << tmux_->Capture();
    seen.insert(marker);
    EXPECT_EQ(Modes(), listModes) << marker;
    EXPECT_EQ(Buffers(), "") << marker;
    ASSERT_TRUE(tmux_->SendKey("a"));
    // The list exactly as it was, the highlight where it was: nothing answered a query with
    // bytes that were taken for keys.
    EXPECT_EQ(tmux_->WaitToLookLike(list), "") << marker;
    EXPECT_EQ(Modes(), listModes) << marker;
    ASSERT_TRUE(tmux_->SendKey("Down"));
  }
  EXPECT_EQ(seen, markers);
  EndAndAudit();
}

TEST_F(HostileEndToEnd, FifosDevicesAndLinksToThemAreNeitherListedNorOpened) {
  TempTree tree;
  tree.File("real.ans", "\x1b[0mREAL-PICTURE");
  tree.Fifo("fifo.ans");
  tree.Socket("sock.ans");
  tree.Link("/dev/tty", "tty.ans");
  tree.Link("/dev/zero", "zero.ans");
  tree.Link("/dev/urandom", "random.ans");
  tree.Link("fifo.ans", "tofifo.ans");
  ::mknod(tree.Path("null.ans").c_str(), S_IFCHR | 0666, makedev(1, 3));  // where allowed
  StartInList(tree);
  const std::string text = tmux_->Capture();
  EXPECT_NE(text.find(" real.ans "), std::string::npos) << text;
  for (const char* name : {"fifo", "sock", "tty", "zero", "random", "tofifo", "null"})
    EXPECT_EQ(text.find(std::string(" ") + name + "."), std::string::npos) << name << "\n" << text;
  const std::string list = tmux_->Settled();
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  ASSERT_TRUE(tmux_->WaitForText("REAL-PICTURE")) << tmux_->Capture();
  ASSERT_TRUE(tmux_->SendKey("a"));
  EXPECT_EQ(tmux_->WaitToLookLike(list), "");
  EndAndAudit();
}

}  // namespace
