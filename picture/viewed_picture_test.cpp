// SPDX-License-Identifier: MIT
// The states of a viewed picture and what a key does in each: taken while it comes paced,
// moving the view (a sequence held until it is whole) while it is viewed, the program's
// otherwise, with the keys held before it.
#include "picture/viewed_picture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace picture {
namespace {

using State = ViewedPicture::State;

constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kPrefix = 0x1011;  // Ctrl-Q
constexpr uint16_t kR = 0x1372;
constexpr uint16_t kX = 0x2D78;
constexpr uint16_t kPageUp = 0x4900;
constexpr uint16_t kPageDown = 0x5100;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kNext = 0x3920;      // Space
constexpr uint16_t kPrevious = 0x0E08;  // Backspace

// Up, Home, PgUp, PgDn and Ctrl-Q R as view keys, Space and Backspace for the next and previous
// picture; Ctrl-Q then anything else is not one.
ViewKey TestKeys(std::span<const uint16_t> keys) {
  if (keys.size() == 1 && keys[0] == kNext) return {.kind = ViewKey::Kind::kStep};
  if (keys.size() == 1 && keys[0] == kPrevious)
    return {.kind = ViewKey::Kind::kStep, .step = ViewStep::kPrevious};
  if (keys.size() == 1 && keys[0] == kUp) return {ViewKey::Kind::kMove, ViewMove::kRowUp};
  if (keys.size() == 1 && keys[0] == kHome) return {ViewKey::Kind::kMove, ViewMove::kTop};
  if (keys.size() == 1 && keys[0] == kPageUp) return {ViewKey::Kind::kMove, ViewMove::kPageUp};
  if (keys.size() == 1 && keys[0] == kPageDown) return {ViewKey::Kind::kMove, ViewMove::kPageDown};
  if (keys.size() == 1 && keys[0] == kRight) return {ViewKey::Kind::kMove, ViewMove::kRight};
  if (keys.size() == 1 && keys[0] == kLeft) return {ViewKey::Kind::kMove, ViewMove::kLeft};
  if (keys.size() == 1 && keys[0] == kPrefix) return {ViewKey::Kind::kPartial, {}};
  if (keys.size() == 2 && keys[0] == kPrefix && keys[1] == kR)
    return {ViewKey::Kind::kMove, ViewMove::kTop};
  return {};
}

// A picture of 30 rows above its page of 25, started and drawn.
ViewedPicture Viewed(bool scroll, int baud = 0) {
  ViewedPicture picture(80, {.scroll = scroll, .baud = baud});
  picture.SetKeys(TestKeys);
  picture.Start(0, 25);
  const std::vector<uint8_t> row(160, ' ');
  for (int i = 0; i < 30; ++i)
    picture.History().Add(row);
  return picture;
}

TEST(ViewedPicture, EachStateTakesTheKeysItShould) {
  struct Case {
    const char* name;
    bool scroll;
    int baud;
    bool looked;  // the program looked at the keyboard: the picture is drawn
    std::vector<uint16_t> keys;
    std::vector<bool> taken;
    State after;
    int rowsUp;
  } cases[] = {
      {"drawing: the program's", true, 0, false, {kUp}, {false}, State::kDrawing, 0},
      {"paced: the first taken", true, 9600, false, {kX, kUp}, {true, false}, State::kDrawing, 0},
      {"viewed: keys move it", true, 0, true, {kUp, kUp}, {true, true}, State::kViewed, 2},
      {"viewed: a sequence", true, 0, true, {kPrefix, kR}, {true, true}, State::kViewed, 30},
      {"viewed: another key ends it",
       true,
       0,
       true,
       {kUp, kX, kUp},
       {true, false, false},
       State::kDrawn,
       0},
      {"drawn without scroll", false, 0, true, {kUp}, {false}, State::kDrawn, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewedPicture picture = Viewed(c.scroll, c.baud);
    if (c.looked) picture.Looked(false);
    std::vector<bool> taken;
    for (uint16_t key : c.keys)
      taken.push_back(picture.Key(key).taken);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(picture.CurrentState(), c.after);
    const View view = picture.CurrentView();
    EXPECT_EQ(view.rowsUp, c.rowsUp);
    EXPECT_EQ(view.history != nullptr, c.after == State::kViewed);
  }
}

// A view of fewer rows than the page (a shorter terminal's) moves a screen by the rows in
// sight and up past the history's first row by the page's rows out of sight, so that its
// first row is the picture's; told again (a resize), the view stays within the new rows.
TEST(ViewedPicture, AViewOfFewerRowsMovesByThemAndReachesThePicturesFirstRow) {
  struct Case {
    size_t rowsInSight;  // 0: the page's
    std::vector<uint16_t> keys;
    int rowsUp;
  } cases[] = {
      {24, {kHome}, 31},
      {24, {kPageUp}, 24},
      {24, {kPageUp, kPageUp}, 31},
      {24, {kHome, kPageDown}, 7},
      {20, {kHome}, 35},
      {20, {kPageUp, kUp}, 21},
      {0, {kHome}, 30},
      {0, {kPageUp}, 25},
      {40, {kHome}, 30},
      {25, {kPageUp, kPageUp}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rowsInSight << " rows, " << c.keys.size() << " keys");
    ViewedPicture picture = Viewed(true);
    picture.SetRowsInSight(c.rowsInSight);
    picture.Looked(false);
    for (uint16_t key : c.keys)
      EXPECT_TRUE(picture.Key(key).taken);
    EXPECT_EQ(picture.CurrentView().rowsUp, c.rowsUp);
  }
  ViewedPicture picture = Viewed(true);
  picture.SetRowsInSight(20);
  picture.Looked(false);
  picture.Key(kHome);
  picture.SetRowsInSight(24);
  EXPECT_EQ(picture.CurrentView().rowsUp, 31);
  picture.SetRowsInSight(30);
  EXPECT_EQ(picture.CurrentView().rowsUp, 30);
}

// A key typed while the picture drew, waiting for the program, ends the picture: no view
// begins, and the keys after it are the program's.
TEST(ViewedPicture, AKeyWaitingWhenThePictureIsDrawnEndsItWithoutAView) {
  ViewedPicture picture = Viewed(true);
  picture.Looked(true);
  EXPECT_EQ(picture.CurrentState(), State::kDrawn);
  EXPECT_FALSE(picture.Key(kUp).taken);
  EXPECT_EQ(picture.CurrentView().history, nullptr);
}

// A key that waited for the program when the picture began (typed with the key that chose it)
// ends it once drawn: a key of another picture typed while it draws asks for none.
TEST(ViewedPicture, AKeyWaitingWhenThePictureBeginsComesBeforeAStepTypedWhileItDraws) {
  ViewedPicture picture(80, {.scroll = true});
  picture.SetKeys(TestKeys);
  picture.Start(0, 25, true);
  EXPECT_FALSE(picture.Key(kNext).taken);
  picture.Looked(true);
  EXPECT_EQ(picture.CurrentState(), State::kDrawn);
  EXPECT_EQ(picture.TakeStep(), std::nullopt);
}

// Ctrl-Q then a key that makes no view key: both reach the program, Ctrl-Q first.
TEST(ViewedPicture, KeysHeldForASequenceReachTheProgramBeforeTheKeyThatEndsIt) {
  ViewedPicture picture = Viewed(true);
  picture.Looked(false);
  EXPECT_TRUE(picture.Key(kPrefix).taken);
  const auto answer = picture.Key(kX);
  EXPECT_FALSE(answer.taken);
  EXPECT_EQ(std::vector<uint16_t>(answer.heldBefore.begin(), answer.heldBefore.end()),
            std::vector<uint16_t>{kPrefix});
  EXPECT_EQ(picture.CurrentState(), State::kDrawn);
}

// A key of another picture while the picture is viewed, or while it draws before any key that
// ends it: the program's, asked once, the view kept (or begun once drawn) until the program
// ends it; meanwhile the same key is taken and nothing more, any other key is the program's.
// Without scroll, or after a key that ends the picture, it is a key like any other.
TEST(ViewedPicture, AKeyOfAnotherPictureAsksTheProgramAndKeepsTheViewUntilItEndsIt) {
  struct Case {
    const char* name;
    bool scroll;
    bool looked;  // the step keys come once the picture is drawn
    std::vector<uint16_t> keys;
    std::vector<bool> taken;
    std::optional<ViewStep> asked;
    State after;  // once drawn, before the program takes the step
    int rowsUp;
  } cases[] = {
      {"viewed: next", true, true, {kUp, kNext}, {true, false}, ViewStep::kNext, State::kViewed, 1},
      {"viewed: previous",
       true,
       true,
       {kPrevious},
       {false},
       ViewStep::kPrevious,
       State::kViewed,
       0},
      {"viewed: the key again, then others the program's",
       true,
       true,
       {kNext, kNext, kUp, kPrevious},
       {false, true, false, true},
       ViewStep::kNext,
       State::kViewed,
       0},
      {"drawing: asked once drawn",
       true,
       false,
       {kNext, kUp},
       {false, false},
       ViewStep::kNext,
       State::kViewed,
       0},
      {"drawing: after a key that ends it",
       true,
       false,
       {kX, kNext},
       {false, false},
       std::nullopt,
       State::kDrawn,
       0},
      {"held sequence: not a step",
       true,
       true,
       {kPrefix, kNext},
       {true, false},
       std::nullopt,
       State::kDrawn,
       0},
      {"without scroll", false, false, {kNext}, {false}, std::nullopt, State::kDrawn, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewedPicture picture = Viewed(c.scroll);
    if (c.looked) picture.Looked(false);
    std::vector<bool> taken;
    size_t stored = 0;
    for (uint16_t key : c.keys) {
      taken.push_back(picture.Key(key).taken);
      stored += taken.back() ? 0 : 1;
    }
    if (!c.looked) picture.Looked(stored > 0);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(picture.CurrentState(), c.after);
    EXPECT_EQ(picture.CurrentView().rowsUp, c.rowsUp);
    EXPECT_EQ(picture.TakeStep(), c.asked);
    EXPECT_EQ(picture.TakeStep(), std::nullopt);  // asked once
  }
}

// The program that cannot show the other picture lets the view go on: its keys move it again
// and the next step is asked anew; EndView ends it for the other picture.
TEST(ViewedPicture, AStepNotTakenLeavesTheViewAsItWasAndEndViewEndsIt) {
  ViewedPicture picture = Viewed(true);
  picture.Looked(false);
  EXPECT_TRUE(picture.Key(kUp).taken);
  EXPECT_FALSE(picture.Key(kNext).taken);
  EXPECT_EQ(picture.TakeStep(), ViewStep::kNext);
  EXPECT_EQ(picture.CurrentView().rowsUp, 1);
  EXPECT_TRUE(picture.Key(kUp).taken);
  EXPECT_EQ(picture.CurrentView().rowsUp, 2);
  EXPECT_FALSE(picture.Key(kPrevious).taken);
  EXPECT_EQ(picture.TakeStep(), ViewStep::kPrevious);
  picture.EndView();
  EXPECT_EQ(picture.CurrentState(), State::kDrawn);
  EXPECT_EQ(picture.CurrentView().history, nullptr);
  EXPECT_FALSE(picture.Key(kNext).taken);  // the program's now: no picture is viewed
  EXPECT_EQ(picture.TakeStep(), std::nullopt);
}

// Without keys given, every key ends the view.
TEST(ViewedPicture, WithoutKeysAnyKeyEndsTheView) {
  ViewedPicture picture(80, {.scroll = true});
  picture.Start(0, 25);
  picture.Looked(false);
  EXPECT_FALSE(picture.Key(kUp).taken);
  EXPECT_EQ(picture.CurrentState(), State::kDrawn);
}

// A page's view: within the page at every move and every window size, sideways only on a page,
// Space a step there too, any other key the end of it; in a view of rows Right ends the view.
TEST(ViewedPicture, APagesWindowStaysWithinThePageAndMovesSidewaysOnlyThere) {
  ViewedPicture picture(80, {.canvas = true});
  picture.SetKeys(TestKeys);
  picture.StartPageView(160, 40);
  picture.SetWindowSize(80, 25);
  ASSERT_TRUE(picture.PageViewed());
  const auto at = [&picture] {
    return std::pair{picture.CurrentPageWindow().top, picture.CurrentPageWindow().left};
  };
  EXPECT_TRUE(picture.Key(kPageDown).taken);
  EXPECT_EQ(at(), (std::pair{15, 0}));
  EXPECT_TRUE(picture.Key(kLeft).taken);
  EXPECT_EQ(at(), (std::pair{15, 0}));
  for (int i = 0; i < 100; ++i)
    EXPECT_TRUE(picture.Key(kRight).taken);
  EXPECT_EQ(at(), (std::pair{15, 80}));
  picture.SetWindowSize(120, 30);  // the terminal grew: the window stays on the page
  EXPECT_EQ(at(), (std::pair{10, 40}));
  EXPECT_TRUE(picture.Key(kUp).taken);
  EXPECT_EQ(at(), (std::pair{9, 40}));
  EXPECT_TRUE(picture.Key(kHome).taken);
  EXPECT_EQ(at(), (std::pair{0, 40}));
  EXPECT_FALSE(picture.Key(kNext).taken);  // the program's, as the next picture
  EXPECT_EQ(picture.TakeStep(), ViewStep::kNext);
  EXPECT_TRUE(picture.PageViewed());
  EXPECT_FALSE(picture.Key(kX).taken);
  EXPECT_FALSE(picture.PageViewed());

  ViewedPicture rows = Viewed(true);
  rows.Looked(false);
  ASSERT_EQ(rows.CurrentState(), State::kViewed);
  EXPECT_FALSE(rows.Key(kRight).taken);
  EXPECT_EQ(rows.CurrentState(), State::kDrawn);
}

}  // namespace
}  // namespace picture
