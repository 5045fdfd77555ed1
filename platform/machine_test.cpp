// SPDX-License-Identifier: MIT
// The machine's picture rules: the history of a picture kept only when asked for, the scroll
// keys moving the view through the whole picture once it is drawn and any other key ending
// the view as it would without; a picture paced at a modem's speed, shown as it draws, and a
// key that draws the rest at once.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/key_mapper.h"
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
TEST(MachinePicture, ScrollKeysMoveTheViewThroughTheWholePictureAndAnyOtherKeyEndsIt) {
  HeadlessFrontEnd front;
  Machine m(front, {.viewer = {.scroll = true}});
  m.Picture().SetKeys(input::ChoiceListViewKey);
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
  Machine m(front, {.viewer = {.scroll = true}});
  m.Picture().SetKeys(input::ChoiceListViewKey);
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

// What was on the screen before a picture (the list) stays behind it by default, and the
// picture begins where the cursor was, as on the PC; a picture seen whole with the option is
// drawn on a blank page from the top left, as on a screen of its own, so that its first rows
// are the file's own.
TEST(MachinePicture, WithTheOptionAPictureIsDrawnOnABlankPageAndByDefaultOverWhatWasThere) {
  const struct {
    bool scrollBack;
    int pictureRows;
    uint16_t key;
    bool listSeen;
    int firstRow;  // the row of "row 00"
  } cases[] = {
      {false, 2, kEsc, true, 12},
      {true, 2, kEsc, false, 0},
      {true, 40, kHome, false, 0},  // the first rows of the whole picture
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scrollBack) + " " + std::to_string(c.pictureRows));
    HeadlessFrontEnd front;
    Machine m(front, {.viewer = {.scroll = c.scrollBack}});
    m.Picture().SetKeys(input::ChoiceListViewKey);
    const std::string list = "LIST-TEXT";
    auto page = m.VideoSegment(kColourTextSegment);
    for (int row : {0, 5, 24}) {
      for (size_t i = 0; i < list.size(); ++i)
        page[(row * 80 + 30 + i) * 2] = uint8_t(list[i]);
    }
    // The screen once the picture is drawn, and after the key (Home: the top of the picture).
    m.SetCursorPosition(0, 0x0C00);  // row 12, where the program left it
    std::string shown;
    const auto look = [&](Pc& pc) {
      const Frame frame = CaptureFrame(pc);
      shown.clear();
      for (int row = 0; row < frame.rows; ++row)
        shown += frame.RowText(row) + "\n";
    };
    front.Then(look);
    if (c.key != kEsc) front.Key(c.key).Then(look);
    front.Key(kEsc);
    m.Run([&] { ViewPicture(m, Rows(c.pictureRows)); });
    EXPECT_EQ(shown.find(list) != std::string::npos, c.listSeen) << shown;
    EXPECT_EQ(shown.find("row 00"), size_t(c.firstRow) * 81) << shown;
  }
}

