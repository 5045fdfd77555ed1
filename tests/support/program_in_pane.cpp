// SPDX-License-Identifier: MIT
// The fixture of the end-to-end tests: starting, comparing and ending the program in a pane.
#include "tests/support/program_in_pane.h"

#include "tests/support/run_program.h"

namespace testsupport {

// Runs a scripted program in a tmux pane, drives it by keys and checks the terminal it leaves
// behind. Start builds the server, then the run on top of it, and keeps both with the process id
// for the later steps, so the key and ending methods need a Start that succeeded. EndWithEsc waits
// for the exit code before it looks at the terminal.
void ProgramInPane::SetUp() {
  if (!TmuxServer::Available()) GTEST_SKIP() << "tmux is not installed";
}

void ProgramInPane::Start(const PaneRun& run, Until until) {
  // The old run was built on the server that the next line replaces, so it has to go first.
  run_.reset();
  tmux_ = std::make_unique<TmuxServer>(run.columns, run.rows);
  ASSERT_TRUE(tmux_->ok());
  tmux_->WatchWhenCompared();
  for (const std::vector<std::string>& command : run.serverCommands)
    ASSERT_EQ(tmux_->Command(command).status, 0) << command.front();
  run_ = std::make_unique<ScriptedRun>(*tmux_, run.program, run.environment);
  run_->SetDirectory(run.directory);
  run_->SetOutputFile(run.outputFile);
  run_->SetArguments(run.arguments);
  run_->SetJobControl(run.jobControl);
  run_->SetJobShell(run.jobShell);
  run_->SetStartInBackground(run.startInBackground);
  ASSERT_TRUE(run_->Start());
  pid_ = run_->WaitForPid();
  ASSERT_GT(pid_, 0);
  if (until == Until::kRunning) return;
  ASSERT_TRUE(tmux_->WaitForText(kPressAnyKey)) << tmux_->Capture();
  if (until == Until::kTitle) return;
  ASSERT_TRUE(tmux_->SendKey("Escape"));
  ASSERT_TRUE(tmux_->WaitForText(kTopLeft)) << tmux_->Capture();
}

std::string ProgramInPane::PressAndSettle(const std::string& key) {
  const std::string before = tmux_->Capture(true);
  EXPECT_TRUE(tmux_->SendKey(key));
  // The result is dropped: a key that changes nothing costs the full five seconds, and the settled
  // screen is still returned.
  PollUntil([&] { return tmux_->Capture(true) != before; }, 5000);
  return Settled();
}

std::string ProgramInPane::PressQuietly(const std::string& key) {
  EXPECT_TRUE(tmux_->SendKey(key));
  return Settled();
}

void ProgramInPane::ExpectTerminalGivenBack(bool mainScreenKept) {
  EXPECT_FALSE(run_->SttyBefore().empty());
  EXPECT_EQ(run_->SttyAfter(), run_->SttyBefore());
  // The script puts its exit status in place before it prints this marker, so a caller that
  // already has the exit code may be ahead of the text.
  ASSERT_TRUE(tmux_->WaitForText(ScriptedRun::kAfterMarker));
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux_->Format("#{cursor_flag}"), "1");
  const std::string screen = tmux_->Capture(true);
  EXPECT_EQ(screen.find(ScriptedRun::kBeforeMarker) != std::string::npos, mainScreenKept) << screen;
  EXPECT_EQ(screen.find(kShade), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kTopLeft), std::string::npos) << screen;
  bool plainMarker = false;
  // The capture carries escapes, so a colour or attribute left on would add bytes to the marker's
  // line and the whole-line comparison would fail.
  for (const std::string& line : Lines(screen))
    plainMarker |= line == ScriptedRun::kAfterMarker;
  EXPECT_TRUE(plainMarker) << "the shell's next line is not in plain attributes:\n" << screen;
}

void ProgramInPane::EndWithEsc(bool mainScreenKept) {
  ASSERT_TRUE(tmux_->SendKey("Escape"));
  EXPECT_EQ(run_->WaitForExit(), 0);
  ExpectTerminalGivenBack(mainScreenKept);
}

}  // namespace testsupport
