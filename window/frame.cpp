// SPDX-License-Identifier: MIT
// Frames: border drawing, header placement and drawing, header texts on the heap.
#include "window/frame.h"

#include <algorithm>
#include <cstring>

#include "screen/strings.h"
#include "window/errors.h"
#include "window/window_layer.h"

namespace window {

// ---- FrameHeader

bool FrameHeader::Init(std::string_view initialText, AttributePair attributes, uint8_t headerKind) {
  if (!ListNode::Init()) return false;
  attr = attributes.colour;
  attrMono = attributes.mono;
  headerFlags = 0;
  // With anchor 0 these offsets put the header on the frame's top-left corner until PlaceHeader
  // moves it. Kinds 0 and 1 stay where their offsets say.
  dx = dy = 0;
  kind = headerKind;
  anchor = 0;
  if (!SetText(initialText)) return FailInit(screen::kNoMemory);
  return true;
}

void FrameHeader::Destroy(bool release) {
  // The block is sized by capacity plus the length byte, not by the present text, which may be
  // shorter.
  screen::ReleaseChecked(Heap(), text, uint32_t{capacity} + 1);
  capacity = 0;
  ListNode::Destroy(release);
}

std::string_view FrameHeader::Text() const {
  if (text == nullptr) return {};
  // The first byte holds the length and the characters follow without a terminating zero. The view
  // is good only until SetText changes the text or Destroy frees it.
  return std::string_view(reinterpret_cast<const char*>(text + 1), text[0]);
}

bool FrameHeader::SetText(std::string_view newText) {
  // The length must fit in one byte, so a text of 300 characters is cut to its first 255.
  const uint8_t length = static_cast<uint8_t>(std::min<size_t>(newText.size(), 255));
  // The block is replaced only by a larger one: "Hi" after "Hello" keeps capacity 5. The header's
  // own text is never longer than capacity, so it is not freed while it is being read.
  if (text == nullptr || length > capacity) {
    screen::ReleaseChecked(Heap(), text, uint32_t{capacity} + 1);
    // Set before the allocation, so that after a failure capacity does not claim room that is
    // gone. The old text is lost in that case.
    capacity = 0;
    if (!screen::AllocateChecked(Heap(), text, uint32_t{length} + 1)) return false;
    capacity = length;
  }
  // newText may be this header's own text: memmove copies it onto itself safely.
  if (length != 0) std::memmove(text + 1, newText.data(), length);
  text[0] = length;
  return true;
}

// ---- WindowFrame

bool WindowFrame::Init(WindowLayer& layer, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2,
                       const BorderChars& border, const AttributeSet& attributes) {
  if (!BaseObject::Init()) return false;
  layer_ = &layer;
  const screen::Screen& s = TheScreen();
  outerX1 = x1;
  outerY1 = y1;
  outerX2 = x2;
  outerY2 = y2;
  status = 0;
  headers.Init();
  borderAttr = attributes.pairs[kBorderPair].colour;
  borderAttrMono = attributes.pairs[kBorderPair].mono;
  headerAttr = attributes.pairs[kHeaderPair].colour;
  headerAttrMono = attributes.pairs[kHeaderPair].mono;
  borderChars = border;
  // One character other than 0xFF is enough to count as a border, even if the other sides have
  // none.
  hasBorder = std::any_of(border.begin(), border.end(), [](uint8_t c) { return c != 0xFF; });
  // A border needs a cell on each side, so the smallest bordered frame is 2 x 2.
  minOuterWidth = minOuterHeight = hasBorder ? 2 : 1;
  // The limits are those of the screen at this moment. Nothing here follows a later change of its
  // size.
  maxOuterWidth = s.state.ScreenColumns;
  maxOuterHeight = s.state.ScreenRows;
  frameMinX = frameMinY = 1;
  frameMaxX = s.state.ScreenColumns;
  frameMaxY = s.state.ScreenRows;
  return true;
}

void WindowFrame::Destroy(bool release) {
  headers.Destroy(false);
  status = 0;
  hasBorder = false;
  borderChars = NoBorder;
  BaseObject::Destroy(release);
}

void WindowFrame::SetBorderAttributes(uint8_t colour, uint8_t mono) {
  borderAttr = colour;
  borderAttrMono = screen::Screen::MonoEquivalent(colour, mono);
}

void WindowFrame::SetStatus(uint16_t code) {
  status = code;
}

// Reading clears the code, while PeekStatus leaves it pending. Calls that succeed do not reset it,
// so an old code stays until it is taken or overwritten.
uint16_t WindowFrame::TakeStatus() {
  uint16_t code = status;
  status = 0;
  return code;
}

uint16_t WindowFrame::PeekStatus() {
  return status;
}

void WindowFrame::Draw() {
  DrawBorderAndHeaders();
}

// Sides first, then corners, then headers: the headers lie on the border's rows and would be
// overwritten if they came earlier. Where two headers overlap, the one attached later wins.
void WindowFrame::DrawBorderAndHeaders() {
  if (layer_ == nullptr) return;
  screen::Screen& s = TheScreen();
  PointerHidden hidden(layer_->TheMouse());
  const int w = outerX2 - outerX1 + 1;
  const int h = outerY2 - outerY1 + 1;
  const uint8_t a = s.PickAttribute(borderAttr, borderAttrMono);
  // The order is fixed by position: four corners, then top, bottom, left and right at 4 to 7, the
  // indices that InnerRect uses.
  const auto [topLeft, bottomLeft, topRight, bottomRight, top, bottom, left, right] = borderChars;
  // The sides leave out the corners: a frame 10 wide gets 8 characters from its second column, one
  // 2 wide gets none.
  if (w - 2 > 0) {
    const auto count = static_cast<uint16_t>(w - 2);
    const auto column = static_cast<uint16_t>(outerX1 + 1);
    if (top != kNoBorderChar) s.RepeatAt(count, top, outerY1, column, a);
    if (bottom != kNoBorderChar) s.RepeatAt(count, bottom, outerY2, column, a);
  }
  if (h - 2 > 0) {
    const auto row = static_cast<uint16_t>(outerY1 + 1);
    if (left != kNoBorderChar)
      s.WriteDownAt(screen::RepeatChar(left, static_cast<uint8_t>(h - 2)), row, outerX1, a);
    if (right != kNoBorderChar)
      s.WriteDownAt(screen::RepeatChar(right, static_cast<uint8_t>(h - 2)), row, outerX2, a);
  }
  auto corner = [&](uint8_t c, uint16_t row, uint16_t column) {
    if (c != kNoBorderChar) s.RepeatAt(1, c, row, column, a);
  };
  corner(topLeft, outerY1, outerX1);
  corner(topRight, outerY1, outerX2);
  corner(bottomLeft, outerY2, outerX1);
  corner(bottomRight, outerY2, outerX2);
  for (screen::ListNode* node = headers.FirstNode(); node != nullptr;
       node = headers.LinkedList::NextNode(node)) {
    DrawOneHeader(*static_cast<FrameHeader*>(node));
  }
}

// Each edge moves in only if its own side is drawn, and corners do not count. With nothing but a
// top side, (5, 3, 20, 10) becomes (5, 4, 20, 10).
void WindowFrame::InnerRect(uint8_t& x1, uint8_t& y1, uint8_t& x2, uint8_t& y2) const {
  x1 = static_cast<uint8_t>(outerX1 + (borderChars[6] != kNoBorderChar ? 1 : 0));
  y1 = static_cast<uint8_t>(outerY1 + (borderChars[4] != kNoBorderChar ? 1 : 0));
  x2 = static_cast<uint8_t>(outerX2 - (borderChars[7] != kNoBorderChar ? 1 : 0));
  y2 = static_cast<uint8_t>(outerY2 - (borderChars[5] != kNoBorderChar ? 1 : 0));
}

void WindowFrame::AnchorOf(const FrameHeader& header, int& column, int& row) const {
  // Bit 1 of the anchor picks the right column and bit 0 the bottom row, so 3 is the bottom right
  // corner, from which negative offsets lead into the frame.
  column = (header.anchor & 2) != 0 ? outerX2 : outerX1;
  row = (header.anchor & 1) != 0 ? outerY2 : outerY1;
}

// Turns a header's kind into offsets from the top-left corner. They depend on the frame's size and
// the text's length, so this must run again after either changes, as SetOuterRect and
// ChangeHeaderText do.
void WindowFrame::PlaceHeader(FrameHeader& header) const {
  const int f = hasBorder ? 1 : 0;
  const int length = header.Length();
  const int width = outerX2 - outerX1 + 1;
  switch (header.kind) {
    case HeaderTopLeft:
    case HeaderTopCentred:
    case HeaderTopRight:
      header.dy = 0;
      break;
    case HeaderBottomLeft:
    case HeaderBottomCentred:
    case HeaderBottomRight:
      header.dy = static_cast<int16_t>(outerY2 - outerY1);
      break;
    default:
      return;  // kinds 0 and 1 keep their offsets
  }
  switch (header.kind) {
    case HeaderTopLeft:
    case HeaderBottomLeft:
      header.dx = static_cast<int16_t>(f);
      break;
    case HeaderTopCentred:
    case HeaderBottomCentred:
      // C++ division truncates toward zero, as the centring wants for a text wider than the
      // border.
      header.dx = static_cast<int16_t>(std::max(f, (width - 2 * f - length) / 2 + 1));
      break;
    default:
      // Only the two right-hand kinds get here, as the first switch returned for the others. With
      // 20 columns and 6 characters the offset is 13, so the text ends just before the right edge.
      header.dx = static_cast<int16_t>(std::max(f, outerX2 - outerX1 - length));
      break;
  }
}

void WindowFrame::HeaderExtent(const FrameHeader& header, int& first, int& row, int& last) const {
  int column = 0;
  AnchorOf(header, column, row);
  first = column + header.dx;
  row += header.dy;
  // Inclusive, so an empty text gives last = first - 1. This is the full length, although
  // DrawOneHeader may cut the text.
  last = first + header.Length() - 1;
}

void WindowFrame::DrawOneHeader(const FrameHeader& header) {
  if ((header.headerFlags & kHeaderDisabled) != 0) return;
  int column = 0;
  int row = 0;
  int last = 0;
  HeaderExtent(header, column, row, last);
  // Offsets can lead off the screen, and a negative position would turn into a large one in the
  // 16-bit casts below.
  if (row < 1 || column < 1) return;
  screen::Screen& s = TheScreen();
  const uint8_t a = s.PickAttribute(header.attr, header.attrMono);
  int n = 0;
  if (row >= outerY1 && row <= outerY2 && column >= outerX1 && column < outerX2) {
    // With outerX2 at 20, a header from column 15 has 5 cells with a border and 6 without.
    n = outerX2 - column + (hasBorder ? 0 : 1);  // never over the right-hand corner
  } else {
    // Outside the frame only the screen's right edge limits the text: from column 75 of 80 there
    // are 6 cells.
    n = s.state.ScreenColumns + 1 - column;
  }
  // Also keeps a negative n from becoming a huge size_t in substr, which would let the whole text
  // through.
  if (n <= 0) return;
  s.WriteAt(header.Text().substr(0, static_cast<size_t>(n)), static_cast<uint16_t>(row),
            static_cast<uint16_t>(column), a);
}

void WindowFrame::AttachHeader(std::string_view headerText, uint8_t headerKind) {
  // The colours are copied now, so a later change of headerAttr does not reach this header. It is
  // placed but not drawn.
  auto* header = screen::NewObject<FrameHeader>(
      TheScreen(), headerText, AttributePair{headerAttr, headerAttrMono}, headerKind);
  if (header == nullptr) {
    status = screen::kNoMemory;
    return;
  }
  PlaceHeader(*header);
  // Headers are numbered from 0 in the order they are appended. A failed one is never appended and
  // takes no number.
  headers.AppendNode(header);
}

uint8_t WindowFrame::LastHeaderNumber() const {
  const uint16_t count = headers.NodeCount();
  return count == 0 ? kNoHeader : static_cast<uint8_t>(count - 1);
}

FrameHeader* WindowFrame::Header(uint8_t number) const {
  if (number == kNoHeader) return nullptr;
  screen::ListNode* node = headers.FirstNode();
  // Walks the list one node per step, so a number past the end runs out of nodes and gives null,
  // which callers report as kErrNoSuchHeader.
  for (uint8_t i = 0; i < number && node != nullptr; ++i)
    node = headers.LinkedList::NextNode(node);
  return static_cast<FrameHeader*>(node);
}

void WindowFrame::ChangeHeaderText(uint8_t number, std::string_view headerText, bool& changed) {
  changed = false;
  FrameHeader* header = Header(number);
  if (header == nullptr) {
    status = kErrNoSuchHeader;
    return;
  }
  int oldFirst = 0, oldRow = 0, oldLast = 0;
  // Measured before SetText, as the extent follows from the text's length.
  HeaderExtent(*header, oldFirst, oldRow, oldLast);
  if (!header->SetText(headerText)) {
    status = screen::kNoMemory;
    return;
  }
  PlaceHeader(*header);
  int first = 0, row = 0, last = 0;
  HeaderExtent(*header, first, row, last);
  // True when the new text leaves some old cells uncovered, so that the border beneath must be
  // drawn again. Centred in 20 columns, 6 characters cover offsets 7 to 12: 4 characters cover
  // only 8 to 11 and give true, 8 characters cover 6 to 13 and give false.
  changed = row != oldRow || first > oldFirst || last < oldLast;
}

void WindowFrame::DrawHeader(uint8_t number) {
  FrameHeader* header = Header(number);
  if (header == nullptr) {
    status = kErrNoSuchHeader;
    return;
  }
  if (layer_ == nullptr) return;
  PointerHidden hidden(layer_->TheMouse());
  // Draws the text alone. What a longer former text left beside it stays until the border is
  // drawn.
  DrawOneHeader(*header);
}

void WindowFrame::SuppressHeader(uint8_t number, bool disabled) {
  FrameHeader* header = Header(number);
  if (header == nullptr) {
    status = kErrNoSuchHeader;
    return;
  }
  // Only the flag changes. The screen shows the difference when the frame is next drawn.
  if (disabled) {
    header->headerFlags |= kHeaderDisabled;
  } else {
    header->headerFlags &= static_cast<uint8_t>(~kHeaderDisabled);
  }
}

// The rectangle is stored as given, so keeping it within the minimum and maximum sizes is up to
// the caller.
void WindowFrame::SetOuterRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  outerX1 = x1;
  outerY1 = y1;
  outerX2 = x2;
  outerY2 = y2;
  for (screen::ListNode* node = headers.FirstNode(); node != nullptr;
       node = headers.LinkedList::NextNode(node)) {
    // Bottom, centred and right-hand headers depend on the size, so their offsets are worked out
    // afresh. Kinds 0 and 1 keep theirs and move along with their anchor corner.
    PlaceHeader(*static_cast<FrameHeader*>(node));
  }
}

}  // namespace window