// Each picture has a history of its own, and keys before a picture reach the program.
TEST(MachinePicture, EachPictureStartsItsHistoryAnewAndKeysOutsideAViewAreThePrograms) {
  HeadlessFrontEnd front;
  Machine m(front, {.viewer = {.scroll = true}});
  m.Picture().SetKeys(input::ChoiceListViewKey);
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

// Keys typed while a long picture still draws are the program's, as the manual says of any
// picture: only once it is drawn do the keys of the view move it.
TEST(MachinePicture, KeysTypedWhileThePictureStillDrawsReachTheProgram) {
  HeadlessFrontEnd front;
  front.Keys({kHome, kUp});  // typed ahead, while the picture draws
  Machine m(front, {.viewer = {.scroll = true}});
  m.Picture().SetKeys(input::ChoiceListViewKey);
  std::string top;
  uint16_t taken = 0;
  m.Run([&] {
    taken = ViewPicture(m, Rows(40));
    top = CaptureFrame(m).RowText(0).substr(0, 6);
  });
  EXPECT_EQ(taken, kHome);
  EXPECT_EQ(m.KeysWaiting(), 1);  // Up, typed ahead
  EXPECT_EQ(top, "row 16");       // the view never moved: the page as it is
}

// A picture of the given bytes: rows of 'x', then its last byte 'E'.
std::string PictureOf(size_t bytes) {
  std::string picture(bytes - 1, 'x');
  picture += 'E';
  return picture;
}

// Whether the last byte of such a picture is on the screen of 25 rows where it must be: the
// console wraps at once after the last column, and scrolls at the bottom.
bool LastByteDrawn(const Pc& pc, size_t bytes) {
  const int lastRow = int((bytes - 1) / 80);
  const int rowsBelow = int(bytes % 80 == 0 ? bytes / 80 : (bytes - 1) / 80);
  const int row = lastRow - std::max(0, rowsBelow - 24);
  return CaptureFrame(pc).CharAt(row, int((bytes - 1) % 80)) == 'E';
}

// The picture comes at the baud rate, 10 bits a byte: the program sleeps between frames, a
// frame at most every kFrameMs, each frame shown, and the program goes on once the last byte
// has come.
TEST(MachinePicture, APacedPictureComesAtTheBaudRateShownAsItDraws) {
  struct Case {
    uint32_t baud;
    size_t bytes;
    uint64_t ms;  // when the last byte is due
  } cases[] = {
      {9600, 960, 1000},     {2400, 480, 2000},   {300, 30, 1000},
      {115200, 11520, 1000}, {9600, 9600, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.baud << " baud, " << c.bytes << " bytes");
    HeadlessFrontEnd front;
    front.Idle(100000).Key(KeyWordForChar('q'));
    Machine m(front, {.viewer = {.baud = int(c.baud)}});
    uint64_t drawnMs = 0;
    m.Run([&] {
      m.Dos().Write(1, Bytes(PictureOf(c.bytes)));
      drawnMs = front.NowMs();
      Registers r;
      r.ax = 0x0000;
      m.Interrupt(0x16, r);
    });
    EXPECT_GE(drawnMs, c.ms - 1);
    EXPECT_LE(drawnMs, c.ms + picture::ViewedPicture::kFrameMs);
    // Every wait but the last, for the key, is a frame's at least; there are no more of them
    // than frames fit in the time.
    std::vector<int> waits = front.Waits();
    ASSERT_FALSE(waits.empty());
    while (!waits.empty() && waits.back() == -1)
      waits.pop_back();  // those for the key
    for (int wait : waits)
      EXPECT_GE(wait, int(picture::ViewedPicture::kFrameMs) - 1);
    EXPECT_LE(waits.size(), c.ms / (picture::ViewedPicture::kFrameMs - 1) + 1);
    EXPECT_GE(front.PresentCount(), int(c.ms / 1000 * 30));  // shown as it draws
    EXPECT_TRUE(LastByteDrawn(m, c.bytes));
  }
}

// A key while the picture comes draws the rest at once and is taken; the next key, typed
// apart or with it, ends the view as without pacing.
TEST(MachinePicture, AKeyWhileThePictureComesDrawsTheRestAtOnce) {
  for (bool together : {false, true}) {
    SCOPED_TRACE(together ? "typed together" : "typed apart");
    HeadlessFrontEnd front;
    front.Idle(300);
    if (together) {
      front.Keys({KeyWordForChar('x'), KeyWordForChar('q')});
    } else {
      front.Key(KeyWordForChar('x')).Pause().Key(KeyWordForChar('q'));
    }
    Machine m(front, {.viewer = {.baud = 9600}});
    uint64_t drawnMs = 0;
    uint16_t taken = 0;
    m.Run([&] {
      m.Dos().Write(1, Bytes(PictureOf(64000)));  // 67 s at 9600 baud
      drawnMs = front.NowMs();
      Registers r;
      r.ax = 0x0000;
      m.Interrupt(0x16, r);
      taken = r.ax;
    });
    EXPECT_GE(drawnMs, 300u);
    EXPECT_LE(drawnMs, 300u + picture::ViewedPicture::kFrameMs);
    EXPECT_EQ(taken, KeyWordForChar('q'));
    EXPECT_TRUE(LastByteDrawn(m, 64000));
    EXPECT_EQ(m.KeysWaiting(), 0);
  }
}

// A Ctrl-Break while the picture comes draws the rest at once, and stays for the program.
TEST(MachinePicture, ACtrlBreakWhileThePictureComesDrawsTheRestAndReachesTheProgram) {
  HeadlessFrontEnd front;
  front.Idle(500).CtrlBreak();
  Machine m(front, {.viewer = {.baud = 2400}});
  uint64_t drawnMs = 0;
  m.Run([&] {
    m.Dos().Write(1, Bytes(PictureOf(64000)));
    drawnMs = front.NowMs();
  });
  EXPECT_GE(drawnMs, 500u);
  EXPECT_LE(drawnMs, 500u + picture::ViewedPicture::kFrameMs);
  EXPECT_TRUE(LastByteDrawn(m, 64000));
  EXPECT_EQ(m.KeysWaiting(), 1);
}

// Without a baud rate a picture is drawn at once: the program never waits while it draws.
TEST(MachinePicture, WithoutABaudRateThePictureIsDrawnAtOnce) {
  HeadlessFrontEnd front;
  front.Key(KeyWordForChar('q'));
  Machine m(front, {});
  m.Run([&] { ViewPicture(m, PictureOf(64000)); });
  EXPECT_EQ(front.NowMs(), 0u);
  EXPECT_TRUE(LastByteDrawn(m, 64000));
}

}  // namespace
}  // namespace platform
