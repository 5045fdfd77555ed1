// SPDX-License-Identifier: MIT
// An editor's page shown in place of the screen (with --canvas): the page a file was drawn on,
// held while its view lasts, and the frame of the window of the terminal's size where the
// picture room's view stands over it, each cell's colours resolved to 24-bit RGB (the cell's
// own, else the file's palette or the VGA one). Rows and columns count from the page's top
// left; the frame's from its own.
#pragma once

#include "canvas/page.h"
#include "picture/viewed_picture.h"
#include "platform/pc/frame.h"

namespace platform {

class PageWindow : public PageWindowSource {
 public:
  explicit PageWindow(const picture::ViewedPicture& room) : room_(room) {}

  void Hold(canvas::Page page) { page_ = std::move(page); }
  // The page's memory given back.
  void Drop() { page_ = canvas::Page(); }
  const canvas::Page& Held() const { return page_; }

  void ComposeWindow(Frame& frame, int columns, int rows) const override;

 private:
  const picture::ViewedPicture& room_;
  canvas::Page page_;
};

}  // namespace platform
