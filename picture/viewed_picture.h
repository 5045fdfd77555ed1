// SPDX-License-Identifier: MIT
// The room of a viewed picture: what the console device draws from a file, from its first
// write until a key ends its view. It owns the picture's rows (the history of the rows that
// scrolled off the top; the page itself is the PC's video memory), their width, the view over
// the whole picture and the keys that move it, the pacing of its bytes at a baud rate, and the
// one state the picture is in. The machine (platform/machine) tells it what happens (a write,
// a look at the keyboard, a key typed, the clock) and does what it answers; the front ends
// and frames read its view. Rows count from the top, the view in rows moved up from the page.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "picture/row_history.h"
#include "picture/view_keys.h"
#include "picture/viewer_options.h"

namespace picture {

class ViewedPicture {
 public:
  // The shortest time between two frames of a paced picture: a display's refresh at 60 Hz.
  static constexpr uint32_t kFrameMs = 17;

  enum class State : uint8_t {
    kDrawn,    // no picture draws and none is viewed (before the first): keys are the program's
    kDrawing,  // from its first write until the program looks at the keyboard
    kPaced,    // drawing, its bytes at the baud rate, until a key draws the rest at once
    kViewed,   // with scroll: drawn, its view moved by the view's keys until another key
    kPaged,    // with canvas: drawn on an editor's page, a window of it moved by the view's keys
  };
  // With scroll, a key of another picture (ViewKey::kStep) typed while the picture is viewed,
  // or while it draws before any key that ends it, reaches the program as the first of its
  // keys and asks it for that picture (TakeStep). The view stays (or begins once drawn) until
  // the program ends it for that picture (EndView) or reads the key and lets the view go on;
  // meanwhile the same key again is taken and nothing more, and any other key is stored after
  // it for the program.

  // Pictures of rows of columns cells.
  ViewedPicture(size_t columns, const ViewerOptions& options,
                RowHistory::BlockAllocator allocate = RowHistory::HeapBlock)
      : options_(options), history_(columns, allocate) {}

  const ViewerOptions& Options() const { return options_; }
  State CurrentState() const { return state_; }
  // Whether the rows scrolled off the top are kept.
  bool KeepsRows() const { return options_.scroll; }
  RowHistory& History() { return history_; }
  const RowHistory& History() const { return history_; }

  // The keys of the view; none until they are given: every key then ends the view.
  void SetKeys(ViewKeyLookup keys) { keys_ = keys; }

  // ---- what happens to the picture
  bool Drawing() const { return state_ == State::kDrawing || state_ == State::kPaced; }
  // Its first write, at nowMs, on a page of pageRows rows: its history, view and pacing start.
  // keyWaiting: a key typed before it waits for the program, and ends it once it is drawn; no
  // key of another picture typed after it asks for one.
  void Start(uint64_t nowMs, size_t pageRows, bool keyWaiting = false);
  // The program looks at the keyboard: what it wrote has ended, the picture is drawn and its
  // view (with scroll) begins, unless a key typed while it drew waits for the program
  // (keyWaiting), which ends the picture as it would without scroll.
  void Looked(bool keyWaiting);
  // A key typed, before it reaches the program. taken: the picture acted on it (a key while it
  // comes paced, a key of the view), and it never reaches the program. Otherwise the keys
  // held as the start of a sequence of the view (heldBefore) reach the program before it.
  struct KeyAnswer {
    bool taken = false;
    std::span<const uint16_t> heldBefore;  // valid until the next key
  };
  KeyAnswer Key(uint16_t keyWord);

  // The other picture the program's first key asks for, not yet taken; taking it clears it. A
  // program that cannot show that picture reads the key and the view goes on.
  std::optional<ViewStep> TakeStep() {
    const std::optional<ViewStep> step = step_;
    step_.reset();
    return step;
  }
  // The program ends the view for another picture.
  void EndView();

  // ---- pacing (State::kPaced): byte n of the picture is due n * 10 bits after its start.
  // The bytes due at nowMs and not yet drawn, at most most.
  size_t BytesDue(uint64_t nowMs, size_t most) const;
  void BytesDrawn(size_t count) { pacedBytes_ += count; }
  // When to look again: the next byte's time, and a frame from nowMs at least.
  uint64_t WakeMs(uint64_t nowMs) const;
  // The rest comes at once (a Ctrl-Break came, which the program is to act on).
  void EndPacing() {
    if (state_ == State::kPaced) state_ = State::kDrawing;
  }

  // ---- the view of an editor's page (with canvas): a window of the terminal's size over a
  // page of any width and height, its top left cell in page rows and columns.
  struct PageWindow {
    int top = 0;
    int left = 0;
  };
  // The page, of columns x rows cells, is shown from its top left until a key ends its view.
  void StartPageView(int columns, int rows);
  bool PageViewed() const { return state_ == State::kPaged; }
  // The size of the window in cells: what a move by a screen and to the ends counts with.
  void SetWindowSize(int columns, int rows);
  // Where the window stands, within the page (at its top left where the page is smaller).
  PageWindow CurrentPageWindow() const { return window_; }

  // ---- the view, while the picture is viewed; the page alone otherwise.
  // How many of the page's rows a person sees at once (a terminal shorter than the page shows
  // fewer; 0: all of them): the view moves a screen by them, and up past the history's first
  // row by as many as it leaves out, so that it reaches every row of the picture.
  void SetRowsInSight(size_t rows);
  View CurrentView() const {
    if (state_ != State::kViewed) return {};
    return {&history_, static_cast<int>(rowsUp_)};
  }

 private:
  void Move(ViewMove move);
  void MovePage(ViewMove move);
  // Keeps the window within the page.
  void ClampWindow();
  // The rows of the page in sight, and the most the view moves up: the history's rows and the
  // page's rows out of sight.
  size_t RowsInSight() const {
    return rowsInSight_ == 0 ? pageRows_ : std::min(rowsInSight_, pageRows_);
  }
  size_t MostRowsUp() const { return history_.Size() + pageRows_ - RowsInSight(); }
  // What the keys held so far ask of the view; other keys without a lookup.
  ViewKey Lookup() const;
  // The other picture keyWord typed alone asks for (with scroll only).
  std::optional<ViewStep> StepOf(uint16_t keyWord) const;

  ViewerOptions options_;
  RowHistory history_;
  ViewKeyLookup keys_ = nullptr;
  State state_ = State::kDrawn;
  size_t pageRows_ = 0;
  size_t rowsInSight_ = 0;
  size_t rowsUp_ = 0;  // how far the view is moved up into the history
  // The view of a page: the page's size, the window's, and where the window stands.
  int pageColumns_ = 0;
  int pageRowCount_ = 0;
  int windowColumns_ = 80;
  int windowRows_ = 25;
  PageWindow window_;
  uint64_t pacingStartMs_ = 0;
  uint64_t pacedBytes_ = 0;  // of the picture so far
  // The keys of a view's sequence typed so far (Ctrl-Q of Ctrl-Q R).
  std::array<uint16_t, 6> held_{};
  size_t heldCount_ = 0;
  std::optional<ViewStep> step_;  // asked for, not yet taken by the program
  bool keyPassed_ = false;        // a key reached the program while the picture drew
};

}  // namespace picture
