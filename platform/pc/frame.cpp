// SPDX-License-Identifier: MIT
// Frames of the displayed page, of its view into a picture's history, and of a whole picture.
#include "platform/pc/frame.h"

#include <algorithm>

#include "platform/pc/pc.h"

namespace platform {

// Builds frames in two steps: CapturePage copies the cells and cursor out of video memory and the
// BIOS words, then the caller adds history to them. CaptureFrame does so through ApplyView, which
// keeps the row count and shifts older rows in at the top; CaptureWholePicture ignores the view
// and grows the frame by the entire history.
std::string Frame::RowText(int row) const {
  std::string text;
  for (int c = 0; c < columns; ++c)
    text.push_back(static_cast<char>(CharAt(row, c)));
  return text;
}

namespace {

// The displayed page as it is in video memory.
void CapturePage(const Pc& pc, Frame& frame) {
  frame.rows = pc.ScreenRows();
  frame.columns = pc.BiosWord(bda::kColumnsOffset);
  const uint16_t segment = pc.DisplayedSegment();
  auto memory = pc.VideoSegment(segment);
  // Two bytes a cell: 25 rows of 80 columns take 4000 bytes.
  size_t bytes = size_t{frame.rows} * frame.columns * 2;
  frame.cells.assign(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(bytes));
  frame.cursorPosition = pc.BiosWord(bda::kCursorPosition);
  frame.cursorShape = pc.BiosWord(bda::kCursorShape);
  frame.monochrome = segment == kMonoTextSegment;
  frame.blink = pc.BlinkEnabled();
  // A reused frame may hold an earlier view's place, and CaptureFrame skips ApplyView when there
  // is no history, so it is cleared here.
  frame.view = {};
  frame.rowsAbovePage = 0;
}

}  // namespace

void ApplyView(Frame& frame, const picture::RowHistory& history, int rowsUp) {
  // Past the history's first row the frame's rows stay; the view moves on through them.
  const int up = std::clamp(rowsUp, 0, int(history.Size()));
  frame.view = {&history, history.Size(), std::max(rowsUp, 0)};
  if (up == 0) return;
  // The page moves to its own buffer so that ComposeView gets separate source and destination
  // vectors.
  std::vector<uint8_t> page = std::move(frame.cells);
  picture::ComposeView(history, size_t(up), page, frame.rows, frame.cells);
  // With up 2, cursor 0x0305 becomes 0x0505; on a 25-row frame, row 24 with up 1 gives 25 and
  // leaves the view.
  const int cursorRow = (frame.cursorPosition >> 8) + up;
  frame.cursorPosition = cursorRow < frame.rows
                             ? static_cast<uint16_t>(cursorRow << 8 | (frame.cursorPosition & 0xFF))
                             : kCursorBelowView;
}

void CaptureFrame(const Pc& pc, Frame& frame) {
  CapturePage(pc, frame);
  const Pc::PictureView view = pc.View();
  if (view.history != nullptr) ApplyView(frame, *view.history, view.rowsUp);
}

Frame CaptureFrame(const Pc& pc) {
  Frame frame;
  CaptureFrame(pc, frame);
  return frame;
}

Frame CaptureWholePicture(const Pc& pc, const picture::RowHistory& history) {
  Frame frame;
  CapturePage(pc, frame);
  const std::vector<uint8_t> page = std::move(frame.cells);
  frame.rowsAbovePage = static_cast<uint16_t>(history.Size());
  // 100 history rows and a 25-row page make 125 rows, page row 3 being frame row 103;
  // cursorPosition still counts from the page.
  frame.rows = static_cast<uint16_t>(frame.rows + history.Size());
  // The cells were moved from above; clearing gives them a known empty state before the appends.
  frame.cells.clear();
  frame.cells.reserve(size_t{frame.rows} * history.RowBytes());
  for (size_t r = 0; r < history.Size(); ++r) {
    const auto row = history.Row(r);
    frame.cells.insert(frame.cells.end(), row.begin(), row.end());
  }
  frame.cells.insert(frame.cells.end(), page.begin(), page.end());
  return frame;
}

}  // namespace platform
