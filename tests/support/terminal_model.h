// SPDX-License-Identifier: MIT
// Test support: a small xterm-like terminal that takes the bytes the presenter sends and keeps
// the cells a person would see, so that a test can compare them with video memory. It knows
// UTF-8 glyphs, CR, LF, BS, the cursor motions, cursor addressing, erasing in the display and
// in the line (with or without background colour erase), SGR, and the scroll region with index
// (LF at its bottom row) and reverse index (ESC M at its top row); other sequences (the cursor's
// look, the alternate screen) change no cell. Rows and columns are 0-based.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct ModelCell {
  std::string glyph = " ";  // UTF-8
  // Colours as the SGR parameters that set them ("38;2;170;0;0", "48;5;19", "34", "101"),
  // empty for the terminal's default colours.
  std::string foreground;
  std::string background;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
};

class TerminalModel {
 public:
  // backColourErase: an erase fills with the current background (else with the default
  // colours). deferredWrap: writing the last column leaves the cursor there until the next
  // glyph (else the cursor wraps at once, and at the last row the screen scrolls).
  TerminalModel(int columns, int rows, bool backColourErase, bool deferredWrap);

  // Whole frames: a sequence or glyph cut at the end is unknown.
  void Feed(std::string_view bytes);

  const ModelCell& At(int row, int column) const {
    return cells_[size_t(row) * size_t(columns_) + size_t(column)];
  }
  // Whether the screen ever scrolled, and any byte or sequence the model does not know
  // (empty when there was none).
  bool Scrolled() const { return scrolled_; }
  // Whether a glyph written ever scrolled the screen (scrolls by index and reverse index
  // aside), and whether the scroll region was left other than the whole screen.
  bool ScrolledByAGlyph() const { return scrolledByGlyph_; }
  bool RegionSet() const { return top_ != 0 || bottom_ != rows_ - 1; }
  const std::string& Unknown() const { return unknown_; }

 private:
  void Print(std::string_view glyph);
  void Sequence(std::string_view parameters, char final);
  void Sgr(std::string_view parameters);
  void LineFeed();
  void ReverseIndex();
  // Moves the rows of the scroll region up (count > 0) or down by one, the new row blank.
  void ScrollRegion(bool up);
  void Erase(int from, int to);  // cells [from, to) in reading order
  ModelCell Blank() const;

  int columns_;
  int rows_;
  bool backColourErase_;
  bool deferredWrap_;
  std::vector<ModelCell> cells_;
  int row_ = 0;
  int column_ = 0;
  bool wrapPending_ = false;
  ModelCell pen_;
  bool scrolled_ = false;
  bool scrolledByGlyph_ = false;
  int top_ = 0;  // the scroll region's rows, inclusive
  int bottom_;
  std::string unknown_;
};

}  // namespace testsupport
