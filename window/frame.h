// SPDX-License-Identifier: MIT
// Window frames: the border drawn around a window's interior and the headers placed on it.
// A frame keeps its outer rectangle (1-based screen columns and rows, inclusive, in the order
// X1, Y1, X2, Y2); a header's first character lies at its anchor corner plus (dx, dy), and its
// extent runs length - 1 columns further right on the same row. Header numbers count from 0
// in creation order; 255 means none.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/objects.h"
#include "screen/screen.h"
#include "window/options.h"

namespace window {

class WindowLayer;

// The eight border characters: top-left, bottom-left, top-right and bottom-right corners, top,
// bottom, left and right sides; 0xFF draws nothing in its place.
using BorderChars = std::array<uint8_t, 8>;
constexpr uint8_t kNoBorderChar = 0xFF;
// Corners ╒ ╘ ╕ ╛, double horizontal and single vertical sides (code page 437).
constexpr BorderChars StandardBorder = {0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3};
constexpr BorderChars NoBorder = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// How a header's offsets are computed.
enum HeaderKind : uint8_t {
  HeaderAtOffsets = 0,    // dx, dy as given, never recomputed
  HeaderScrollLabel = 1,  // label of a scroll indicator (never created here)
  HeaderTopLeft = 2,
  HeaderTopCentred = 3,
  HeaderTopRight = 4,
  HeaderBottomLeft = 5,
  HeaderBottomCentred = 6,
  HeaderBottomRight = 7,
};

constexpr uint8_t kHeaderDisabled = 0x01;  // headerFlags: not drawn
constexpr uint8_t kNoHeader = 255;

// A header: a list node with a heap copy of its text (length byte and characters).
class FrameHeader : public screen::ListNode {
 public:
  explicit FrameHeader(screen::Screen& screen) : ListNode(screen) {}
  // Copies text (cut at 255) into a block of exactly its length + 1 bytes; 8 without memory.
  bool Init(std::string_view initialText, AttributePair attributes, uint8_t headerKind);
  // Slot 0: frees the text.
  void Destroy(bool release) override;

  std::string_view Text() const;
  uint8_t Length() const { return text != nullptr ? text[0] : 0; }
  // Replaces the text, growing the copy when it is too small; false without memory (the text
  // is then empty).
  bool SetText(std::string_view newText);

  uint8_t* text = nullptr;
  uint8_t capacity = 0;
  uint8_t attr = 0;
  uint8_t attrMono = 0;
  uint8_t headerFlags = 0;
  int16_t dx = 0;
  int16_t dy = 0;
  uint8_t kind = 0;
  uint8_t anchor = 0;
};

class WindowFrame : public screen::BaseObject {
 public:
  explicit WindowFrame(screen::Screen& screen) : BaseObject(screen), headers(screen) {}

  // Stores the outer rectangle, the border characters and pairs 2 (border) and 3 (headers) of
  // attributes, with the default limits. Never fails.
  bool Init(WindowLayer& layer, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2,
            const BorderChars& border, const AttributeSet& attributes);

  // Slot 0: destroys every header, then the frame.
  void Destroy(bool release) override;
  // Slot 1: the border's pair; mono 0xFF takes the monochrome equivalent of colour.
  virtual void SetBorderAttributes(uint8_t colour, uint8_t mono);
  // Slots 2 to 4.
  virtual void SetStatus(uint16_t code);
  virtual uint16_t TakeStatus();
  virtual uint16_t PeekStatus();
  // Slots 5 and 6: the border, then every header in list order, with the pointer hidden.
  virtual void Draw();
  virtual void DrawBorderAndHeaders();

  // The outer rectangle moved in by one on each side that has its side character.
  void InnerRect(uint8_t& x1, uint8_t& y1, uint8_t& x2, uint8_t& y2) const;
  // Appends a header of the kind with the header attributes at anchor 0; status 8 when the
  // heap cannot hold it (nothing is appended).
  void AttachHeader(std::string_view headerText, uint8_t headerKind);
  uint8_t LastHeaderNumber() const;
  // Replaces header number's text and places it again; changed tells whether the new text
  // leaves any cell of the old one uncovered. No such header: status 18106.
  void ChangeHeaderText(uint8_t number, std::string_view headerText, bool& changed);
  void DrawHeader(uint8_t number);
  void SuppressHeader(uint8_t number, bool disabled);
  // The header with that number; null when there is none.
  FrameHeader* Header(uint8_t number) const;
  // A header's first column, row and last column (last < first for an empty text).
  void HeaderExtent(const FrameHeader& header, int& first, int& row, int& last) const;

  // Takes a new outer rectangle and places every header of kinds 2 to 7 again.
  void SetOuterRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);

  uint16_t outerX1 = 0;
  uint16_t outerY1 = 0;
  uint16_t outerX2 = 0;
  uint16_t outerY2 = 0;
  uint16_t minOuterWidth = 1;
  uint16_t minOuterHeight = 1;
  uint16_t maxOuterWidth = 0;
  uint16_t maxOuterHeight = 0;
  uint16_t frameMinX = 1;
  uint16_t frameMinY = 1;
  uint16_t frameMaxX = 0;
  uint16_t frameMaxY = 0;
  uint8_t borderAttr = 0;
  uint8_t borderAttrMono = 0;
  uint8_t headerAttr = 0;
  uint8_t headerAttrMono = 0;
  bool hasBorder = false;
  BorderChars borderChars = NoBorder;
  uint16_t status = 0;
  screen::LinkedList headers;

 private:
  void PlaceHeader(FrameHeader& header) const;
  void DrawOneHeader(const FrameHeader& header);
  void AnchorOf(const FrameHeader& header, int& column, int& row) const;

  WindowLayer* layer_ = nullptr;
};

}  // namespace window
