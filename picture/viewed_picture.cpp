// SPDX-License-Identifier: MIT
// A viewed picture's state, view, keys and pacing.
#include "picture/viewed_picture.h"

#include <algorithm>

namespace picture {

void ViewedPicture::Start(uint64_t nowMs, size_t pageRows, bool keyWaiting) {
  state_ = options_.baud > 0 ? State::kPaced : State::kDrawing;
  pageRows_ = pageRows;
  rowsUp_ = 0;
  heldCount_ = 0;
  step_.reset();
  keyPassed_ = keyWaiting;
  history_.Clear();
  pacingStartMs_ = nowMs;
  pacedBytes_ = 0;
}

void ViewedPicture::Looked(bool keyWaiting) {
  // A key waiting ends the picture, unless another picture was asked for before it: the program
  // takes that first, and the keys after it when it cannot show that picture.
  if (Drawing()) {
    state_ = options_.scroll && (step_.has_value() || !keyWaiting) ? State::kViewed : State::kDrawn;
  }
}

ViewKey ViewedPicture::Lookup() const {
  if (keys_ == nullptr) return {};
  return keys_(std::span<const uint16_t>(held_.data(), heldCount_));
}

std::optional<ViewStep> ViewedPicture::StepOf(uint16_t keyWord) const {
  if ((!options_.scroll && state_ != State::kPaged) || keys_ == nullptr) return std::nullopt;
  const ViewKey key = keys_(std::span<const uint16_t>(&keyWord, 1));
  if (key.kind != ViewKey::Kind::kStep) return std::nullopt;
  return key.step;
}

void ViewedPicture::EndView() {
  if (state_ == State::kViewed || state_ == State::kPaged) {
    state_ = State::kDrawn;
    rowsUp_ = 0;
    heldCount_ = 0;
  }
  step_.reset();
}

ViewedPicture::KeyAnswer ViewedPicture::Key(uint16_t keyWord) {
  if (state_ == State::kPaced) {
    state_ = State::kDrawing;
    return {.taken = true, .heldBefore = {}};
  }
  if (step_.has_value() && state_ != State::kDrawn) {
    // Until the program has taken the step, the same key again is that step; any other key is
    // the program's, to be read after it.
    return {.taken = StepOf(keyWord).has_value(), .heldBefore = {}};
  }
  if (state_ == State::kDrawing) {
    // A step typed while the picture draws is asked for once it is drawn, unless a key typed
    // before it ends the picture.
    if (!keyPassed_) step_ = StepOf(keyWord);
    keyPassed_ = !step_.has_value();
    return {};
  }
  if (state_ != State::kViewed && state_ != State::kPaged) return {};
  if (keys_ != nullptr && heldCount_ < held_.size()) {
    held_[heldCount_++] = keyWord;
    const ViewKey key = Lookup();
    if (key.kind == ViewKey::Kind::kPartial) return {.taken = true, .heldBefore = {}};
    // A view of rows as wide as the screen has no sideways: those keys end it.
    const bool sideways = key.move == ViewMove::kLeft || key.move == ViewMove::kRight ||
                          key.move == ViewMove::kWidthLeft || key.move == ViewMove::kWidthRight;
    if (key.kind == ViewKey::Kind::kMove && (state_ == State::kPaged || !sideways)) {
      heldCount_ = 0;
      if (state_ == State::kPaged) {
        MovePage(key.move);
      } else {
        Move(key.move);
      }
      return {.taken = true, .heldBefore = {}};
    }
    if (key.kind == ViewKey::Kind::kStep) {
      // The program's, to read as that step; the view stays until it acts on it.
      heldCount_ = 0;
      step_ = key.step;
      return {};
    }
    --heldCount_;  // this one reaches the program after those held
  }
  // Any other key ends the view.
  state_ = State::kDrawn;
  rowsUp_ = 0;
  const size_t held = heldCount_;
  heldCount_ = 0;
  return {.taken = false, .heldBefore = std::span<const uint16_t>(held_.data(), held)};
}

void ViewedPicture::SetRowsInSight(size_t rows) {
  rowsInSight_ = rows;
  rowsUp_ = std::min(rowsUp_, MostRowsUp());
}

void ViewedPicture::Move(ViewMove move) {
  const size_t most = MostRowsUp();
  const size_t screen = RowsInSight();
  switch (move) {
    case ViewMove::kRowUp:
      rowsUp_ = std::min(most, rowsUp_ + 1);
      break;
    case ViewMove::kRowDown:
      rowsUp_ = rowsUp_ > 0 ? rowsUp_ - 1 : 0;
      break;
    case ViewMove::kPageUp:
      rowsUp_ = std::min(most, rowsUp_ + screen);
      break;
    case ViewMove::kPageDown:
      rowsUp_ = rowsUp_ > screen ? rowsUp_ - screen : 0;
      break;
    case ViewMove::kTop:
      rowsUp_ = most;
      break;
    case ViewMove::kBottom:
      rowsUp_ = 0;
      break;
    case ViewMove::kLeft:
    case ViewMove::kRight:
    case ViewMove::kWidthLeft:
    case ViewMove::kWidthRight:
      break;
  }
}

void ViewedPicture::StartPageView(int columns, int rows) {
  state_ = State::kPaged;
  pageColumns_ = columns;
  pageRowCount_ = rows;
  window_ = {};
  heldCount_ = 0;
  step_.reset();
}

void ViewedPicture::SetWindowSize(int columns, int rows) {
  windowColumns_ = std::max(1, columns);
  windowRows_ = std::max(1, rows);
  ClampWindow();
}

void ViewedPicture::ClampWindow() {
  window_.top = std::clamp(window_.top, 0, std::max(0, pageRowCount_ - windowRows_));
  window_.left = std::clamp(window_.left, 0, std::max(0, pageColumns_ - windowColumns_));
}

void ViewedPicture::MovePage(ViewMove move) {
  switch (move) {
    case ViewMove::kRowUp:
      --window_.top;
      break;
    case ViewMove::kRowDown:
      ++window_.top;
      break;
    case ViewMove::kPageUp:
      window_.top -= windowRows_;
      break;
    case ViewMove::kPageDown:
      window_.top += windowRows_;
      break;
    case ViewMove::kTop:
      window_.top = 0;
      break;
    case ViewMove::kBottom:
      window_.top = pageRowCount_;
      break;
    case ViewMove::kLeft:
      --window_.left;
      break;
    case ViewMove::kRight:
      ++window_.left;
      break;
    case ViewMove::kWidthLeft:
      window_.left -= windowColumns_;
      break;
    case ViewMove::kWidthRight:
      window_.left += windowColumns_;
      break;
  }
  ClampWindow();
}

size_t ViewedPicture::BytesDue(uint64_t nowMs, size_t most) const {
  const auto baud = static_cast<uint64_t>(options_.baud);
  const uint64_t due = (nowMs - pacingStartMs_) * baud / 10000;
  return due > pacedBytes_ ? static_cast<size_t>(std::min<uint64_t>(due - pacedBytes_, most)) : 0;
}

uint64_t ViewedPicture::WakeMs(uint64_t nowMs) const {
  const auto baud = static_cast<uint64_t>(options_.baud);
  const uint64_t nextDueMs = pacingStartMs_ + ((pacedBytes_ + 1) * 10000 + baud - 1) / baud;
  return std::max(nextDueMs, nowMs + kFrameMs);
}

}  // namespace picture
