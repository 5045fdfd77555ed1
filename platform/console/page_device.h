// SPDX-License-Identifier: MIT
// The console's ANSI driver on an editor's page: the same parser and driver state as the DOS
// console device, drawing on a canvas::Page of a given width that grows downward, with the
// colours beyond the 16 kept as the cells' own. Rows and columns are 0-based from the page's
// top left; the cursor starts there and lasts from one write to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "canvas/page.h"
#include "platform/console/console_parser.h"
#include "platform/console/console_state.h"
#include "platform/console/page_screen.h"

namespace platform {

class PageDevice {
 public:
  // A page of width columns (1 to canvas::kMaxColumns).
  explicit PageDevice(int width);
  PageDevice(const PageDevice&) = delete;
  PageDevice& operator=(const PageDevice&) = delete;

  // Draws the bytes and answers the count taken: all of them, or the count before an
  // end-of-file byte (Ctrl-Z), after which nothing more is drawn.
  size_t Write(std::span<const uint8_t> bytes);
  // The text has ended: an unfinished sequence is dropped, and the rows beyond the page's
  // bound are counted on it.
  void EndOfFile();

  const canvas::Page& Page() const { return page_; }
  canvas::Page& Page() { return page_; }
  const PageState& State() const { return state_; }

 private:
  canvas::Page page_;
  PageScreen screen_{page_};
  ConsoleParser parser_;
  PageState state_;
  bool ended_ = false;  // an end-of-file byte came
};

}  // namespace platform
