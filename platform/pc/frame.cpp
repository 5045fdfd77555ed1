// SPDX-License-Identifier: MIT
// Frames of the displayed page.
#include "platform/pc/frame.h"

#include "platform/pc/pc.h"

namespace platform {

std::string Frame::RowText(int row) const {
  std::string text;
  for (int c = 0; c < columns; ++c)
    text.push_back(static_cast<char>(CharAt(row, c)));
  return text;
}

namespace {

// The displayed page as it is in video memory.
Frame CapturePage(const Pc& pc) {
  Frame frame;
  frame.rows = pc.ScreenRows();
  frame.columns = pc.BiosWord(bda::kColumns);
  auto memory = pc.VideoSegment(pc.DisplayedSegment());
  size_t bytes = size_t{frame.rows} * frame.columns * 2;
  frame.cells.assign(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(bytes));
  frame.cursorPosition = pc.BiosWord(bda::kCursorPosition);
  frame.cursorShape = pc.BiosWord(bda::kCursorShape);
  frame.blink = pc.BlinkEnabled();
  return frame;
}

}  // namespace

Frame CaptureFrame(const Pc& pc) {
  Frame frame = CapturePage(pc);
  const Pc::PictureView view = pc.View();
  if (view.history == nullptr || view.rowsUp <= 0) return frame;
  const std::vector<uint8_t> page = std::move(frame.cells);
  picture::ComposeView(*view.history, size_t(view.rowsUp), page, frame.rows, frame.cells);
  const int cursorRow = (frame.cursorPosition >> 8) + view.rowsUp;
  frame.cursorPosition = cursorRow < frame.rows
                             ? static_cast<uint16_t>(cursorRow << 8 | (frame.cursorPosition & 0xFF))
                             : uint16_t{0xFF00};  // below the view
  return frame;
}

Frame CaptureWholePicture(const Pc& pc, const picture::RowHistory& history) {
  Frame frame = CapturePage(pc);
  const std::vector<uint8_t> page = std::move(frame.cells);
  frame.rowsAbovePage = static_cast<uint16_t>(history.Size());
  frame.rows = static_cast<uint16_t>(frame.rows + history.Size());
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
