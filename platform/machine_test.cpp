// SPDX-License-Identifier: MIT
// The machine's picture rules: the history of a picture kept only when asked for, the scroll
// keys moving the view through the whole picture once it is drawn and any other key ending
// the view as it would without; a picture paced at a modem's speed, shown as it draws, and a
// key that draws the rest at once.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/frame.h"
#include "platform/pc/key_words.h"
#include "platform/terminal/headless_front_end.h"

namespace platform {
namespace {

using namespace key;

// Lines "row 00" to "row NN", each ended by CR LF.
std::string Rows(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "row ";
    text += char('0' + i / 10);
    text += char('0' + i % 10);
    text += "\r\n";
  }
  return text;
}

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// What a viewer does: writes the picture to DOS handle 1, then waits for a key and takes it.
// Answers the key word taken.
uint16_t ViewPicture(Machine& m, const std::string& picture) {
  m.Dos().Write(1, Bytes(picture));
  Registers r;
  do {
    r.ax = 0x0100;
    m.Interrupt(0x16, r);
  } while (r.zeroFlag);
  r.ax = 0x0000;
  m.Interrupt(0x16, r);
  return r.ax;
}

// 40 rows and an empty line on a screen of 25: rows 00 to 15 scroll off the top.
// 40 rows and an empty line on a screen of 25: rows 00 to 15 scroll off the top.
TEST(MachinePicture, ScrollKeysMoveTheViewThroughTheWholePictureAndAnyOtherKeyEndsIt) {
  HeadlessFrontEnd front;
  Machine m(front, {.scrollBack = true});
  struct Step {
    uint16_t key;
    std::string top, bottom;  // the rows shown first and last
  } steps[] = {
      {kUp, "row 15", "row 39"},   {kUp, "row 14", "row 38"},     {kDown, "row 15", "row 39"},
      {kHome, "row 00", "row 24"}, {kUp, "row 00", "row 24"},     {kPageDown, "row 16", ""},
      {kDown, "row 16", ""},       {kPageUp, "row 00", "row 24"}, {kEnd, "row 16", ""},
      {kDown, "row 16", ""},       {kUp, "row 15", "row 39"},     {kPageUp, "row 00", "row 24"},
      {kPageDown, "row 16", ""},
  };
  std::vector<std::string> seen;
  const auto look = [&](Pc& pc) {
    const Frame frame = CaptureFrame(pc);
    std::string bottom = frame.RowText(24).substr(0, 6);
    bottom.erase(bottom.find_last_not_of(' ') + 1);
    seen.push_back(frame.RowText(0).substr(0, 6) + "|" + bottom);
  };
  front.Then(look);
  std::vector<std::string> expected = {"row 16|"};
  for (const Step& step : steps) {
    front.Key(step.key).Then(look);
    expected.push_back(step.top + "|" + step.bottom);
  }
  // Scan code and character 0xE0 (a grey key) move it as well.
  front.Key(0x47E0).Then(look);  // grey Home
  expected.push_back("row 00|row 24");
  front.Key(KeyWordForChar('q'));
  uint16_t taken = 0;
  m.Run([&] { taken = ViewPicture(m, Rows(40)); });
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(taken, KeyWordForChar('q'));  // only the key that ended the view reached it
  EXPECT_EQ(m.Console().History().Size(), 16u);
  // The view is over: the page as it is, and the video memory was never moved.
  const Frame after = CaptureFrame(m);
  EXPECT_EQ(after.RowText(0).substr(0, 6), "row 16");
  EXPECT_EQ(after.cursorPosition, 24 << 8);
}

TEST(MachinePicture, WhileTheViewIsMovedUpTheCursorMovesDownWithThePageOrLeavesTheView) {
  HeadlessFrontEnd front;
  Machine m(front, {.scrollBack = true});
  std::vector<uint16_t> cursors;
  const auto look = [&](Pc& pc) { cursors.push_back(CaptureFrame(pc).cursorPosition); };
  front.Then(look).Key(kUp).Then(look).Key(kHome).Then(look).Key(kEsc);
  // 30 rows (6 of them scroll off), then the cursor at row 23, column 5 of the page.
  m.Run([&] { ViewPicture(m, Rows(30) + "\x1b[24;6H"); });
  EXPECT_EQ(cursors, (std::vector<uint16_t>{0x1705, 0x1805, 0xFF00}));
}

TEST(MachinePicture, WithoutTheOptionNothingIsKeptAndTheScrollKeysReachTheProgram) {
  HeadlessFrontEnd front;
  Machine m(front, {});
  std::string top;
  front.Key(kHome).Then([&](Pc& pc) { top = CaptureFrame(pc).RowText(0).substr(0, 6); });
  uint16_t taken = 0;
  m.Run([&] { taken = ViewPicture(m, Rows(40)); });
  EXPECT_EQ(taken, kHome);
  EXPECT_EQ(m.Console().History().Size(), 0u);
  EXPECT_EQ(m.View().history, nullptr);
}

// Each picture has a history of its own, and keys before a picture reach the program.
TEST(MachinePicture, EachPictureStartsItsHistoryAnewAndKeysOutsideAViewAreThePrograms) {
  HeadlessFrontEnd front;
  Machine m(front, {.scrollBack = true});
  std::string top;
  front.Key(kEsc).Pause().Key(kUp).Pause().Key(kHome).Then(
      [&](Pc& pc) { top = CaptureFrame(pc).RowText(0).substr(0, 6); });
  front.Key(kEsc);
  std::vector<uint16_t> taken;
  m.Run([&] {
    taken.push_back(ViewPicture(m, Rows(40)));
    // Between the pictures the program reads a key itself: Up is its own.
    Registers r;
    r.ax = 0x0000;
    m.Interrupt(0x16, r);
    taken.push_back(r.ax);
    taken.push_back(ViewPicture(m, "\x1b[2J\x1b[H" + Rows(27)));
  });
  EXPECT_EQ(taken, (std::vector<uint16_t>{kEsc, kUp, kEsc}));
  EXPECT_EQ(m.Console().History().Size(), 3u);
  EXPECT_EQ(top, "row 00");
}

}  // namespace
}  // namespace platform
