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

Frame CaptureFrame(const Pc& pc) {
  Frame frame;
  frame.rows = pc.ScreenRows();
  frame.columns = pc.BiosWord(bda::kColumns);
  auto memory = pc.VideoSegment(pc.DisplayedSegment());
  size_t bytes = size_t{frame.rows} * frame.columns * 2;
  frame.cells.assign(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(bytes));
  frame.cursorPosition = pc.BiosWord(bda::kCursorPosition);
  frame.cursorShape = pc.BiosWord(bda::kCursorShape);
  return frame;
}

}  // namespace platform
